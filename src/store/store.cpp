/*
 * Opens and drives the store of one directory, either an SQLite file or a PostgreSQL schema,
 * depending on the process-wide server settings that useServer sets. Statements come from a
 * per-store cache of engine statements, and each Statement holds a pointer into that cache. A
 * store is used in this order: setPath, then activate, then prepare, exec and the table methods.
 * deactivate closes the registered tables and frees the cache and the engine. Every write calls
 * touch or touchAll, and nested Transactions share one engine transaction through
 * m_transactionDepth. BulkInsert either feeds an engine row stream or re-runs a prepared INSERT
 * over per-column UTF-8 buffers.
 */
#include "store/store.h"

#include "files/error.h"
#include "store/collation.h"
#include "store/sql.h"
#include "store/sqlite_engine.h"
#include "store/table.h"
#ifdef TV_WITH_POSTGRESQL
#include "store/postgres_engine.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace tv {

namespace {

// Settings shared by every Store in the process; an empty conninfo means SQLite files.
struct Server {
    QString conninfo;
    QString root;
    QString workstation;
};

// A function-local static, created on first use, so every caller sees the same settings.
Server& server() {
    static Server s;
    return s;
}

#ifndef TV_WITH_POSTGRESQL
[[noreturn]] void noServerSupport() {
    throw StoreError(QStringLiteral("Dieses Programm wurde ohne die Anbindung an PostgreSQL gebaut."));
}
#endif

} // namespace

// ---------------------------------------------------------------- Statement

Statement::~Statement() {
    // Resets the cached engine statement and clears its bindings, so the next Statement that
    // Store::cached hands out for the same SQL starts fresh; the engine statement stays in the
    // cache.
    if (m_stmt) {
        m_stmt->reset();
        m_stmt->clearBindings();
    }
}

namespace {

// A text holding the character NUL: PostgreSQL cannot store one, and SQLite would keep it where
// other programs reading the data cut the text off. Both engines refuse it alike, before
// anything is written; the message shows where the text begins, so it can be found.
void refuseNul(const QString& text) {
    // The reported position is 1-based: a NUL at index 5 gives "Stelle 6". The shown start is
    // whitespace-simplified and cut to 40 characters plus an ellipsis.
    const qsizetype at = text.indexOf(QChar(0));
    if (at < 0)
        return;
    QString start = text.left(at).simplified();
    if (start.size() > 40)
        start = start.left(40) + QStringLiteral("…");
    throw StoreError(QStringLiteral("Der Text „%1“ enthält an Stelle %2 ein Nullzeichen (NUL), das die "
                                    "Datenbank nicht speichern kann; der Text wurde nicht gespeichert. "
                                    "Entfernen Sie das Zeichen aus der Quelle der Daten.")
                         .arg(start)
                         .arg(at + 1));
}

} // namespace

// Only string values are checked for NUL; values of every other type go to the engine unchanged.
Statement& Statement::bind(int index, const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        refuseNul(value.toString());
    m_stmt->bind(index, value);
    return *this;
}

// SQL parameters count from 1, so values[0] binds to parameter 1.
Statement& Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

// A failing step resets the shared engine statement before the exception is rethrown unchanged, so
// the next user of this cached SQL does not find it halfway through a run.
bool Statement::step() {
    try {
        return m_stmt->step();
    } catch (...) {
        m_stmt->reset();
        throw;
    }
}

// Any result rows are discarded. changes() is read after the reset and gives whatever count the
// engine reports for the last run.
int Statement::run() {
    while (step()) {}
    m_stmt->reset(); // ready to be bound and run again
    return m_stmt->changes();
}

int Statement::columnCount() const { return m_stmt->columnCount(); }
QString Statement::text(int column) const { return m_stmt->text(column); }
QByteArray Statement::blob(int column) const { return m_stmt->blob(column); }
qint64 Statement::integer(int column) const { return m_stmt->integer(column); }
bool Statement::isNull(int column) const { return m_stmt->isNull(column); }
QString Statement::columnName(int column) const { return m_stmt->columnName(column); }

// ---------------------------------------------------------------- Store

Store::Store(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

// deactivate runs first so the tables are closed while the engine still exists; afterwards they
// are only told the store is gone, not deleted.
Store::~Store() {
    deactivate();
    for (Table* t : std::as_const(m_tables))
        t->detachFromStore();
}

// Gives the SQLite file's path even while a server is in use.
QString Store::databaseFile() const { return SqliteEngine::fileIn(m_path); }

// Without PostgreSQL support, a non-empty conninfo throws before the settings change. An empty one
// switches back to files. Only later activate calls read these settings.
void Store::useServer(const QString& conninfo, const QString& dataRoot) {
#ifndef TV_WITH_POSTGRESQL
    if (!conninfo.isEmpty())
        noServerSupport();
#endif
    server().conninfo = conninfo;
    server().root = dataRoot;
}

void Store::setWorkstation(const QString& name) { server().workstation = name; }
QString Store::workstation() { return server().workstation; }

bool Store::onServer() { return !server().conninfo.isEmpty(); }
QString Store::serverConnection() { return server().conninfo; }

// In a build without PostgreSQL this always throws.
QString Store::checkServer(const QString& conninfo) {
#ifdef TV_WITH_POSTGRESQL
    return PostgresEngine::serverName(conninfo);
#else
    Q_UNUSED(conninfo)
    noServerSupport();
#endif
}

// Example: with root "/data", the dir "/data/Kunden 2/Ä" becomes "kunden 2/ä", then "kunden_2__",
// because space, slash and non-ASCII letters turn into '_'. The root itself ("/data") keeps its
// whole path and gives "data". Leading underscores are dropped, the result is capped at 63
// characters, and an empty result becomes "tessavon".
QString Store::schemaFor(const QString& dir) {
    const QString root = QDir::cleanPath(server().root);
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(dir));
    if (!root.isEmpty() && path.startsWith(root + QLatin1Char('/')))
        path = path.mid(root.size() + 1);
    QString schema;
    for (const QChar c : path.toLower())
        schema += (c.isLetterOrNumber() && c.unicode() < 0x80) ? c : QLatin1Char('_');
    while (schema.startsWith(QLatin1Char('_')))
        schema.remove(0, 1);
    return schema.isEmpty() ? QStringLiteral("tessavon") : schema.left(63);
}

// Closes any open engine; the next activate opens the store at the new directory.
void Store::setPath(const QString& dir) {
    deactivate();
    m_path = dir;
}

// Does nothing when an engine is already open. The engine's write callback passes an empty table
// name when it cannot name the table, which marks every table as changed.
void Store::activate() {
    if (m_engine)
        return;
    if (onServer()) {
#ifdef TV_WITH_POSTGRESQL
        m_engine = PostgresEngine::open(server().conninfo, schemaFor(m_path), m_name, server().workstation);
#else
        noServerSupport();
#endif
    } else {
        m_engine = SqliteEngine::open(m_path, m_name);
    }
    m_engine->onWrite = [this](const QString& table) {
        if (table.isEmpty())
            touchAll();
        else
            touch(table);
    };
    touchAll();
}

// Tables are closed before the statement cache and the engine are freed. The depth is reset so the
// next engine starts outside a transaction.
void Store::deactivate() {
    if (!m_engine)
        return;
    for (Table* t : std::as_const(m_tables))
        t->close();
    m_cache.clear();
    m_retired.clear();
    m_engine.reset();
    m_transactionDepth = 0;
    emit deactivated();
}

void Store::createAt(const QString& dir) {
    if (onServer()) {
#ifdef TV_WITH_POSTGRESQL
        PostgresEngine::createSchema(server().conninfo, schemaFor(dir));
#else
        noServerSupport();
#endif
    } else {
        SqliteEngine::createAt(dir);
    }
}

bool Store::existsAt(const QString& dir) {
    if (!onServer())
        return QFileInfo::exists(SqliteEngine::fileIn(dir));
#ifdef TV_WITH_POSTGRESQL
    return PostgresEngine::schemaExists(server().conninfo, schemaFor(dir));
#else
    noServerSupport();
#endif
}

// Removes the database file together with its -wal and -shm companions; files that are missing are
// passed over.
void Store::removeAt(const QString& dir) {
    if (!onServer()) {
        const QString file = SqliteEngine::fileIn(dir);
        for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            QFile::remove(f);
        return;
    }
#ifdef TV_WITH_POSTGRESQL
    PostgresEngine::dropSchema(server().conninfo, schemaFor(dir));
#else
    noServerSupport();
#endif
}

// Throws until activate has opened an engine.
Engine& Store::engine() {
    if (!m_engine)
        throw StoreError(QStringLiteral("Die Datenbank „%1“ ist nicht geöffnet.").arg(m_name));
    return *m_engine;
}

Statement Store::prepare(const QString& sql) { return cached(sql, false); }
Statement Store::prepareCursor(const QString& sql) { return cached(sql, true); }

// The "CURSOR " prefix keeps a cursor and a plain statement of the same SQL apart. Every Statement
// for one key shares a single engine statement, which the cache owns.
Statement Store::cached(const QString& sql, bool cursor) {
    Engine& e = engine();
    const QString key = cursor ? QStringLiteral("CURSOR ") + sql : sql;
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        it = m_cache.emplace(key, cursor ? e.prepareCursor(sql) : e.prepare(sql)).first;
    return Statement(it->second.get());
}

// Marks every table as changed, whatever the SQL touched.
int Store::exec(const QString& sql, const QVariantList& binds) {
    Statement st = prepare(sql);
    st.bindAll(binds);
    const int changed = st.run();
    touchAll();
    return changed;
}

// Throttled: once it has run, calls within the next 20 ms do nothing, and so does any call on a
// closed store.
void Store::receiveChanges() {
    if (!m_engine || (m_sinceReceived.isValid() && m_sinceReceived.elapsed() < 20))
        return;
    m_sinceReceived.start();
    m_engine->receiveChanges();
}

QString Store::german(const QString& expression) { return engine().german(expression); }

bool Store::tableExists(const QString& fileName) { return engine().tableExists(sqlTableName(fileName)); }
QVector<ColumnInfo> Store::columns(const QString& sqlTable) { return engine().columns(sqlTable); }

std::unique_ptr<RowStream> Store::openRowStream(const QString& sqlTable, const QStringList& columns) {
    return engine().openRowStream(sqlTable, columns);
}

// An AutoInc field becomes the key column; with several, the last one wins. The version column
// always comes last with default 0. Everything runs in one Transaction, so a failing index rolls
// back the table too.
void Store::createTable(const TableDef& def, bool withIndexes) {
    Engine& e = engine();
    const QString name = sqlTableName(def.fileName);
    QStringList cols;
    QString key;
    for (const FieldDef& f : def.fields) {
        switch (f.kind) {
        case FieldKind::AutoInc:
            cols << quoteIdent(f.name) + QLatin1Char(' ') + e.keyType();
            key = f.name;
            break;
        case FieldKind::Picture: cols << quoteIdent(f.name) + QLatin1Char(' ') + e.blobType(); break;
        case FieldKind::Text: cols << quoteIdent(f.name) + QLatin1Char(' ') + e.textType(); break;
        }
    }
    // Tables without a key of their own get a hidden one, so remembered rows are never
    // confused with rows appended later.
    if (key.isEmpty()) {
        // The hidden key comes first: for a single Text field "Name" the columns are "tv_rowid
        // <key>, "Name" <text>, <version> INTEGER NOT NULL DEFAULT 0".
        key = QStringLiteral("tv_rowid");
        cols.prepend(key + QLatin1Char(' ') + e.keyType());
    }
    cols << QLatin1String(kVersionColumn) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    Transaction tx(*this);
    exec(QStringLiteral("CREATE %1 %2 (%3)")
             .arg(def.perWorkstation ? e.ownTableKeyword() : QStringLiteral("TABLE"), quoteIdent(name),
                  cols.join(QLatin1String(", "))));
    if (!def.perWorkstation) // no scratch table takes keys from elsewhere
        e.afterCreateTable(name, key);
    if (withIndexes)
        createIndexes(def);
    tx.commit();
    touch(name);
}

// Column names are compared case-insensitively. AutoInc fields are never added later. Each ALTER
// is a separate exec, inside a transaction only if the caller holds one.
void Store::addMissingFields(const TableDef& def) {
    Engine& e = engine();
    const QString name = sqlTableName(def.fileName);
    QSet<QString> present;
    for (const ColumnInfo& c : e.columns(name))
        present.insert(c.name.toLower());
    for (const FieldDef& f : def.fields) {
        if (present.contains(f.name.toLower()) || f.kind == FieldKind::AutoInc)
            continue;
        const QString type = f.kind == FieldKind::Picture ? e.blobType() : e.textType();
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                 .arg(quoteIdent(name), quoteIdent(f.name), type));
    }
    if (!present.contains(QLatin1String(kVersionColumn)))
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER NOT NULL DEFAULT 0")
                 .arg(quoteIdent(name), QLatin1String(kVersionColumn)));
}

// Index names join the table name and the index name. Case-insensitive indexes wrap each field in
// the engine's german expression. Lookups are numbered from 1, so the second lookup of "kunden" is
// "kunden_lookup2".
void Store::createIndexes(const TableDef& def) {
    const QString name = sqlTableName(def.fileName);
    Transaction tx(*this);
    for (const IndexDef& idx : def.indexes) {
        QStringList f;
        for (const QString& field : idx.fields)
            f << (idx.caseInsensitive ? german(quoteIdent(field)) : quoteIdent(field));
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

// Every cached statement is retired, not only those on this table, so all SQL is prepared anew
// after a drop.
void Store::dropTable(const QString& fileName) {
    const QString name = sqlTableName(fileName);
    for (Table* t : std::as_const(m_tables))
        if (t->sqlName() == name)
            t->close();
    // Statements on the table are made anew against the next table of that name; the old ones
    // are kept until the store closes, as a statement in use may still point at one.
    for (auto& entry : m_cache)
        m_retired.push_back(std::move(entry.second));
    m_cache.clear();
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(name)));
    touch(name);
}

QString Store::markOf(const QString& sqlTable, const QString& field, const QString& key) {
    return engine().markOf(sqlTable, field, key);
}

void Store::startMarks(const QString& sqlTable, const QString& field, const QString& key) {
    exec(engine().startMarks(sqlTable, field, key));
    touch(sqlTable);
}

// The value is bound first and then the condition's binds, so the engine's writeMarks SQL must
// take the value as its first placeholder. The returned count covers only that statement, not
// keepLastChoice.
int Store::writeMarks(const QString& sqlTable, const QString& field, const QString& key,
                      const QString& condition, const QVariantList& conditionBinds, const QString& value) {
    Engine& e = engine();
    Transaction tx(*this);
    const int rows =
        exec(e.writeMarks(sqlTable, field, key, condition), QVariantList{value} + conditionBinds);
    exec(e.keepLastChoice(sqlTable, field, key));
    tx.commit();
    touch(sqlTable);
    return rows;
}

// Only ConflictError is retried, with up to 3 attempts and waits of 20 ms, then 40 ms. Inside an
// open transaction the error is rethrown at once.
void Store::retrying(const std::function<void()>& work) {
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const ConflictError&) {
            if (m_transactionDepth > 0 || attempt == kAttempts)
                throw;
            // The other workstation's transaction gets a moment to finish first.
            QThread::msleep(20 * attempt);
        }
    }
}

void Store::registerTable(Table* t) { m_tables << t; }
void Store::unregisterTable(Table* t) { m_tables.removeAll(t); }

// Widens the engine's cache for this object's lifetime; narrowCache undoes it in the destructor.
Store::WideCache::WideCache(Store& store) : m_store(store) { store.engine().widenCache(); }

Store::WideCache::~WideCache() {
    // the store may have been closed meanwhile; the next connection starts with the default
    if (m_store.m_engine)
        m_store.m_engine->narrowCache();
}

// Only the outermost Transaction begins an engine transaction; nested ones just raise the depth.
Store::Transaction::Transaction(Store& store) : m_store(store) {
    if (m_store.m_transactionDepth == 0)
        m_store.engine().begin();
    ++m_store.m_transactionDepth;
}

// An inner Transaction left without commit only lowers the depth. Its work is then committed or
// rolled back with the outermost one. Rollback happens only at depth 0 and only while the engine
// is still open.
Store::Transaction::~Transaction() {
    if (m_done)
        return;
    if (--m_store.m_transactionDepth == 0 && m_store.m_engine) {
        m_store.m_engine->rollback();
        m_store.touchAll();
    }
}

// Only the outermost commit reaches the engine; it throws if the store was closed meanwhile.
void Store::Transaction::commit() {
    m_done = true;
    if (--m_store.m_transactionDepth == 0) {
        m_store.engine().commit();
        m_store.touchAll();
    }
}

} // namespace tv

namespace tv {

// ---------------------------------------------------------------- BulkInsert

namespace {

// Returns the new row's key: tables made by this program all have one.
QString insertSql(Store& store, const QString& fileName, const QStringList& fields) {
    // The key column comes from the table's columns; when none is marked as key it falls back to
    // rowid. Three fields give the placeholders "?" followed by ",?,?".
    QStringList columns;
    for (const QString& f : fields)
        columns << quoteIdent(f);
    const QString table = sqlTableName(fileName);
    QString key = QStringLiteral("rowid");
    for (const ColumnInfo& c : store.columns(table))
        if (c.isKey)
            key = quoteIdent(c.name);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3) RETURNING %4")
        .arg(quoteIdent(table), columns.join(QLatin1Char(',')),
             QStringLiteral(",?").repeated(fields.size() - 1), key);
}

} // namespace

// m_utf8 holds one buffer per field. In Streamed mode, a null stream from the engine falls back to
// the prepared INSERT.
BulkInsert::BulkInsert(Store& store, const QString& fileName, const QStringList& fields, Mode mode)
    : m_utf8(fields.size()) {
    if (mode == Mode::Streamed)
        m_stream = store.openRowStream(sqlTableName(fileName), fields);
    if (!m_stream)
        m_insert.emplace(store.prepare(insertSql(store, fileName, fields)));
}

// column is 0-based and the statement parameter is column + 1. The text stays in m_utf8 until it
// is set again, so a column not set again keeps the previous row's text.
void BulkInsert::setText(int column, const QString& text) {
    refuseNul(text);
    QByteArray& buffer = m_utf8[column];
    buffer = text.toUtf8();
    if (m_insert)
        m_insert->engineStatement().bindBuffer(column + 1, buffer);
}

// A streamed row yields -1 because no key is known yet. Otherwise step yields the RETURNING row,
// the key is read from it, and run finishes and resets the statement; the bindings remain in place
// for the next row.
qint64 BulkInsert::add() {
    if (m_stream) {
        m_stream->add(m_utf8);
        return -1;
    }
    m_insert->step();
    const qint64 key = m_insert->integer(0);
    m_insert->run();
    return key;
}

// Only a stream needs finishing; prepared inserts are already written.
void BulkInsert::finish() {
    if (m_stream)
        m_stream->finish();
}

} // namespace tv
