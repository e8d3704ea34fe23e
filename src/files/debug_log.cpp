// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tv {

// The cache location comes from Qt. An empty location gives just "/debug.log", but writeDebugLog
// stops on an empty directory before it uses this path.
QString debugLogPath() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/debug.log");
}

void writeDebugLog(const QString& source, const QString& message) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The cache directory is made if it is missing. If there is none, or it cannot be made, the
    // message is dropped without a word.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return;
    QFile log(debugLogPath());
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + source.toUtf8() + ": " +
                  message.trimmed().toUtf8() + '\n');
}

} // namespace tv
