/*
 * Gives the tests a PostgreSQL database of their own and switches the store between engines. On
 * the first call of postgresConnection a static OwnDatabase creates a database named by the
 * process id on the server in TV_TEST_POSTGRESQL, and drops it when the program ends. Each
 * UseEngine on PostgreSQL drops the schemas earlier tests left and points the store at that
 * database. refuseWrites installs a refusing trigger in PL/pgSQL on the server and in SQLite
 * syntax otherwise.
 */
#include "engines.h"

#include "store/store.h"

#include <QCoreApplication>
#include <libpq-fe.h>

namespace tv::test {

namespace {

void run(PGconn* conn, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    // COMMAND_OK covers statements without rows and TUPLES_OK queries with rows; the error text is
    // copied before PQclear frees the result.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QByteArray error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw std::runtime_error("PostgreSQL: " + error.toStdString());
}

PGconn* connect(const QByteArray& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string error = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("PostgreSQL: " + error);
    }
    PQclear(PQexec(conn, "SET client_min_messages TO warning"));
    return conn;
}

// The database of this test program, dropped again when the program ends.
struct OwnDatabase {
    QByteArray server;
    QByteArray name;
    QString connection;

    OwnDatabase() {
        server = qgetenv("TV_TEST_POSTGRESQL");
        if (server.isEmpty())
            return;
        // The process id keeps test programs running at once on one server apart; a same-named
        // database left from an earlier run is dropped first.
        name = "tv_test_" + QByteArray::number(QCoreApplication::applicationPid());
        PGconn* conn = connect(server);
        run(conn, "DROP DATABASE IF EXISTS " + name);
        run(conn, "CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'");
        PQfinish(conn);
        connection = QString::fromUtf8(server + " dbname=" + name);
    }

    ~OwnDatabase() {
        if (name.isEmpty())
            return;
        PGconn* conn = PQconnectdb(server.constData());
        // WITH (FORCE) ends connections still open on the database so the drop can go ahead; the
        // result is not checked as the program is ending.
        PQclear(PQexec(conn, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"));
        PQfinish(conn);
    }
};

void dropSchemas(const QString& connection) {
    PGconn* conn = connect(connection.toUtf8());
    // One comma-separated, quoted list of every schema but the system ones and public, so one DROP
    // ... CASCADE removes them all; with none, string_agg gives NULL, read as empty, and nothing
    // is dropped.
    PGresult* r =
        PQexec(conn, "SELECT string_agg(quote_ident(nspname), ', ') FROM pg_namespace "
                     "WHERE nspname NOT LIKE 'pg\\_%' AND nspname NOT IN ('information_schema', 'public')");
    const QByteArray schemas = PQgetvalue(r, 0, 0);
    PQclear(r);
    if (!schemas.isEmpty())
        run(conn, "DROP SCHEMA " + schemas + " CASCADE");
    PQfinish(conn);
}

} // namespace

QString postgresConnection() {
    static OwnDatabase db;
    return db.connection;
}

void refuseWrites(Store& store, const QString& table, const QString& kind, const QString& message,
                  qint64 onlyKey) {
    const QString name = "refuse_" + table;
    if (Store::onServer()) {
        store.exec(QString("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                           "$f$ BEGIN RAISE EXCEPTION '%2'; END $f$")
                       .arg(name, message));
        store.exec(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1()")
                       .arg(name, kind, table,
                            onlyKey < 0 ? QString() : QString("WHEN (OLD.nr = %1)").arg(onlyKey)));
    } else {
        store.exec(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                       .arg(name, kind, table,
                            onlyKey < 0 ? QString() : QString("WHEN OLD.nr = %1").arg(onlyKey), message));
    }
}

EngineKind defaultEngine() {
    return qEnvironmentVariable("TV_TEST_ENGINE") == QLatin1String("postgresql") ? EngineKind::Postgres
                                                                                 : EngineKind::Sqlite;
}

UseEngine::UseEngine(EngineKind kind, const QString& dataRoot) {
    // SQLite needs no setup, so m_available stays true.
    if (kind == EngineKind::Sqlite)
        return;
    const QString connection = postgresConnection();
    m_available = !connection.isEmpty();
    if (!m_available)
        return;
    dropSchemas(connection);
    Store::useServer(connection, dataRoot);
}

UseEngine::~UseEngine() { Store::useServer(QString(), QString()); }

} // namespace tv::test
