#pragma once

// The places the file choosers of imports and exports offer.

#include <QString>
#include <QStringList>

namespace tv {

// The roots the drive list offers: the file system root and every mounted disk (a USB stick
// appears here as its mount point).
QStringList driveRoots();

// The directory itself when it exists, else the nearest existing one above it, else home.
QString existingDirectory(const QString& path);

} // namespace tv
