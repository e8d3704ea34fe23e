#pragma once

#include "store/engine.h"

typedef struct pg_conn PGconn;

namespace tv {

// A store as one schema of a PostgreSQL database, so that several workstations share it.
// The connection is a libpq connection string or URI; the password is never part of the
// program's settings but comes from libpq's password file, its service file or a prompt.
class PostgresEngine : public Engine {
public:
    // workstation: the name under which this workstation keeps its own marks.
    static std::unique_ptr<PostgresEngine> open(const QString& conninfo, const QString& schema,
                                                const QString& storeName, const QString& workstation);
    // Creates the schema with the store's functions when it is missing.
    static void createSchema(const QString& conninfo, const QString& schema);
    static bool schemaExists(const QString& conninfo, const QString& schema);
    static void dropSchema(const QString& conninfo, const QString& schema);
    static QString serverName(const QString& conninfo); // "PostgreSQL 15.18"
    // The SQL both engines understand, as PostgreSQL reads it: "?" and "?N" become "$N", and
    // quoted names are folded to lower case, as SQLite matches them without regard to case.
    static QString translate(const QString& sql);

    ~PostgresEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql) override;
    std::unique_ptr<EngineStatement> prepareCursor(const QString& sql) override;
    std::unique_ptr<RowStream> openRowStream(const QString& sqlTable, const QStringList& columns) override;
    bool tableExists(const QString& sqlTable) override;
    QVector<ColumnInfo> columns(const QString& sqlTable) override;
    QString keyType() const override;
    QString textType() const override;
    QString blobType() const override;
    QString ownTableKeyword() const override;
    void afterCreateTable(const QString& sqlTable, const QString& keyColumn) override;
    QString german(const QString& expression) const override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    void receiveChanges() override;
    bool keepsMarksApart() const override { return true; }
    QString markOf(const QString& sqlTable, const QString& field, const QString& key) const override;
    QString startMarks(const QString& sqlTable, const QString& field, const QString& key) const override;
    QString writeMarks(const QString& sqlTable, const QString& field, const QString& key,
                       const QString& condition) const override;
    QString keepLastChoice(const QString& sqlTable, const QString& field, const QString& key) const override;

    // After a statement wrote rows of a table (empty: of an unknown table).
    void wrote(const QString& sqlTable);
    bool inTransaction() const { return m_inTransaction; }
    // Counts the transactions begun: a cursor belongs to the one it was opened in.
    quint64 transactionNumber() const { return m_transactionNumber; }

private:
    PostgresEngine(PGconn* conn, QString schema) : m_conn(conn), m_schema(std::move(schema)) {}
    void execute(const QByteArray& sql);
    std::unique_ptr<EngineStatement> prepared(const QString& sql, bool cursor);
    void tell(const QStringList& tables);

    PGconn* m_conn;
    QString m_schema;
    int m_statements = 0;
    bool m_inTransaction = false;
    quint64 m_transactionNumber = 0;
    QStringList m_written; // the tables written in the open transaction, told at its commit
};

// A move onto the server (see StoreStaging) keeps a connection of its own for as long as it
// lasts; the number of that connection's server process names the move's staging schemas
// ("tv_stage_4711_daten"), so a later move tells what a killed one left (its process is gone)
// from what a running one builds.
class PostgresStaging {
public:
    explicit PostgresStaging(const QString& conninfo); // and removes what killed moves left
    ~PostgresStaging();                                // removes this move's staging schemas left
    PostgresStaging(const PostgresStaging&) = delete;
    PostgresStaging& operator=(const PostgresStaging&) = delete;

    QString prefix() const; // "tv_stage_4711"
    // Renames each staged schema (first) to its own name (second) in one transaction, in turn
    // with every other move. Returns the positions of the names there already; with
    // allOrNothing nothing is renamed when there is one.
    QList<int> publish(const QList<QPair<QString, QString>>& renames, bool allOrNothing);

private:
    void dropSchemas(const QByteArray& whereName) noexcept;

    PGconn* m_conn;
};

} // namespace tv
