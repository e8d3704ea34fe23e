#include "core/copy_installation.h"

#include "core/paths.h"
#include "files/error.h"
#include "store/copy_table.h"
#include "store/schema.h"
#include "store/sql.h"
#include "store/staging.h"
#include "store/store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tv {

namespace {

const QString kMasterDir = QStringLiteral("DATEN");
const QString kProvisionalElectionDir = QStringLiteral("NDS\\KW\\0\\DAT");

// Every store of the installation, by its directory below the root, with its tables.
QList<QPair<QString, QList<TableDef>>> storesOf(const StoreSite& site) {
    Store::useServer(site.server, site.root);
    Store master(QStringLiteral("tvw_copy_master"));
    master.setPath(joinPath(site.root, kMasterDir));
    master.activate();
    QList<QPair<QString, QList<TableDef>>> stores{{kMasterDir, schema::masterTables()},
                                                  {kProvisionalElectionDir, schema::electionTables()}};
    Statement modules = master.prepare(QStringLiteral("SELECT wa_pfad_d FROM wahlen ORDER BY %1")
                                           .arg(orderAsNumber(QStringLiteral("wa_nr"))));
    while (modules.step()) {
        const QString dir = modules.text(0);
        if (!dir.isEmpty() && std::none_of(stores.begin(), stores.end(), [&](const auto& s) {
                return QDir::cleanPath(QDir::fromNativeSeparators(s.first)) ==
                       QDir::cleanPath(QDir::fromNativeSeparators(dir));
            }))
            stores.append({dir, schema::electionTables()});
    }
    return stores;
}

// The table's row count and checksum: every column the store has, in key order.
struct Reading {
    int rows = 0;
    QByteArray checksum;
};

Reading readTable(Store& store, const QString& table) {
    const auto [quoted, blob, key] = storedColumns(store, table);
    Statement st = store.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                     .arg(quoted.join(QLatin1String(", ")), quoteIdent(table), key));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Reading r;
    while (st.step()) {
        for (int c = 0; c < quoted.size(); ++c) {
            hash.addData(st.isNull(c) ? QByteArray("\x01")
                         : blob[c]    ? st.blob(c).toHex()
                                      : st.text(c).toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
        ++r.rows;
    }
    r.checksum = hash.result().toHex();
    return r;
}

// Copies one store, then reads every table back on both sides: what the target holds must be
// what the source held.
QList<CopiedTable> copyStore(Store& source, Store& target, const QString& dir, const QList<TableDef>& defs) {
    QList<CopiedTable> copied;
    Store::Transaction tx(target);
    for (const TableDef& def : defs)
        if (source.tableExists(def.fileName))
            copied.append({dir, def.fileName, copyTable(source, target, def), {}});
    tx.commit();
    for (CopiedTable& t : copied) {
        const QString table = sqlTableName(t.table);
        const Reading there = readTable(source, table);
        const Reading back = readTable(target, table);
        if (back.rows != there.rows || back.checksum != there.checksum || t.rows != there.rows)
            throw StoreError(QStringLiteral("Die Tabelle „%1“ im Verzeichnis „%2“ ist am Ziel nicht gleich "
                                            "angekommen (%3 statt %4 Zeilen).")
                                 .arg(t.table, QDir::toNativeSeparators(dir))
                                 .arg(back.rows)
                                 .arg(there.rows));
        t.checksum = there.checksum;
    }
    return copied;
}

// The installation's own files (templates, forms, the modules' folders) go with it to another
// data root; the stores' database files are copied table by table instead.
void copyFiles(const QString& fromRoot, const QString& toRoot) {
    const QDir from(fromRoot);
    QDirIterator it(fromRoot, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (it.fileName().startsWith(QLatin1String(Store::kFileName)))
            continue; // the database file and its journal
        const QString target = QDir(toRoot).filePath(from.relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            throw StoreError(QStringLiteral("Die Datei „%1“ kann nicht nach „%2“ kopiert werden. Es wurde "
                                            "nichts kopiert.")
                                 .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
    }
}

StoreError occupied(const QString& dir) {
    return StoreError(QStringLiteral("Am Ziel gibt es schon Daten einer Installation (Verzeichnis „%1“). "
                                     "Es wurde nichts kopiert.")
                          .arg(QDir::toNativeSeparators(dir)));
}

// Whether path is the folder or lies below it; a path not made yet is taken as written.
bool isWithin(const QString& path, const QString& folder) {
    auto real = [](const QString& p) {
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : canonical;
    };
    const QString p = real(path);
    const QString f = real(folder);
    return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

// A target that holds stores already is never written. SQLite files go into a new or empty
// folder outside the installation: the copy is put there as a whole at the end, and a folder
// inside the installation would be copied into itself.
void refuseTarget(const StoreSite& from, const StoreSite& to,
                  const QList<QPair<QString, QList<TableDef>>>& stores) {
    for (const auto& store : stores)
        if (Store::existsAt(joinPath(to.root, store.first)))
            throw occupied(store.first);
    if (!to.server.isEmpty())
        return;
    if (isWithin(to.root, from.root))
        throw StoreError(QStringLiteral("Das Ziel „%1“ liegt in der Installation „%2“. Wählen Sie ein "
                                        "Verzeichnis außerhalb davon. Es wurde nichts kopiert.")
                             .arg(QDir::toNativeSeparators(to.root), QDir::toNativeSeparators(from.root)));
    if (!QDir(to.root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        throw StoreError(
            QStringLiteral("Das Verzeichnis „%1“ ist nicht leer. Die Installation wird nur in ein "
                           "neues oder leeres Verzeichnis kopiert. Es wurde nichts kopiert.")
                .arg(QDir::toNativeSeparators(to.root)));
}

} // namespace

QList<CopiedTable> copyInstallation(const StoreSite& from, const StoreSite& to) {
    const auto stores = storesOf(from);
    QList<CopiedTable> copied;
    try {
        Store::useServer(to.server, to.root);
        refuseTarget(from, to, stores);
        StoreStaging staging(to.root);
        QStringList dirs;
        for (const auto& [dir, defs] : stores) {
            // Each store is opened while its site is the chosen one and keeps its connection.
            Store::useServer(from.server, from.root);
            Store source(QStringLiteral("tvw_copy_source"));
            source.setPath(joinPath(from.root, dir));
            source.activate();
            Store::useServer(to.server, to.root);
            const QString targetDir = joinPath(staging.root(), dir);
            Store::createAt(targetDir);
            Store target(QStringLiteral("tvw_copy_target"));
            target.setPath(targetDir);
            target.activate();
            copied += copyStore(source, target, dir, defs);
            dirs << dir;
        }
        if (to.server.isEmpty())
            copyFiles(from.root, staging.root());
        // Another copy, or a workstation's first start, may have put an installation there meanwhile.
        const QStringList there = staging.publish(dirs, true);
        if (!there.isEmpty())
            throw occupied(there.first());
    } catch (...) {
        Store::useServer(from.server, from.root);
        throw;
    }
    Store::useServer(from.server, from.root);
    return copied;
}

} // namespace tv
