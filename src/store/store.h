#pragma once

#include "store/schema.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

class Table;

// A prepared statement of a store; bound values only. Resets itself when destroyed.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const QVariant& value); // 1-based
    Statement& bindAll(const QVariantList& values);
    bool step(); // true while a row is there; throws StoreError on failure
    void run();  // steps to the end, then it can be bound and run again
    int columnCount() const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    QString columnName(int column) const;
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
};

// A named store: one directory holding one SQLite database file. The Election store is
// re-pointed to another directory when an election module is activated.
class Store : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "tessavon.sqlite";

    explicit Store(QString name, QObject* parent = nullptr);
    ~Store() override;

    const QString& name() const { return m_name; }
    QString path() const { return m_path; }
    QString databaseFile() const;

    // Closes every table of the store and binds it to another directory.
    void setPath(const QString& dir);
    bool isActive() const { return m_db != nullptr; }
    void activate();   // opens the database file; throws when it is missing
    void deactivate(); // closes every table and the database

    // Creates the directory and an empty database file when they are missing.
    static void createAt(const QString& dir);

    bool tableExists(const QString& fileName);
    // withIndexes false: the indexes are made later by createIndexes(), after a bulk load,
    // which is faster than keeping them up to date row by row.
    void createTable(const TableDef& def, bool withIndexes = true);
    void createIndexes(const TableDef& def);
    // Adds the fields of def that an older database lacks, empty in every row, so a store
    // written before a field was added still opens.
    void addMissingFields(const TableDef& def);
    void dropTable(const QString& fileName);

    Statement prepare(const QString& sql);
    int exec(const QString& sql, const QVariantList& binds = {});

    // Generation counter of a table: changes whenever a row of it changes, so every
    // handle sees a posted row at once (the after-post rule).
    quint64 generation(const QString& sqlTable) const {
        return m_generations.value(sqlTable) + m_globalGeneration;
    }
    void touch(const QString& sqlTable) { ++m_generations[sqlTable]; }
    void touchAll() { ++m_globalGeneration; }

    void registerTable(Table* t);
    void unregisterTable(Table* t);

    // A transaction: commits on commit(), rolls back when destroyed before.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        void commit();

    private:
        Store& m_store;
        bool m_done = false;
    };

    // A page cache wide enough for a bulk load of tens of megabytes, for as long as it
    // lives: with the usual cache the transaction would spill pages to disk and read them
    // back while it runs. Narrowing it again afterwards gives the memory back.
    class WideCache {
    public:
        explicit WideCache(Store& store);
        ~WideCache();

    private:
        Store& m_store;
        qint64 m_before;
    };

    sqlite3* handle();

signals:
    void deactivated();

private:
    void throwError(const QString& what);

    QString m_name;
    QString m_path;
    sqlite3* m_db = nullptr;
    QString m_connection;
    QHash<QString, sqlite3_stmt*> m_cache;
    QHash<QString, quint64> m_generations;
    quint64 m_globalGeneration = 0;
    QList<Table*> m_tables;
    int m_transactionDepth = 0;
};

// Rows added to a table through one prepared statement, for imports of many rows; the
// caller holds the transaction. The texts are bound without SQLite copying them: they stay
// in the inserter's buffers until the row is added, which spares an allocation per cell.
class BulkInsert {
public:
    BulkInsert(Store& store, const QString& fileName, const QStringList& fields);

    void setText(int column, const QString& text); // 0-based, in the order of fields
    qint64 add();                                  // writes the row and returns its key; throws StoreError

private:
    Store& m_store;
    Statement m_insert;
    std::vector<QByteArray> m_utf8;
};

} // namespace tv
