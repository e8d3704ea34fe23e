#pragma once

#include <QString>

namespace tv {

class DmLt;
class Table;

// The picture fields the picture chooser fills for its opener: the organisation's signature
// and the party's logo. The field is written in the entry the opener has open.
enum class Picture { Signature, Logo };

struct PictureTarget {
    Table* table;
    QString field;
};

PictureTarget pictureTarget(DmLt& dm, Picture picture);

// "Leeren": loads the blank picture leer.bmp of the standard report directory into the
// target; a missing or unreadable file is reported and the picture stays as it is.
void clearPicture(DmLt& dm, Picture picture);

} // namespace tv
