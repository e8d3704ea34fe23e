#pragma once

#include "store/engine.h"
#include "store/schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tv {

class Table;

// A prepared statement of a store; bound values only. Resets itself when destroyed.
class Statement {
public:
    explicit Statement(EngineStatement* stmt) : m_stmt(stmt) {}
    Statement(Statement&& o) noexcept : m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const QVariant& value); // 1-based
    Statement& bindAll(const QVariantList& values);
    bool step(); // true while a row is there; throws StoreError on failure
    int run();   // steps to the end and returns the rows written; then it can be bound and run again
    int columnCount() const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    QString columnName(int column) const;
    EngineStatement& engineStatement() const { return *m_stmt; }

private:
    EngineStatement* m_stmt;
};

// A named store: one directory holding one SQLite database file, or, when the installation
// works on a PostgreSQL server, the schema of that database named after the directory. The
// Election store is re-pointed to another directory when an election module is activated.
class Store : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "tessavon.sqlite";
    // The row version of every table: counted up by each write of a row, so a write based on
    // an older reading of the row is noticed and refused (several workstations, or windows).
    static constexpr const char* kVersionColumn = "tv_version";

    explicit Store(QString name, QObject* parent = nullptr);
    ~Store() override;

    const QString& name() const { return m_name; }
    QString path() const { return m_path; }
    QString databaseFile() const;

    // Closes every table of the store and binds it to another directory.
    void setPath(const QString& dir);
    bool isActive() const { return m_engine != nullptr; }
    void activate();   // opens the database file; throws when it is missing
    void deactivate(); // closes every table and the database

    // Creates the directory and an empty database file (or the schema) when they are missing.
    static void createAt(const QString& dir);
    // Whether the directory holds a store (its database file, or its schema on the server).
    static bool existsAt(const QString& dir);
    // Removes the directory's store with every table in it (the file, or the schema).
    static void removeAt(const QString& dir);

    // Every store of this process lives in one PostgreSQL database from now on: conninfo is a
    // libpq connection string or URI, dataRoot the folder the stores' directories are named
    // relative to. An empty conninfo goes back to the SQLite files.
    static void useServer(const QString& conninfo, const QString& dataRoot);
    static bool onServer();
    // The name under which this workstation keeps its own marks on the server (its choice of
    // land, organisation, module and election type); kept when useServer() changes.
    static void setWorkstation(const QString& name);
    static QString workstation();
    static QString serverConnection(); // empty on the SQLite files
    // Connects to a server once and says which it is ("PostgreSQL 15.18"); throws StoreError
    // with what stood in the way.
    static QString checkServer(const QString& conninfo);
    // The schema of a store's directory on the server: its path below the data root in lower
    // case, every other character than a letter or digit as "_" ("NDS/KW/4/DAT": nds_kw_4_dat).
    static QString schemaFor(const QString& dir);

    bool tableExists(const QString& fileName);
    QVector<ColumnInfo> columns(const QString& sqlTable);
    std::unique_ptr<RowStream> openRowStream(const QString& sqlTable, const QStringList& columns);
    // withIndexes false: the indexes are made later by createIndexes(), after a bulk load,
    // which is faster than keeping them up to date row by row.
    void createTable(const TableDef& def, bool withIndexes = true);
    void createIndexes(const TableDef& def);
    // Adds the fields of def that an older database lacks, empty in every row, so a store
    // written before a field was added still opens.
    void addMissingFields(const TableDef& def);
    void dropTable(const QString& fileName);

    Statement prepare(const QString& sql);
    // A query of a result too large to hold at once (a whole scratch table): read in portions
    // inside a transaction, between writes of the same store.
    Statement prepareCursor(const QString& sql);
    int exec(const QString& sql, const QVariantList& binds = {});

    // An expression in the German dictionary order without regard to case (Ä as A, ß as ss),
    // for ORDER BY and comparisons.
    QString german(const QString& expression);

    // The fields of TableDef::marks: on a shared database each workstation's own (see Engine).
    bool keepsMarksApart() { return engine().keepsMarksApart(); }
    QString markOf(const QString& sqlTable, const QString& field, const QString& key);
    void startMarks(const QString& sqlTable, const QString& field, const QString& key);
    // Sets the mark of the rows the condition selects; returns how many rows it selected.
    int writeMarks(const QString& sqlTable, const QString& field, const QString& key,
                   const QString& condition, const QVariantList& conditionBinds, const QString& value);

    // Generation counter of a table: changes whenever a row of it changes, so every
    // handle sees a posted row at once (the after-post rule).
    quint64 generation(const QString& sqlTable) const {
        return m_generations.value(sqlTable) + m_globalGeneration;
    }
    void touch(const QString& sqlTable) { ++m_generations[sqlTable]; }
    void touchAll() { ++m_globalGeneration; }
    // Takes in what other workstations wrote, so that the tables they changed are read anew.
    // Asks at most every few milliseconds, however often the handles look.
    void receiveChanges();

    void registerTable(Table* t);
    void unregisterTable(Table* t);

    // Runs a unit of work that holds its own transactions of this store, and runs it again when
    // the server gave it up for another workstation's work (a deadlock): at most three times,
    // then the error stands. Nothing of a given-up run stays, so the work must start from what
    // is stored. Inside an open transaction it runs once: only the outermost unit can restart.
    void retrying(const std::function<void()>& work);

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
    };

signals:
    void deactivated();

private:
    Engine& engine();
    Statement cached(const QString& sql, bool cursor);

    QString m_name;
    QString m_path;
    std::unique_ptr<Engine> m_engine;
    std::unordered_map<QString, std::unique_ptr<EngineStatement>> m_cache;
    std::vector<std::unique_ptr<EngineStatement>> m_retired;
    QHash<QString, quint64> m_generations;
    quint64 m_globalGeneration = 0;
    QList<Table*> m_tables;
    int m_transactionDepth = 0;
    QElapsedTimer m_sinceReceived;
};

// Rows added to a table through one prepared statement, for imports of many rows; the
// caller holds the transaction. The texts are bound without the engine copying them: they stay
// in the inserter's buffers until the row is added, which spares an allocation per cell.
// Streamed, the rows go to the engine as fast as it takes them (COPY on PostgreSQL): add()
// returns no key, nothing else may run on the store until finish(), and only finish() makes
// the rows written.
class BulkInsert {
public:
    enum class Mode { Keyed, Streamed };
    BulkInsert(Store& store, const QString& fileName, const QStringList& fields, Mode mode = Mode::Keyed);

    void setText(int column, const QString& text); // 0-based, in the order of fields
    qint64 add();  // writes the row and returns its key (-1 streamed); throws StoreError
    void finish(); // after the last row; throws StoreError

private:
    std::unique_ptr<RowStream> m_stream;
    std::optional<Statement> m_insert;
    std::vector<QByteArray> m_utf8;
};

} // namespace tv
