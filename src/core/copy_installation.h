#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tv {

// Where an installation's stores are: SQLite files below root (server empty), or the schemas of
// a PostgreSQL database (server a libpq connection) named after their directories below root.
struct StoreSite {
    QString server;
    QString root;
};

struct CopiedTable {
    QString store; // the store's directory below the root ("DATEN", "NDS\KW\4\DAT")
    QString table;
    int rows = 0;
    QByteArray checksum; // SHA-256 over every row in key order, the same on both sides
};

// Copies every store of the installation (the Master store, the provisional Election store and
// that of every election module) from one site to another that holds none of them yet: table by
// table, keys and row versions kept. Each table is read back on both sides and its rows counted
// and summed; only when all are the same are the stores put in place at the target, all at once
// (see StoreStaging), so a failed or interrupted copy leaves nothing there and a StoreError says
// why. On SQLite files the target is a new or empty folder outside the installation, and the
// installation's files (templates, forms, exports) go with the stores.
QList<CopiedTable> copyInstallation(const StoreSite& from, const StoreSite& to);

} // namespace tv
