#pragma once

#include <QString>

namespace tv {

// Paths in the tables and templates are written the Windows way ("NDS\KW\4\DAT",
// "\rep_052559.qr2"); they are turned into the platform's form when a path is built.
QString nativePath(const QString& path);

// A base and a relative part joined as they stand ("the base followed by"), then made native.
QString joinPath(const QString& base, const QString& relative);

// A file name stem from user data: path separators and characters Windows forbids replaced.
QString safeFileStem(const QString& stem);

} // namespace tv
