#pragma once

#include <QString>

namespace tv {

// Paths in the tables and templates are written the Windows way ("NDS\KW\4\DAT",
// "\rep_052559.qr2"); such a relative part is joined to a base directory of the platform's
// own form, with one separator between them.
QString joinPath(const QString& base, const QString& relative);

// A file name stem from user data: path separators and characters Windows forbids replaced.
QString safeFileStem(const QString& stem);

} // namespace tv
