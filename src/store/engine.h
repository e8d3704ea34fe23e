#pragma once

#include "files/error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace tv {

// One prepared statement on one engine. Values are bound 1-based, columns are read 0-based.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    virtual void bind(int index, const QVariant& value) = 0;
    // Binds a UTF-8 text without copying it: utf8 must stay unchanged until the statement
    // has run. The bulk loads bind hundreds of thousands of cells this way.
    virtual void bindBuffer(int index, const QByteArray& utf8) = 0;
    virtual bool step() = 0;  // true while a row is there; throws StoreError
    virtual void reset() = 0; // back to the start, the bound values kept
    virtual void clearBindings() = 0;
    virtual int changes() const = 0; // rows written by the last run

    virtual int columnCount() const = 0;
    virtual QString text(int column) const = 0;
    virtual QByteArray blob(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    virtual QString columnName(int column) const = 0;
};

// Rows streamed into one table, as fast as the engine can take them; nothing else may run on
// the connection until finish().
class RowStream {
public:
    virtual ~RowStream() = default;
    virtual void add(const std::vector<QByteArray>& utf8) = 0; // one text per column
    virtual void finish() = 0;                                 // throws StoreError
};

// The server gave a transaction up because it met another workstation's (a deadlock, a
// serialisation failure): the same work may well succeed when it is run again.
class ConflictError : public StoreError {
public:
    using StoreError::StoreError;
};

// The server asks for a password and has none, or refused the one it was given.
class PasswordNeededError : public StoreError {
public:
    using StoreError::StoreError;
};

struct ColumnInfo {
    QString name;
    bool isBlob = false;
    bool isKey = false;
};

// One open connection of a store to its database: the embedded SQLite file of a directory,
// or a schema of a PostgreSQL database. Everything that differs between the two is here;
// the tables, filters and queries above speak the SQL both understand.
class Engine {
public:
    virtual ~Engine() = default;

    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql) = 0;
    // A query whose rows come in portions, however many there are, while the same connection
    // writes between two reads; prepare() where every statement steps row by row anyway.
    virtual std::unique_ptr<EngineStatement> prepareCursor(const QString& sql) { return prepare(sql); }
    // A stream of rows into the table's columns, or none where a prepared INSERT is as fast.
    virtual std::unique_ptr<RowStream> openRowStream(const QString& sqlTable, const QStringList& columns) {
        Q_UNUSED(sqlTable)
        Q_UNUSED(columns)
        return nullptr;
    }

    virtual bool tableExists(const QString& sqlTable) = 0;
    virtual QVector<ColumnInfo> columns(const QString& sqlTable) = 0;

    // Column types of CREATE TABLE: the key that numbers new rows, a text compared by its
    // characters' codes, and a picture.
    virtual QString keyType() const = 0;
    virtual QString textType() const = 0;
    virtual QString blobType() const = 0;
    // What CREATE is followed by for a table of one workstation's own (TableDef::perWorkstation).
    virtual QString ownTableKeyword() const { return QStringLiteral("TABLE"); }
    // After CREATE TABLE: whatever the engine needs so that a key written explicitly (a
    // restore) is never handed out again.
    virtual void afterCreateTable(const QString& sqlTable, const QString& keyColumn) {
        Q_UNUSED(sqlTable)
        Q_UNUSED(keyColumn)
    }
    // An expression in the German dictionary order without regard to case, for ORDER BY,
    // comparisons and indexes alike.
    virtual QString german(const QString& expression) const = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    // The marks that say what a workstation chose (the active land, organisation, module and
    // election type; TableDef::marks). On one desktop the table's column is the mark. On a
    // shared database every workstation keeps its own marks in tv_marks under its name, and the
    // column holds the last choice made anywhere: where a workstation starts before it chose.
    virtual bool keepsMarksApart() const { return false; }
    // The SQL for the marks kept apart, of a table, a field and the row's key column qualified
    // by its table. markOf: this workstation's mark of a row, as an expression.
    virtual QString markOf(const QString&, const QString&, const QString&) const { return {}; }
    // startMarks: takes the table's marks as this workstation's when it has none of its own yet.
    virtual QString startMarks(const QString&, const QString&, const QString&) const { return {}; }
    // writeMarks: sets this workstation's mark of the rows a condition (the last argument)
    // selects to the value bound first; the condition's values follow.
    virtual QString writeMarks(const QString&, const QString&, const QString&, const QString&) const {
        return {};
    }
    // keepLastChoice: the column takes this workstation's marks, the start of the next newcomer.
    virtual QString keepLastChoice(const QString&, const QString&, const QString&) const { return {}; }

    // A cache wide enough for a bulk load; narrowed again afterwards.
    virtual void widenCache() {}
    virtual void narrowCache() noexcept {}

    // Hands the changes other connections made since the last call to onWrite: a shared
    // database tells its workstations what the others wrote.
    virtual void receiveChanges() {}

    // Called with the SQL name of a table after rows of it were written (here or, through
    // receiveChanges, elsewhere), with an empty name when the engine cannot tell which table.
    std::function<void(const QString&)> onWrite;
};

} // namespace tv
