// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace tv {

class PostgresStaging;

// The stores of a move onto the site Store::useServer chose last (a copy of an installation,
// the first installation on a server) are built where nobody looks for an installation and put
// in place together at the end, so that an interrupted move leaves nothing that blocks the next
// start or copy. On SQLite files the whole data root is built as a folder beside it and renamed
// into place; on a server each store is a schema under a staging name, and the renames are one
// transaction, taken in turn with every other move. What a killed move left behind is removed
// by the next move onto the same site.
class StoreStaging {
public:
    explicit StoreStaging(const QString& root);
    ~StoreStaging(); // removes whatever was built and not put in place

    // The data root to build the stores under; on SQLite files also the installation's files.
    const QString& root() const { return m_staged; }

    // Puts the stores of the directories (below the root) in place. Returns the directories
    // whose store was there already: with allOrNothing nothing is put in place then, otherwise
    // those stay as they are and the others are put in place.
    QStringList publish(const QStringList& dirs, bool allOrNothing);

private:
    QString m_root;
    QString m_staged;
    std::unique_ptr<QLockFile> m_lock; // SQLite: held while the folder is built
    std::unique_ptr<PostgresStaging> m_server;
    bool m_published = false;
};

} // namespace tv
