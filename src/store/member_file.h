#pragma once

#include <QString>

namespace tv {

class Store;

// Brings every row of the member file into the form an import gives: the choice text
// "Nachname, Vorname", the membership flag "J" and the gender as "m"/"w" (from the
// letters male and female of the file's layout). Rows already in that form are not
// touched, so a large file is not rewritten for nothing. One statement.
void normaliseMembers(Store& store, const QString& male, const QString& female);

} // namespace tv
