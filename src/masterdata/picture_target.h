#pragma once

#include <QString>

namespace tv {

class DmLt;
class Table;

// The picture fields the picture chooser fills. The caller names its target in ctx_mode
// before it opens the chooser: "unterschrift" (the organisation's signature) or "logo"
// (the party's logo). The field is written in the entry the caller has open.
struct PictureTarget {
    Table* table;
    QString field;
};

inline const QString kSignatureTarget = QStringLiteral("unterschrift");
inline const QString kLogoTarget = QStringLiteral("logo");

PictureTarget pictureTarget(DmLt& dm, const QString& token);

// "Leeren": loads the blank picture leer.bmp of the standard report directory into the
// target; a missing or unreadable file is reported and the picture stays as it is.
void clearPicture(DmLt& dm, const QString& token);

} // namespace tv
