// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/staging.h"

#include "files/error.h"
#include "files/output_file.h"
#include "store/store.h"
#ifdef TV_WITH_POSTGRESQL
#include "store/postgres_engine.h"
#else
namespace tv {
class PostgresStaging {}; // never made: Store::useServer refuses a server in this build
} // namespace tv
#endif

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

namespace tv {

namespace {

// A folder being built for the data root "laptop" is ".laptop.tv-neu-1a2b3c4d" beside it, and
// its lock file ".laptop.tv-neu-1a2b3c4d.lock" says that the move building it still runs.
QString stagingPattern(const QFileInfo& root) {
    return QLatin1Char('.') + root.fileName() + QStringLiteral(".tv-neu-");
}

QString lockFileOf(const QString& folder) { return folder + QStringLiteral(".lock"); }

// The folders of moves onto this root whose process is gone (killed, or the computer stopped).
void removeAbandonedFolders(const QFileInfo& root) {
    const QDir parent = root.absoluteDir();
    const QStringList folders = parent.entryList({stagingPattern(root) + QLatin1Char('*')},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        const QString folder = parent.filePath(name);
        QLockFile lock(lockFileOf(folder));
        lock.setStaleLockTime(0); // only a process that is gone gives its lock up
        if (lock.tryLock(0))
            QDir(folder).removeRecursively();
    }
}

} // namespace

StoreStaging::StoreStaging(const QString& root) : m_root(QDir::cleanPath(root)) {
    if (Store::onServer()) {
#ifdef TV_WITH_POSTGRESQL
        m_server = std::make_unique<PostgresStaging>(Store::serverConnection());
        m_staged = m_root + QLatin1Char('/') + m_server->prefix();
#endif
        return;
    }
    const QFileInfo target(m_root);
    if (!QDir().mkpath(target.absolutePath()))
        throw StoreError(directoryNotMadeText(target.absolutePath()));
    removeAbandonedFolders(target);
    m_staged = target.absoluteDir().filePath(stagingPattern(target) +
                                             QUuid::createUuid().toString(QUuid::Id128).left(8));
    m_lock = std::make_unique<QLockFile>(lockFileOf(m_staged));
    m_lock->setStaleLockTime(0);
    // the lock first: a folder without its lock is one whose move is gone
    if (!m_lock->tryLock(0) || !QDir().mkdir(m_staged))
        throw StoreError(directoryNotMadeText(m_staged));
}

StoreStaging::~StoreStaging() {
    if (!m_published && !m_server)
        QDir(m_staged).removeRecursively();
    // the server's staging removes its own schemas, the lock file goes with m_lock
}

QStringList StoreStaging::publish(const QStringList& dirs, bool allOrNothing) {
#ifdef TV_WITH_POSTGRESQL
    if (m_server) {
        QList<QPair<QString, QString>> renames;
        for (const QString& dir : dirs)
            renames.append({Store::schemaFor(m_staged + QLatin1Char('/') + dir),
                            Store::schemaFor(m_root + QLatin1Char('/') + dir)});
        QStringList there;
        for (const int i : m_server->publish(renames, allOrNothing))
            there << dirs[i];
        m_published = there.isEmpty() || !allOrNothing;
        return there;
    }
#else
    Q_UNUSED(dirs)
    Q_UNUSED(allOrNothing)
#endif
    // The folder holds every store: it is put in place whole or not at all.
    // An empty folder of that name is taken; rename() never replaces a folder with contents.
    QDir().rmdir(m_root);
    if (QFileInfo::exists(m_root))
        return {QDir::toNativeSeparators(m_root)};
    if (!QDir().rename(m_staged, m_root))
        throw StoreError(directoryNotMadeText(m_root));
    m_published = true;
    return {};
}

} // namespace tv
