/*
 * Supplies the roots the drive list offers and turns a typed or remembered path into a directory
 * that exists, so a file chooser always has somewhere to start.
 */
#include "ui/file_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace tv {

QStringList driveRoots() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << QDir::toNativeSeparators(drive.absoluteFilePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        // Only mounts backed by a device under /dev/ are added, and a root that QDir::drives
        // already gave, such as "/", is not listed twice.
        if (volume.isValid() && volume.isReady() && volume.device().startsWith("/dev/") &&
            !roots.contains(root))
            roots << root;
    }
    return roots;
}

QString existingDirectory(const QString& path) {
    QString dir = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // The climb goes one parent at a time: "/a/b/c" with only "/a" on disk ends at "/a". A path
    // that is its own parent stops the climb, and an empty path gives home.
    while (!dir.isEmpty() && !QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir)
            break;
        dir = up;
    }
    return QFileInfo(dir).isDir() && !path.isEmpty() ? QFileInfo(dir).absoluteFilePath() : QDir::homePath();
}

} // namespace tv
