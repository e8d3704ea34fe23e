#include "store/postgres_engine.h"

#include "files/debug_log.h"
#include "files/error.h"
#include "store/sql.h"

#include <QRegularExpression>
#include <libpq-fe.h>

#include <vector>

namespace tv {

namespace {

// What the user is told of an error, by its SQLSTATE. The server's own text is English and
// technical: it goes to the debug log only.
// raised: the text of an exception a trigger raised (P0001), which its author wrote for the user.
QString errorText(const QByteArray& state, const QString& raised) {
    if (state == "P0001" && !raised.isEmpty())
        return raised;
    if (state.startsWith("23"))
        return QStringLiteral(
            "Der Datensatz verletzt eine Regel der Tabelle (ein Schlüssel ist schon vergeben).");
    if (state == "40001" || state == "40P01" || state == "55P03")
        return QStringLiteral("Ein anderer Arbeitsplatz schreibt gerade dieselben Daten. Versuchen Sie es "
                              "in einem Augenblick erneut.");
    if (state == "53100")
        return QStringLiteral("Der Datenträger des Datenbankservers ist voll. Wenden Sie sich an den "
                              "Betreuer des Servers.");
    if (state.startsWith("53"))
        return QStringLiteral("Dem Datenbankserver fehlen Mittel (Speicher oder Verbindungen). Versuchen Sie "
                              "es später erneut.");
    if (state == "25006")
        return QStringLiteral("Die Datenbank darf nicht beschrieben werden. Prüfen Sie die Rechte der "
                              "Anmelderolle auf dem Datenbankserver.");
    if (state == "42501")
        return QStringLiteral("Der Anmelderolle fehlt ein Recht an diesen Daten (lesen oder schreiben). "
                              "Prüfen Sie die Rechte der Anmelderolle auf dem Datenbankserver.");
    // No schema selected to create in: the role may not use the installation's schema.
    if (state == "3F000")
        return QStringLiteral(
            "Die Anmelderolle darf die Daten der Installation auf dem Datenbankserver "
            "nicht benutzen. Prüfen Sie die Rechte der Anmelderolle auf dem Datenbankserver.");
    if (state == "42P07" || state == "42P06" || state == "42710")
        return QStringLiteral(
            "Eine Tabelle oder ein Schema dieses Namens gibt es auf dem Datenbankserver "
            "schon; vielleicht legt ein anderer Arbeitsplatz die Daten gerade an. Versuchen "
            "Sie es in einem Augenblick erneut.");
    if (state == "42P01")
        return QStringLiteral("Eine Tabelle fehlt auf dem Datenbankserver.");
    if (state.startsWith("22"))
        return QStringLiteral(
            "Ein Wert passt nicht in die Datenbank (ein Zeichen, eine Zahl oder eine Länge, "
            "die der Datenbankserver nicht annimmt).");
    // A server stopped, restarted or shut down by its administrator (57P01…57P03), or a
    // statement it cancelled, ends the connection as a broken network does.
    if (state.startsWith("08") || state.startsWith("57") || state.isEmpty())
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Prüfen Sie das Netz und "
                              "starten Sie das Programm neu.");
    return QStringLiteral("interner Fehler des Datenbankservers (Code %1)").arg(QString::fromLatin1(state));
}

// What libpq and the server say besides results (a warning that the server stops, a notice of
// a table made) is not for the user: libpq would print it on the terminal.
void toDebugLog(void*, const char* message) {
    writeDebugLog(QStringLiteral("PostgreSQL"), QString::fromUtf8(message));
}

// The channel on which the workstations tell each other which tables they wrote.
constexpr const char* kChannel = "tv_change";

// Throws the error of a result, or of the connection without one; the result is cleared.
[[noreturn]] void fail(PGconn* conn, PGresult* result) {
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString raised =
        result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    writeDebugLog(QStringLiteral("PostgreSQL"),
                  QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)));
    PQclear(result);
    const QString message = QStringLiteral("Datenbankfehler: %1").arg(errorText(state, raised));
    if (state == "40001" || state == "40P01")
        throw ConflictError(message);
    throw StoreError(message);
}

// The table an INSERT, UPDATE or DELETE writes, for the store's generation counters.
QString writtenTable(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+"?([A-Za-z_][A-Za-z_0-9]*)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool writes(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|TRUNCATE)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The rows a cursor fetches at a time.
constexpr int kCursorPortion = 500;

class PostgresStatement : public EngineStatement {
public:
    // cursorSql: the translated query when its rows are read through a cursor, else empty.
    PostgresStatement(PostgresEngine& engine, PGconn* conn, QByteArray name, QString sql,
                      std::vector<bool> numberParams, QByteArray cursorSql = {})
        : m_engine(engine), m_conn(conn), m_name(std::move(name)), m_written(writtenTable(sql)),
          m_writes(writes(sql)), m_numberParams(std::move(numberParams)), m_values(m_numberParams.size()),
          m_pointers(m_numberParams.size(), nullptr), m_lengths(m_numberParams.size(), 0),
          m_formats(m_numberParams.size(), 0), m_cursorSql(std::move(cursorSql)) {}
    ~PostgresStatement() override {
        closeCursor();
        PQclear(m_result);
        // The connection may be gone already when the store closes; the server forgets its
        // prepared statements with it.
        if (PQstatus(m_conn) == CONNECTION_OK) {
            PQclear(PQexec(m_conn, ("DEALLOCATE " + m_name).constData()));
        }
    }

    void bind(int index, const QVariant& value) override {
        const int i = slot(index);
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            m_pointers[i] = nullptr;
            return;
        }
        if (value.typeId() == QMetaType::QByteArray) {
            m_values[i] = value.toByteArray();
            m_formats[i] = 1;
        } else {
            m_values[i] = value.toString().toUtf8();
            m_formats[i] = 0;
            // A key compared with a text that is no number ("nr = ''"): SQLite finds no row,
            // PostgreSQL would refuse the statement. NULL finds no row either.
            bool isNumber = false;
            if (m_numberParams[i] && (m_values[i].trimmed().toLongLong(&isNumber), !isNumber)) {
                m_pointers[i] = nullptr;
                return;
            }
        }
        m_pointers[i] = m_values[i].constData();
        m_lengths[i] = int(m_values[i].size());
    }

    void bindBuffer(int index, const QByteArray& utf8) override {
        const int i = slot(index);
        m_pointers[i] = utf8.constData();
        m_lengths[i] = int(utf8.size());
        m_formats[i] = 0;
    }

    bool step() override {
        // A cursor lives in a transaction; outside one the result comes whole.
        if (m_cursorOpen || (!m_result && !m_cursorSql.isEmpty() && m_engine.inTransaction()))
            return stepCursor();
        if (!m_result) {
            m_result = PQexecPrepared(m_conn, m_name.constData(), int(m_pointers.size()), m_pointers.data(),
                                      m_lengths.data(), m_formats.data(), 0);
            const ExecStatusType status = PQresultStatus(m_result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                PGresult* failed = m_result;
                m_result = nullptr;
                fail(m_conn, failed);
            }
            m_row = -1;
            m_changes = QByteArray(PQcmdTuples(m_result)).toInt();
            if (m_writes)
                m_engine.wrote(m_written);
        }
        return ++m_row < PQntuples(m_result);
    }

    void reset() override {
        closeCursor();
        PQclear(m_result);
        m_result = nullptr;
    }

    void clearBindings() override { std::fill(m_pointers.begin(), m_pointers.end(), nullptr); }
    int changes() const override { return m_changes; }
    int columnCount() const override { return m_result ? PQnfields(m_result) : 0; }

    QString text(int column) const override {
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

    // Pictures come as text in the hex form of bytea ("\x89504e...").
    QByteArray blob(int column) const override {
        const char* v = PQgetvalue(m_result, m_row, column);
        const int n = PQgetlength(m_result, m_row, column);
        if (PQgetisnull(m_result, m_row, column))
            return {};
        if (n >= 2 && v[0] == '\\' && v[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(v + 2, n - 2));
        return QByteArray(v, n);
    }

    qint64 integer(int column) const override {
        const char* v = PQgetvalue(m_result, m_row, column);
        if (v[0] == 't' || v[0] == 'f') // a boolean: the engines' common answer is 1 or 0
            return v[0] == 't';
        return QByteArray::fromRawData(v, PQgetlength(m_result, m_row, column)).toLongLong();
    }

    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_result, column)); }

private:
    // The rows in portions of a cursor: the connection is free between two fetches (single-row
    // mode would hold it until the last row), and the cursor is closed after the last portion.
    bool stepCursor() {
        if (!m_cursorOpen) {
            PGresult* r = PQexecParams(
                m_conn, ("DECLARE " + cursorName() + " NO SCROLL CURSOR FOR " + m_cursorSql).constData(),
                int(m_pointers.size()), nullptr, m_pointers.data(), m_lengths.data(), m_formats.data(), 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                fail(m_conn, r);
            PQclear(r);
            m_cursorOpen = true;
            m_cursorTransaction = m_engine.transactionNumber();
            fetch();
        }
        while (++m_row >= PQntuples(m_result)) {
            if (PQntuples(m_result) < kCursorPortion) {
                closeCursor(); // the result stays, read to its end
                return false;
            }
            fetch();
        }
        return true;
    }

    void fetch() {
        PQclear(m_result);
        m_result = PQexec(
            m_conn, ("FETCH " + QByteArray::number(kCursorPortion) + " FROM " + cursorName()).constData());
        if (PQresultStatus(m_result) != PGRES_TUPLES_OK) {
            PGresult* failed = m_result;
            m_result = nullptr;
            fail(m_conn, failed);
        }
        m_row = -1;
    }

    // The transaction's end closed the cursor already; a CLOSE then would fail the next one.
    void closeCursor() {
        if (!m_cursorOpen)
            return;
        m_cursorOpen = false;
        if (m_engine.inTransaction() && m_engine.transactionNumber() == m_cursorTransaction &&
            PQstatus(m_conn) == CONNECTION_OK)
            PQclear(PQexec(m_conn, ("CLOSE " + cursorName()).constData()));
    }

    QByteArray cursorName() const { return m_name + "_rows"; }

    int slot(int index) const {
        if (index < 1 || index > int(m_pointers.size()))
            throw StoreError(QStringLiteral("Datenbankfehler: interner Fehler (Wert %1 zu viel)").arg(index));
        return index - 1;
    }

    PostgresEngine& m_engine;
    PGconn* m_conn;
    QByteArray m_name;
    QString m_written;
    bool m_writes;
    std::vector<bool> m_numberParams;
    std::vector<QByteArray> m_values;
    std::vector<const char*> m_pointers;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
    PGresult* m_result = nullptr;
    int m_row = -1;
    int m_changes = 0;
    QByteArray m_cursorSql;
    bool m_cursorOpen = false;
    quint64 m_cursorTransaction = 0;
};

PGconn* connect(const QString& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString detail = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const bool needed = PQconnectionNeedsPassword(conn);
        const bool refused = !needed && PQconnectionUsedPassword(conn);
        PQfinish(conn);
        if (needed || refused)
            throw PasswordNeededError(
                needed ? QStringLiteral("Der Datenbankserver verlangt ein Kennwort.")
                       : QStringLiteral("Der Datenbankserver hat das Kennwort abgelehnt."));
        throw StoreError(QStringLiteral("Der Datenbankserver ist nicht erreichbar oder hat die Anmeldung "
                                        "abgelehnt. Prüfen Sie Server, Datenbank und Rolle in den "
                                        "Einstellungen.\r(%1)")
                             .arg(detail));
    }
    PQsetNoticeProcessor(conn, toDebugLog, nullptr);
    PQclear(PQexec(conn, "SET client_encoding TO 'UTF8'"));
    PQclear(PQexec(conn, "SET client_min_messages TO warning"));
    return conn;
}

void run(PGconn* conn, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(conn, r);
    }
    PQclear(r);
}

// The functions the shared SQL calls, in the store's own schema:
// tv_fold: the German dictionary order without regard to case, as a text compared by its
//   characters' codes; it folds exactly as the SQLite store's collation does (A-Z and the
//   letters of Latin-1 by table, then every other letter to lower case).
// tv_prefix: whether a text begins with a prefix in that order.
// tv_int: a text's leading number, as SQLite's CAST reads it (0 when there is none).
QByteArray functionsSql(bool icu) {
    // translate() costs by the length of its table for every character of the text: A-Z are left
    // to Unicode's lower() where ICU gives it, and put in the table only where lower() follows
    // the server's locale (which may lower I to ı).
    const QString ascii = icu ? QString() : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString folded =
        QStringLiteral("replace(replace(replace(replace(replace(replace(translate(t, "
                       "'%1ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïðñòóôõöøùúûüýÿ', "
                       "'%2aaaaaaceeeeiiiidnoooooouuuuyaaaaaaceeeeiiiidnoooooouuuuyy'), "
                       "'Æ', 'ae'), 'æ', 'ae'), 'Þ', 'th'), 'þ', 'th'), 'ß', 'ss'), 'ẞ', 'ss')")
            .arg(ascii, ascii.toLower());
    // Every other letter to lower case as Unicode says, not as the server's locale does.
    const QString lower = icu ? QStringLiteral("lower(%1 COLLATE \"und-x-icu\")").arg(folded)
                              : QStringLiteral("lower(%1)").arg(folded);
    return QStringLiteral(R"(
CREATE OR REPLACE FUNCTION tv_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$
  SELECT %1 COLLATE "C"
$f$;
CREATE OR REPLACE FUNCTION tv_prefix(t text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT CASE WHEN p IS NULL THEN false WHEN t IS NULL THEN p = '' ELSE starts_with(tv_fold(t), tv_fold(p)) END
$f$;
CREATE OR REPLACE FUNCTION tv_int(t text) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
  SELECT COALESCE(substring(t from '^\s*([-+]?[0-9]{1,18})')::bigint, 0)
$f$;
)")
        .arg(lower)
        .toUtf8();
}

// Each workstation's own marks (TableDef::marks), under the name the connection gives in the
// setting tv.workstation: the mark of row k of a table's field, or '' when it has none.
const QByteArray kMarksSql = R"(
CREATE TABLE IF NOT EXISTS tv_marks (workstation text NOT NULL, tbl text NOT NULL, fld text NOT NULL,
  k bigint NOT NULL, value text, PRIMARY KEY (workstation, tbl, fld, k));
CREATE OR REPLACE FUNCTION tv_mark(text, text, bigint) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
  SELECT COALESCE((SELECT value FROM tv_marks WHERE workstation = current_setting('tv.workstation', true)
    AND tbl = $1 AND fld = $2 AND k = $3), '')
$f$;
)";

QString literal(const QString& name) { return QLatin1Char('\'') + name.toLower() + QLatin1Char('\''); }

} // namespace

QString PostgresEngine::translate(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            const QString quoted = sql.mid(i, stop - i);
            out += c == QLatin1Char('"') ? quoted.toLower() : quoted;
            i = stop - 1; // a doubled quote inside is read as two quoted pieces in a row
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < sql.size() && sql[j].isDigit())
                ++j;
            const int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ++next;
            next = qMax(next, number);
            out += QLatin1Char('$') + QString::number(number);
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

bool hasSchema(PGconn* conn, const QString& schema) {
    const QByteArray name = schema.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_namespace WHERE nspname = $1", 1, nullptr, values,
                               nullptr, nullptr, 0);
    const bool exists = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    PQclear(r);
    return exists;
}

// A role that may only read cannot work with the program, which writes the workstation's
// choice at every start: it is told so now, not by the first write that fails.
void checkRights(PGconn* conn, const QString& schema, const QString& storeName) {
    const QByteArray name = schema.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(
        conn,
        "SELECT current_user, has_schema_privilege($1, 'USAGE'), "
        "current_setting('transaction_read_only') = 'on' OR EXISTS (SELECT 1 FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind IN ('r', 'p') "
        "AND NOT (has_table_privilege(c.oid, 'INSERT') AND has_table_privilege(c.oid, 'UPDATE') "
        "AND has_table_privilege(c.oid, 'DELETE')))",
        1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        fail(conn, r);
    const QString role = QString::fromUtf8(PQgetvalue(r, 0, 0));
    const bool usable = PQgetvalue(r, 0, 1)[0] == 't';
    const bool readOnly = PQgetvalue(r, 0, 2)[0] == 't';
    PQclear(r);
    if (!usable)
        throw StoreError(
            QStringLiteral("Die Anmelderolle „%1“ darf die Datenbank „%2“ auf dem Datenbankserver "
                           "nicht benutzen. Lassen Sie der Rolle dort die Rechte an den Daten "
                           "der Installation geben.\rSchema: %3")
                .arg(role, storeName, schema));
    if (readOnly)
        throw StoreError(
            QStringLiteral("Die Anmelderolle „%1“ darf die Datenbank „%2“ nur lesen. Das Programm "
                           "muss schreiben können, schon beim Start. Melden Sie sich mit einer "
                           "Rolle an, die schreiben darf, oder lassen Sie der Rolle auf dem "
                           "Datenbankserver das Recht zum Schreiben geben.\rSchema: %3")
                .arg(role, storeName, schema));
}

std::unique_ptr<PostgresEngine> PostgresEngine::open(const QString& conninfo, const QString& schema,
                                                     const QString& storeName, const QString& workstation) {
    PGconn* conn = connect(conninfo);
    std::unique_ptr<PostgresEngine> engine(new PostgresEngine(conn, schema));
    if (!hasSchema(conn, schema))
        throw StoreError(
            QStringLiteral("Die Datenbank „%1“ wurde nicht gefunden.\rSchema: %2").arg(storeName, schema));
    engine->execute("SET search_path TO " + quoteIdent(schema).toUtf8());
    checkRights(conn, schema, storeName);
    engine->execute("LISTEN " + QByteArray(kChannel));
    const QByteArray name = workstation.toUtf8();
    const char* values[] = {name.constData()};
    PQclear(PQexecParams(conn, "SELECT set_config('tv.workstation', $1, false)", 1, nullptr, values, nullptr,
                         nullptr, 0));
    // A schema made before the workstations kept their marks apart gets the table now.
    PGresult* r = PQexec(conn, "SELECT to_regclass('tv_marks') IS NULL");
    const bool withoutMarks = PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    if (withoutMarks)
        engine->execute(kMarksSql);
    return engine;
}

void PostgresEngine::createSchema(const QString& conninfo, const QString& schema) {
    PGconn* conn = connect(conninfo);
    try {
        run(conn, "BEGIN");
        run(conn, "CREATE SCHEMA IF NOT EXISTS " + quoteIdent(schema).toUtf8());
        run(conn, "SET LOCAL search_path TO " + quoteIdent(schema).toUtf8());
        PGresult* r = PQexec(conn, "SELECT 1 FROM pg_collation WHERE collname = 'und-x-icu'");
        const bool icu = PQntuples(r) > 0;
        PQclear(r);
        run(conn, functionsSql(icu));
        run(conn, kMarksSql);
        run(conn, "COMMIT");
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    PQfinish(conn);
}

bool PostgresEngine::schemaExists(const QString& conninfo, const QString& schema) {
    PGconn* conn = connect(conninfo);
    const bool exists = hasSchema(conn, schema);
    PQfinish(conn);
    return exists;
}

void PostgresEngine::dropSchema(const QString& conninfo, const QString& schema) {
    PGconn* conn = connect(conninfo);
    try {
        run(conn, "DROP SCHEMA IF EXISTS " + quoteIdent(schema).toUtf8() + " CASCADE");
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    PQfinish(conn);
}

QString PostgresEngine::serverName(const QString& conninfo) {
    PGconn* conn = connect(conninfo);
    const int version = PQserverVersion(conn);
    PQfinish(conn);
    return QStringLiteral("PostgreSQL %1.%2").arg(version / 10000).arg(version % 10000);
}

PostgresEngine::~PostgresEngine() { PQfinish(m_conn); }

void PostgresEngine::execute(const QByteArray& sql) { run(m_conn, sql); }

std::unique_ptr<EngineStatement> PostgresEngine::prepare(const QString& sql) { return prepared(sql, false); }

std::unique_ptr<EngineStatement> PostgresEngine::prepareCursor(const QString& sql) {
    return prepared(sql, true);
}

// The statement is prepared also when it is read through a cursor: the server says which of
// its values are numbers.
std::unique_ptr<EngineStatement> PostgresEngine::prepared(const QString& sql, bool cursor) {
    const QString translated = translate(sql);
    const QByteArray name = "tv" + QByteArray::number(++m_statements);
    PGresult* r = PQprepare(m_conn, name.constData(), translated.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        fail(m_conn, r);
    }
    PQclear(r);
    // The types the server gave the values: 20, 21, 23 are bigint, smallint and integer.
    r = PQdescribePrepared(m_conn, name.constData());
    std::vector<bool> numberParams(PQnparams(r));
    for (int i = 0; i < int(numberParams.size()); ++i) {
        const Oid type = PQparamtype(r, i);
        numberParams[i] = type == 20 || type == 21 || type == 23;
    }
    PQclear(r);
    return std::make_unique<PostgresStatement>(*this, m_conn, name, sql, std::move(numberParams),
                                               cursor ? translated.toUtf8() : QByteArray());
}

namespace {

// COPY ... FROM STDIN in its text format: one line per row, the columns separated by tabs, with
// backslash, tab, line feed and carriage return escaped. Sent in pieces of about 64 KiB.
class CopyStream : public RowStream {
public:
    CopyStream(PostgresEngine& engine, PGconn* conn, QString table)
        : m_engine(engine), m_conn(conn), m_table(std::move(table)) {}
    ~CopyStream() override {
        if (m_done)
            return;
        // Given up half way: the server throws away what the COPY took.
        PQputCopyEnd(m_conn, "abgebrochen");
        while (PGresult* r = PQgetResult(m_conn))
            PQclear(r);
    }

    void add(const std::vector<QByteArray>& utf8) override {
        for (size_t c = 0; c < utf8.size(); ++c) {
            if (c > 0)
                m_buffer += '\t';
            for (char ch : utf8[c]) {
                switch (ch) {
                case '\\': m_buffer += "\\\\"; break;
                case '\t': m_buffer += "\\t"; break;
                case '\n': m_buffer += "\\n"; break;
                case '\r': m_buffer += "\\r"; break;
                default: m_buffer += ch;
                }
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() >= 65536)
            flush();
    }

    void finish() override {
        flush();
        m_done = true;
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            fail(m_conn, nullptr);
        PGresult* r = PQgetResult(m_conn);
        while (PGresult* rest = PQgetResult(m_conn)) // the connection is free again only after these
            PQclear(rest);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            fail(m_conn, r);
        PQclear(r);
        m_engine.wrote(m_table);
    }

private:
    void flush() {
        if (!m_buffer.isEmpty() && PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1)
            fail(m_conn, nullptr);
        m_buffer.clear();
    }

    PostgresEngine& m_engine;
    PGconn* m_conn;
    QString m_table;
    QByteArray m_buffer;
    bool m_done = false;
};

} // namespace

std::unique_ptr<RowStream> PostgresEngine::openRowStream(const QString& sqlTable,
                                                         const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdent(c.toLower());
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                               .arg(quoteIdent(sqlTable.toLower()), quoted.join(QLatin1Char(',')))
                               .toUtf8();
    PGresult* r = PQexec(m_conn, sql.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        fail(m_conn, r);
    }
    PQclear(r);
    return std::make_unique<CopyStream>(*this, m_conn, sqlTable.toLower());
}

bool PostgresEngine::tableExists(const QString& sqlTable) {
    auto st = prepare(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE c.relname = lower(?) AND c.relkind IN ('r', 'p') AND "
                                     "(n.nspname = current_schema() OR n.oid = pg_my_temp_schema())"));
    st->bind(1, sqlTable);
    return st->step();
}

QVector<ColumnInfo> PostgresEngine::columns(const QString& sqlTable) {
    auto st = prepare(QStringLiteral(
        "SELECT a.attname, (a.atttypid = 'bytea'::regtype)::int, COALESCE(a.attnum = ANY(i.indkey), "
        "false)::int "
        "FROM pg_attribute a LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
        "WHERE a.attrelid = to_regclass(quote_ident(lower(?))) "
        "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
    st->bind(1, sqlTable);
    QVector<ColumnInfo> out;
    while (st->step())
        out.append({st->text(0), st->integer(1) == 1, st->integer(2) == 1});
    return out;
}

QString PostgresEngine::keyType() const {
    return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

// ucs_basic: compared by the characters' codes, as SQLite compares texts, so that a plain
// ORDER BY gives the same order on both engines whatever the server's locale. (Its other name
// "C" is quoted, and quoted names are folded to lower case on the way to the server.)
QString PostgresEngine::textType() const {
    return QStringLiteral("TEXT COLLATE ucs_basic NOT NULL DEFAULT ''");
}
QString PostgresEngine::blobType() const { return QStringLiteral("BYTEA"); }
// A temporary table lives in the connection's own schema, which the server searches first: the
// jobs' scratch tables of two workstations never meet, under the same name.
QString PostgresEngine::ownTableKeyword() const { return QStringLiteral("TEMP TABLE"); }
QString PostgresEngine::german(const QString& expression) const {
    return QStringLiteral("tv_fold(%1) COLLATE ucs_basic").arg(expression);
}

// A key given explicitly (a restore writes the keys of the backup) does not move the identity's
// sequence on PostgreSQL, which would then hand the same key out again; a trigger moves it past
// the highest key after every INSERT. SQLite's AUTOINCREMENT does this by itself.
void PostgresEngine::afterCreateTable(const QString& sqlTable, const QString& keyColumn) {
    const QString table = sqlTable.toLower();
    const QString key = keyColumn.toLower();
    const QString function = quoteIdent(QStringLiteral("tv_keep_key_") + table);
    const QString seq =
        QStringLiteral("pg_get_serial_sequence(%1, '%2')")
            .arg(QStringLiteral("quote_ident(current_schema()) || '.' || '%1'").arg(table), key);
    execute(QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                "DECLARE top bigint; seq regclass := %4::regclass; "
                "BEGIN SELECT max(%2) INTO top FROM %3; "
                "IF top > COALESCE(pg_sequence_last_value(seq), 0) THEN PERFORM setval(seq, top); END IF; "
                "RETURN NULL; END $f$")
                .arg(function, quoteIdent(key), quoteIdent(table), seq)
                .toUtf8());
    execute(QStringLiteral(
                "CREATE TRIGGER tv_keep_key AFTER INSERT ON %1 FOR EACH STATEMENT EXECUTE FUNCTION %2()")
                .arg(quoteIdent(table), function)
                .toUtf8());
}

void PostgresEngine::begin() {
    execute("BEGIN");
    m_inTransaction = true;
    ++m_transactionNumber;
    m_written.clear();
}

void PostgresEngine::commit() {
    // Told inside the transaction: the server delivers the notices with the commit, or not at all.
    tell(m_written);
    execute("COMMIT");
    m_inTransaction = false;
    m_written.clear();
}

void PostgresEngine::rollback() noexcept {
    PQclear(PQexec(m_conn, "ROLLBACK"));
    m_inTransaction = false;
    m_written.clear();
}

void PostgresEngine::wrote(const QString& sqlTable) {
    if (onWrite)
        onWrite(sqlTable);
    if (!m_inTransaction)
        tell({sqlTable});
    else if (!m_written.contains(sqlTable))
        m_written << sqlTable;
}

// One notice per table on the channel every connection listens on: "schema.table", or
// "schema." when the table is not known.
void PostgresEngine::tell(const QStringList& tables) {
    for (const QString& table : tables) {
        const QByteArray payload = (m_schema + QLatin1Char('.') + table).toUtf8();
        const char* values[] = {payload.constData()};
        PQclear(PQexecParams(m_conn, "SELECT pg_notify('" + QByteArray(kChannel) + "', $1)", 1, nullptr,
                             values, nullptr, nullptr, 0));
    }
}

void PostgresEngine::receiveChanges() {
    if (!PQconsumeInput(m_conn))
        return;
    const QString prefix = m_schema + QLatin1Char('.');
    const int self = PQbackendPID(m_conn);
    while (PGnotify* n = PQnotifies(m_conn)) {
        const QString payload = QString::fromUtf8(n->extra);
        if (n->be_pid != self && payload.startsWith(prefix) && onWrite)
            onWrite(payload.mid(prefix.size()));
        PQfreemem(n);
    }
}

QString PostgresEngine::markOf(const QString& sqlTable, const QString& field, const QString& key) const {
    return QStringLiteral("tv_mark(%1, %2, %3)").arg(literal(sqlTable), literal(field), key);
}

QString PostgresEngine::startMarks(const QString& sqlTable, const QString& field, const QString& key) const {
    return QStringLiteral(
               "INSERT INTO tv_marks (workstation, tbl, fld, k, value) "
               "SELECT current_setting('tv.workstation', true), %1, %2, %3, %4 FROM %5 "
               "WHERE COALESCE(%4, '') <> '' AND NOT EXISTS (SELECT 1 FROM tv_marks "
               "WHERE workstation = current_setting('tv.workstation', true) AND tbl = %1 AND fld = %2) "
               "ON CONFLICT DO NOTHING")
        .arg(literal(sqlTable), literal(field), key, quoteIdent(field), quoteIdent(sqlTable));
}

QString PostgresEngine::writeMarks(const QString& sqlTable, const QString& field, const QString& key,
                                   const QString& condition) const {
    return QStringLiteral(
               "INSERT INTO tv_marks (workstation, tbl, fld, k, value) "
               "SELECT current_setting('tv.workstation', true), %1, %2, %3, CAST(? AS TEXT) FROM %4 "
               "WHERE %5 ON CONFLICT (workstation, tbl, fld, k) DO UPDATE SET value = excluded.value")
        .arg(literal(sqlTable), literal(field), key, quoteIdent(sqlTable), condition);
}

QString PostgresEngine::keepLastChoice(const QString& sqlTable, const QString& field,
                                       const QString& key) const {
    return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS DISTINCT FROM %3")
        .arg(quoteIdent(sqlTable), quoteIdent(field), markOf(sqlTable, field, key));
}

} // namespace tv

namespace tv {

namespace {

// The lock every move onto a database takes for its renames: two moves never put their
// stores in place at once.
constexpr const char* kMoveLock = "SELECT pg_advisory_xact_lock(7476766)";

} // namespace

PostgresStaging::PostgresStaging(const QString& conninfo) : m_conn(connect(conninfo)) {
    dropSchemas("nspname LIKE 'tv\\_stage\\_%' AND substring(nspname from '^tv_stage_([0-9]+)_')::bigint "
                "NOT IN (SELECT pid FROM pg_stat_activity)");
}

PostgresStaging::~PostgresStaging() {
    dropSchemas("nspname LIKE '" + prefix().toUtf8() + "\\_%'");
    PQfinish(m_conn);
}

QString PostgresStaging::prefix() const { return QStringLiteral("tv_stage_%1").arg(PQbackendPID(m_conn)); }

// Each on its own: a schema another move removes meanwhile, or one the role may not remove,
// stays the next move's to try.
void PostgresStaging::dropSchemas(const QByteArray& whereName) noexcept {
    PGresult* r = PQexec(m_conn, "SELECT quote_ident(nspname) FROM pg_namespace WHERE " + whereName);
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
        PQclear(PQexec(m_conn, QByteArray("DROP SCHEMA IF EXISTS ") + PQgetvalue(r, i, 0) + " CASCADE"));
    PQclear(r);
}

QList<int> PostgresStaging::publish(const QList<QPair<QString, QString>>& renames, bool allOrNothing) {
    QList<int> there;
    try {
        run(m_conn, "BEGIN");
        run(m_conn, kMoveLock);
        for (int i = 0; i < renames.size(); ++i)
            if (hasSchema(m_conn, renames[i].second))
                there << i;
        if (!allOrNothing || there.isEmpty())
            for (int i = 0; i < renames.size(); ++i)
                if (!there.contains(i))
                    run(m_conn, "ALTER SCHEMA " + quoteIdent(renames[i].first).toUtf8() + " RENAME TO " +
                                    quoteIdent(renames[i].second).toUtf8());
        run(m_conn, "COMMIT");
    } catch (...) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
    return there;
}

} // namespace tv
