#include "store/store.h"

#include "files/error.h"
#include "files/output_file.h"
#include "store/collation.h"
#include "store/sql.h"
#include "store/table.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

namespace tv {

namespace {

// SQLite's own texts are English ("database is locked", "disk I/O error"): what the user sees
// is German and says what to do; only errors that no user can cause keep SQLite's detail.
QString lastError(sqlite3* db) {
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
    default: return QStringLiteral("interner Fehler (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace

// ---------------------------------------------------------------- Statement

Statement::~Statement() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement& Statement::bind(int index, const QVariant& value) {
    int rc;
    if (value.isNull() && value.typeId() != QMetaType::QString) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.typeId() == QMetaType::QByteArray) {
        QByteArray b = value.toByteArray();
        rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
    } else {
        QByteArray u = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("Datenbankfehler: %1").arg(lastError(m_db)));
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    QString msg = lastError(m_db);
    sqlite3_reset(m_stmt);
    throw StoreError(QStringLiteral("Datenbankfehler: %1").arg(msg));
}

void Statement::run() {
    while (step()) {}
    sqlite3_reset(m_stmt); // ready to be bound and run again
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::text(int column) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray Statement::blob(int column) const {
    auto p = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// ---------------------------------------------------------------- Store

Store::Store(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {
    m_connection = m_name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Store::~Store() {
    deactivate();
    for (Table* t : std::as_const(m_tables))
        t->detachFromStore();
}

QString Store::databaseFile() const { return QDir(m_path).filePath(QString::fromLatin1(kFileName)); }

void Store::setPath(const QString& dir) {
    deactivate();
    m_path = dir;
}

void Store::activate() {
    if (m_db)
        return;
    const QString file = databaseFile();
    if (m_path.isEmpty() || !QFileInfo::exists(file))
        throw StoreError(QStringLiteral("Die Datenbank „%1“ wurde nicht gefunden.\r"
                                        "Verzeichnis: %2")
                             .arg(m_name, QDir::toNativeSeparators(m_path)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        throw StoreError(
            QStringLiteral("Die Datenbank „%1“ kann nicht geöffnet werden. Prüfen Sie, ob Sie die "
                           "Datei lesen und beschreiben dürfen und ob der Datenträger erreichbar "
                           "ist.")
                .arg(QDir::toNativeSeparators(file)));
    }
    // Qt SQL only opens the file; every statement, the German collation and the change hook run
    // on the driver's own handle through the SQLite C API, which offers what Qt SQL does not
    // (persistent prepared statements, collations, the update hook). That is sound only because
    // Debian's QSQLITE driver is built against the system's libsqlite3, the library this program
    // links: a driver with SQLite compiled in would hand out a handle of another copy of SQLite,
    // whose structures the system library must not touch.
    QVariant v = db.driver()->handle();
    m_db = *static_cast<sqlite3* const*>(v.constData());
    registerGermanCollation(m_db);
    sqlite3_update_hook(
        m_db,
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            static_cast<Store*>(self)->touch(QString::fromUtf8(table));
        },
        this);
    // Write-ahead log: every commit reaches the disk with one sync, and a reader never
    // sees half of a write.
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    touchAll();
}

void Store::deactivate() {
    if (!m_db)
        return;
    for (Table* t : std::as_const(m_tables))
        t->close();
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
    sqlite3_update_hook(m_db, nullptr, nullptr);
    m_db = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_transactionDepth = 0;
    emit deactivated();
}

void Store::createAt(const QString& dir) {
    if (!QDir().mkpath(dir))
        throw StoreError(directoryNotMadeText(dir));
    const QString file = QDir(dir).filePath(QString::fromLatin1(kFileName));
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

sqlite3* Store::handle() {
    if (!m_db)
        throw StoreError(QStringLiteral("Die Datenbank „%1“ ist nicht geöffnet.").arg(m_name));
    return m_db;
}

void Store::throwError(const QString& what) {
    throw StoreError(QStringLiteral("%1: %2").arg(what, lastError(m_db)));
}

Statement Store::prepare(const QString& sql) {
    sqlite3* db = handle();
    sqlite3_stmt* stmt = m_cache.value(sql);
    if (!stmt) {
        QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throwError(QStringLiteral("Datenbankfehler"));
        m_cache.insert(sql, stmt);
    }
    return Statement(db, stmt);
}

int Store::exec(const QString& sql, const QVariantList& binds) {
    Statement st = prepare(sql);
    st.bindAll(binds);
    st.run();
    touchAll();
    return sqlite3_changes(m_db);
}

bool Store::tableExists(const QString& fileName) {
    Statement st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
    st.bind(1, sqlTableName(fileName));
    return st.step();
}

void Store::createTable(const TableDef& def, bool withIndexes) {
    const QString name = sqlTableName(def.fileName);
    QStringList cols;
    bool hasKey = false;
    for (const FieldDef& f : def.fields) {
        switch (f.kind) {
        case FieldKind::AutoInc:
            cols << quoteIdent(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            hasKey = true;
            break;
        case FieldKind::Picture: cols << quoteIdent(f.name) + QStringLiteral(" BLOB"); break;
        case FieldKind::Text: cols << quoteIdent(f.name) + QStringLiteral(" TEXT NOT NULL DEFAULT ''"); break;
        }
    }
    // Tables without a key of their own get a hidden one, so remembered rows are never
    // confused with rows appended later.
    if (!hasKey)
        cols.prepend(QStringLiteral("tv_rowid INTEGER PRIMARY KEY AUTOINCREMENT"));
    Transaction tx(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(name), cols.join(QLatin1String(", "))));
    if (withIndexes)
        createIndexes(def);
    tx.commit();
    touch(name);
}

void Store::addMissingFields(const TableDef& def) {
    const QString name = sqlTableName(def.fileName);
    QSet<QString> present;
    {
        Statement st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        st.bind(1, name);
        while (st.step())
            present.insert(st.text(0).toLower());
    }
    for (const FieldDef& f : def.fields) {
        if (present.contains(f.name.toLower()) || f.kind == FieldKind::AutoInc)
            continue;
        const QString type = f.kind == FieldKind::Picture ? QStringLiteral("BLOB")
                                                          : QStringLiteral("TEXT NOT NULL DEFAULT ''");
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                 .arg(quoteIdent(name), quoteIdent(f.name), type));
    }
}

void Store::createIndexes(const TableDef& def) {
    const QString name = sqlTableName(def.fileName);
    Transaction tx(*this);
    for (const IndexDef& idx : def.indexes) {
        QStringList f;
        for (const QString& field : idx.fields)
            f << quoteIdent(field) +
                     (idx.caseInsensitive ? QStringLiteral(" COLLATE ") + kGermanCollation : QString());
        exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(quoteIdent(name + QLatin1Char('_') + idx.name), quoteIdent(name),
                      f.join(QLatin1String(", "))));
    }
    int n = 0;
    for (const QStringList& fields : def.lookups) {
        QStringList f;
        for (const QString& field : fields)
            f << quoteIdent(field);
        exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                 .arg(quoteIdent(name + QStringLiteral("_lookup") + QString::number(++n)), quoteIdent(name),
                      f.join(QLatin1String(", "))));
    }
    tx.commit();
}

void Store::dropTable(const QString& fileName) {
    const QString name = sqlTableName(fileName);
    for (Table* t : std::as_const(m_tables))
        if (t->sqlName() == name)
            t->close();
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(name)));
    touch(name);
}

void Store::registerTable(Table* t) { m_tables << t; }
void Store::unregisterTable(Table* t) { m_tables.removeAll(t); }

Store::WideCache::WideCache(Store& store) : m_store(store) {
    Statement st = store.prepare(QStringLiteral("PRAGMA cache_size"));
    m_before = st.step() ? st.integer(0) : -2000;
    store.exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

Store::WideCache::~WideCache() {
    try {
        m_store.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_before));
    } catch (const std::exception&) {
        // the store was closed meanwhile; the next connection starts with the default
    }
}

Store::Transaction::Transaction(Store& store) : m_store(store) {
    if (m_store.m_transactionDepth++ == 0)
        m_store.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Store::Transaction::~Transaction() {
    if (m_done)
        return;
    if (--m_store.m_transactionDepth == 0 && m_store.m_db) {
        sqlite3_exec(m_store.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_store.touchAll();
    }
}

void Store::Transaction::commit() {
    m_done = true;
    if (--m_store.m_transactionDepth == 0)
        m_store.exec(QStringLiteral("COMMIT"));
}

} // namespace tv

namespace tv {

// ---------------------------------------------------------------- BulkInsert

namespace {

QString insertSql(const QString& fileName, const QStringList& fields) {
    QStringList columns;
    for (const QString& f : fields)
        columns << quoteIdent(f);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
        .arg(quoteIdent(sqlTableName(fileName)), columns.join(QLatin1Char(',')),
             QStringLiteral(",?").repeated(fields.size() - 1));
}

} // namespace

BulkInsert::BulkInsert(Store& store, const QString& fileName, const QStringList& fields)
    : m_store(store), m_insert(store.prepare(insertSql(fileName, fields))), m_utf8(fields.size()) {}

void BulkInsert::setText(int column, const QString& text) {
    QByteArray& buffer = m_utf8[column];
    buffer = text.toUtf8();
    if (sqlite3_bind_text(m_insert.handle(), column + 1, buffer.constData(), int(buffer.size()),
                          SQLITE_STATIC) != SQLITE_OK)
        throw StoreError(QStringLiteral("Datenbankfehler: %1").arg(lastError(m_store.handle())));
}

qint64 BulkInsert::add() {
    m_insert.run();
    return sqlite3_last_insert_rowid(m_store.handle());
}

} // namespace tv
