/*
 * Runs the Engine over one SQLite file. open reaches the file through a uniquely named Qt SQL
 * QSQLITE connection, then takes the driver's raw sqlite3 handle and runs every statement, the
 * German collation and the update hook on it through the C API. SqliteStatement wraps one prepared
 * statement, binds by QVariant type and turns SQLite errors into StoreError with German texts from
 * lastError. The destructor removes the hook before it closes and removes the Qt connection.
 * widenCache saves the cache size that narrowCache later restores.
 */
#include "store/sqlite_engine.h"

#include "files/error.h"
#include "files/output_file.h"
#include "store/collation.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <sqlite3.h>

namespace tv {

namespace {

// SQLite's own texts are English ("database is locked", "disk I/O error"): what the user sees
// is German and says what to do; only errors that no user can cause keep SQLite's detail.
QString lastError(sqlite3* db) {
    // Reads the result of the most recent failing call on this handle, so it has to run before any
    // other call on db.
    switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral(
            "Ein anderes Programm oder Fenster schreibt gerade in die Datenbank. Versuchen Sie "
            "es in einem Augenblick erneut.");
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll. Schaffen Sie Platz und versuchen Sie es erneut.");
    case SQLITE_IOERR:
        return QStringLiteral(
            "Lese- oder Schreibfehler auf dem Datenträger. Prüfen Sie, ob er erreichbar und "
            "nicht voll ist, und versuchen Sie es erneut.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral(
            "Die Datenbankdatei ist beschädigt. Stellen Sie die letzte Sicherung wieder her.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Die Datenbank darf nicht beschrieben werden. Prüfen Sie die Schreibrechte im "
                              "Datenverzeichnis.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden. Prüfen Sie, ob das "
                              "Datenverzeichnis erreichbar ist.");
    case SQLITE_NOMEM:
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und "
                              "versuchen Sie es erneut.");
    case SQLITE_TOOBIG: return QStringLiteral("Ein Wert ist zu groß für die Datenbank.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral(
            "Der Datensatz verletzt eine Regel der Tabelle (ein Schlüssel ist schon vergeben).");
    // Only here does SQLite's own English message reach the user, wrapped in the German text.
    default: return QStringLiteral("interner Fehler (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

[[noreturn]] void fail(sqlite3* db) {
    throw StoreError(QStringLiteral("Datenbankfehler: %1").arg(lastError(db)));
}

class SqliteStatement : public EngineStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    // Only an Int or LongLong binds as an integer. A null QString still takes the text branch, not
    // NULL, matching text columns that are NOT NULL DEFAULT ''. Any other type goes through
    // toString, so 2.5 binds as '2.5' and true as 'true'. SQLITE_TRANSIENT makes SQLite copy b and
    // u, which die when this method returns.
    void bind(int index, const QVariant& value) override {
        int rc;
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        } else {
            const QByteArray u = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            fail(m_db);
    }

    // SQLITE_STATIC makes SQLite keep the caller's pointer without copying, so utf8 must stay
    // alive and unchanged until the statement is reset or rebound. The size is cut to int.
    void bindBuffer(int index, const QByteArray& utf8) override {
        if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
            fail(m_db);
    }

    // m_changes is taken from sqlite3_changes only when the statement finishes and keeps its old
    // value while rows are still coming.
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes(m_db);
            return false;
        }
        // The message is read before the reset, so the reset cannot change the handle's error. The
        // reset lets the statement run again after the throw.
        const QString msg = lastError(m_db);
        sqlite3_reset(m_stmt);
        throw StoreError(QStringLiteral("Datenbankfehler: %1").arg(msg));
    }

    void reset() override { sqlite3_reset(m_stmt); }
    void clearBindings() override { sqlite3_clear_bindings(m_stmt); }
    int changes() const override { return m_changes; }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }

    // sqlite3_column_bytes is called after sqlite3_column_text so the length is that of the UTF-8
    // text. A NULL column gives a null QString.
    QString text(int column) const override {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
    }

    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both give an
    // empty QByteArray.
    QByteArray blob(int column) const override {
        auto p = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
    }

    qint64 integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    QString columnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    int m_changes = 0;
};

} // namespace

struct SqliteEngine::Handle {
    QString connection;
    sqlite3* db = nullptr;
};

QString SqliteEngine::fileIn(const QString& dir) {
    return QDir(dir).filePath(QString::fromLatin1(Store::kFileName));
}

// Never creates the file: an empty dir or a missing file throws, and only createAt makes a new
// store.
std::unique_ptr<SqliteEngine> SqliteEngine::open(const QString& dir, const QString& storeName) {
    const QString file = fileIn(dir);
    if (dir.isEmpty() || !QFileInfo::exists(file))
        throw StoreError(QStringLiteral("Die Datenbank „%1“ wurde nicht gefunden.\r"
                                        "Verzeichnis: %2")
                             .arg(storeName, QDir::toNativeSeparators(dir)));
    std::unique_ptr<SqliteEngine> engine(new SqliteEngine);
    engine->m_handle = std::make_unique<Handle>();
    Handle& h = *engine->m_handle;
    // storeName plus a fresh UUID gives each engine its own Qt connection name. addDatabase with a
    // name already in use would replace the other engine's connection.
    h.connection = storeName + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), h.connection);
    db.setDatabaseName(file);
    // A locked database is waited on for up to 3000 ms before SQLITE_BUSY, whose German text is
    // returned by lastError.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        // The local QSqlDatabase is released before removeDatabase so no copy still refers to the
        // connection. Clearing the name makes the destructor of the engine, freed by the throw,
        // return at once.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(h.connection);
        h.connection.clear();
        throw StoreError(
            QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden. Prüfen Sie, ob Sie die "
                           "Datei lesen und beschreiben dürfen und ob der Datenträger erreichbar "
                           "ist.")
                .arg(QDir::toNativeSeparators(file)));
    }
    // Qt SQL only opens the file; every statement, the German collation and the change hook run
    // on the driver's own handle through the SQLite C API, which offers what Qt SQL does not
    // (persistent prepared statements, collations, the update hook). That is sound only because
    // the QSQLITE driver is built against the same libsqlite3 this program links (Debian's, and
    // on Windows the one DLL both are built with): a driver with SQLite compiled in would hand
    // out a handle of another copy of SQLite, whose structures this library must not touch.
    const QVariant v = db.driver()->handle();
    // For QSQLITE the handle variant holds a sqlite3* and is read out of its storage directly.
    h.db = *static_cast<sqlite3* const*>(v.constData());
    registerGermanCollation(h.db);
    // SQLite calls the hook for each row inserted, updated or deleted in a rowid table, so
    // onWrite, when set, gets the table name once per row. The engine pointer passed as context is
    // why the destructor removes the hook first.
    sqlite3_update_hook(
        h.db,
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            auto engine = static_cast<SqliteEngine*>(self);
            if (engine->onWrite)
                engine->onWrite(QString::fromUtf8(table));
        },
        engine.get());
    // Write-ahead log: every commit reaches the disk with one sync, and a reader never
    // sees half of a write.
    engine->execute("PRAGMA journal_mode = WAL");
    engine->execute("PRAGMA synchronous = FULL");
    return engine;
}

// An engine whose open failed has no connection name left and owns nothing to release.
SqliteEngine::~SqliteEngine() {
    if (!m_handle || m_handle->connection.isEmpty())
        return;
    // Cleared before closing, so a write during shutdown cannot call into an engine being
    // destroyed.
    if (m_handle->db)
        sqlite3_update_hook(m_handle->db, nullptr, nullptr);
    {
        // The inner block ends this QSqlDatabase before removeDatabase, which otherwise finds the
        // connection still in use. Passing false looks the connection up without opening it.
        QSqlDatabase db = QSqlDatabase::database(m_handle->connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_handle->connection);
}

// Makes the directory if needed and leaves an existing file untouched. Otherwise it creates the
// file and sets user_version to 1. sqlite3_close runs on every path, because a failed open can
// still return a handle, and closing a null handle does nothing.
void SqliteEngine::createAt(const QString& dir) {
    if (!QDir().mkpath(dir))
        throw StoreError(directoryNotMadeText(dir));
    const QString file = fileIn(dir);
    if (QFileInfo::exists(file))
        return;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("Die Datenbank „%1“ kann nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(file)));
}

// sqlite3_exec runs every ';'-separated statement in sql and stops at the first error, which fail
// turns into a StoreError.
void SqliteEngine::execute(const char* sql) {
    if (sqlite3_exec(m_handle->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(m_handle->db);
}

// SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused. The statement
// finalizes itself but keeps the raw db pointer, so it must not outlive the engine.
std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v3(m_handle->db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        fail(m_handle->db);
    return std::make_unique<SqliteStatement>(m_handle->db, stmt);
}

bool SqliteEngine::tableExists(const QString& sqlTable) {
    // sqlite_master compares names by case, which is why table names are passed in lower case (see
    // sqlTableName). Views do not count.
    auto st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
    st->bind(1, sqlTable);
    return st->step();
}

// A column counts as a blob only when its declared type is exactly BLOB, in any case. pk is the
// position in the primary key, so with a key of two columns only the first is flagged.
QVector<ColumnInfo> SqliteEngine::columns(const QString& sqlTable) {
    auto st = prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    st->bind(1, sqlTable);
    QVector<ColumnInfo> out;
    while (st->step())
        out.append({st->text(0), st->text(1).compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0,
                    st->integer(2) == 1});
    return out;
}

// AUTOINCREMENT never hands out a key again, not even the key of the last row deleted.
QString SqliteEngine::keyType() const { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
QString SqliteEngine::textType() const { return QStringLiteral("TEXT NOT NULL DEFAULT ''"); }
QString SqliteEngine::blobType() const { return QStringLiteral("BLOB"); }
// Appends the collation clause, so "nachname" becomes "nachname COLLATE " followed by
// kGermanCollation.
QString SqliteEngine::german(const QString& expression) const {
    return expression + QStringLiteral(" COLLATE ") + QLatin1String(kGermanCollation);
}

// IMMEDIATE takes the write lock at once, so a busy database fails at begin, after the busy
// timeout, and not at a write halfway through the transaction.
void SqliteEngine::begin() { execute("BEGIN IMMEDIATE"); }
void SqliteEngine::commit() { execute("COMMIT"); }
// The result is ignored so that rollback can run during cleanup; with no transaction open it
// simply has no effect.
void SqliteEngine::rollback() noexcept { sqlite3_exec(m_handle->db, "ROLLBACK", nullptr, nullptr, nullptr); }

void SqliteEngine::widenCache() {
    auto st = prepare(QStringLiteral("PRAGMA cache_size"));
    m_cacheBefore = st->step() ? st->integer(0) : -2000;
    execute("PRAGMA cache_size = -65536");
}

// Restores the saved size and ignores any failure, so it can run in cleanup.
void SqliteEngine::narrowCache() noexcept {
    const QByteArray sql = "PRAGMA cache_size = " + QByteArray::number(m_cacheBefore);
    sqlite3_exec(m_handle->db, sql.constData(), nullptr, nullptr, nullptr);
}

} // namespace tv
