#include "core/copy_installation.h"

#include "core/paths.h"
#include "files/error.h"
#include "store/schema.h"
#include "store/sql.h"
#include "store/store.h"

#include <QCryptographicHash>
#include <QDir>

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

QString keyOf(Store& store, const QString& table) {
    for (const ColumnInfo& c : store.columns(table))
        if (c.isKey)
            return quoteIdent(c.name);
    return QStringLiteral("rowid");
}

// The table's rows in key order, every column as it would be copied, and their checksum.
struct Reading {
    int rows = 0;
    QByteArray checksum;
};

Reading readTable(Store& store, const QString& table, const QStringList& columns, const QList<bool>& blob,
                  const std::function<void(Statement&)>& eachRow = {}) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdent(c);
    Statement st =
        store.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(quoted.join(QLatin1String(", ")), quoteIdent(table), keyOf(store, table)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Reading r;
    while (st.step()) {
        for (int c = 0; c < columns.size(); ++c) {
            hash.addData(st.isNull(c) ? QByteArray("\x01")
                         : blob[c]    ? st.blob(c).toHex()
                                      : st.text(c).toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
        ++r.rows;
        if (eachRow)
            eachRow(st);
    }
    r.checksum = hash.result().toHex();
    return r;
}

// Copies one store; returns its tables as read on both sides.
QList<CopiedTable> copyStore(Store& source, Store& target, const QString& dir, const QList<TableDef>& defs) {
    QList<CopiedTable> copied;
    Store::Transaction tx(target);
    for (const TableDef& def : defs) {
        if (!source.tableExists(def.fileName))
            continue;
        const QString table = sqlTableName(def.fileName);
        source.addMissingFields(def);
        target.createTable(def, false);
        // Every column the target has, taken from the source by its name.
        QStringList columns;
        QList<bool> blob;
        for (const ColumnInfo& c : target.columns(table)) {
            columns << c.name;
            blob << c.isBlob;
        }
        QStringList quoted;
        for (const QString& c : columns)
            quoted << quoteIdent(c);
        Statement insert = target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                                              .arg(quoteIdent(table), quoted.join(QLatin1Char(',')),
                                                   QStringLiteral(",?").repeated(columns.size() - 1)));
        const Reading read = readTable(source, table, columns, blob, [&](Statement& row) {
            for (int c = 0; c < columns.size(); ++c)
                insert.bind(c + 1, row.isNull(c) ? QVariant()
                                   : blob[c]     ? QVariant(row.blob(c))
                                                 : QVariant(row.text(c)));
            insert.run();
        });
        target.createIndexes(def);
        copied.append({dir, def.fileName, read.rows, read.checksum});
    }
    tx.commit();
    // Read back: what the target holds now must be what the source held.
    for (CopiedTable& t : copied) {
        const QString table = sqlTableName(t.table);
        QStringList columns;
        QList<bool> blob;
        for (const ColumnInfo& c : target.columns(table)) {
            columns << c.name;
            blob << c.isBlob;
        }
        const Reading back = readTable(target, table, columns, blob);
        if (back.rows != t.rows || back.checksum != t.checksum)
            throw StoreError(QStringLiteral("Die Tabelle „%1“ im Verzeichnis „%2“ ist am Ziel nicht gleich "
                                            "angekommen (%3 statt %4 Zeilen).")
                                 .arg(t.table, QDir::toNativeSeparators(dir))
                                 .arg(back.rows)
                                 .arg(t.rows));
    }
    return copied;
}

} // namespace

QList<CopiedTable> copyInstallation(const StoreSite& from, const StoreSite& to) {
    const auto stores = storesOf(from);
    Store::useServer(to.server, to.root);
    for (const auto& store : stores)
        if (Store::existsAt(joinPath(to.root, store.first)))
            throw StoreError(
                QStringLiteral("Am Ziel gibt es schon Daten einer Installation (Verzeichnis „%1“). "
                               "Es wurde nichts kopiert.")
                    .arg(QDir::toNativeSeparators(store.first)));
    QStringList made;
    QList<CopiedTable> copied;
    try {
        for (const auto& [dir, defs] : stores) {
            // Each store is opened while its site is the chosen one and keeps its connection.
            Store::useServer(from.server, from.root);
            Store source(QStringLiteral("tvw_copy_source"));
            source.setPath(joinPath(from.root, dir));
            source.activate();
            Store::useServer(to.server, to.root);
            const QString targetDir = joinPath(to.root, dir);
            Store::createAt(targetDir);
            made << targetDir;
            Store target(QStringLiteral("tvw_copy_target"));
            target.setPath(targetDir);
            target.activate();
            copied += copyStore(source, target, dir, defs);
        }
    } catch (...) {
        Store::useServer(to.server, to.root);
        for (const QString& dir : std::as_const(made))
            Store::removeAt(dir);
        Store::useServer(from.server, from.root);
        throw;
    }
    Store::useServer(from.server, from.root);
    return copied;
}

} // namespace tv
