#pragma once

#include "store/engine.h"

namespace tv {

// The embedded store: the SQLite file of one directory.
class SqliteEngine : public Engine {
public:
    // Opens the database file of the directory; throws StoreError when it is missing or
    // cannot be opened.
    static std::unique_ptr<SqliteEngine> open(const QString& dir, const QString& storeName);
    // Creates the directory's database file when it is missing.
    static void createAt(const QString& dir);
    static QString fileIn(const QString& dir);

    ~SqliteEngine() override;

    std::unique_ptr<EngineStatement> prepare(const QString& sql) override;
    bool tableExists(const QString& sqlTable) override;
    QVector<ColumnInfo> columns(const QString& sqlTable) override;
    QString keyType() const override;
    QString textType() const override;
    QString blobType() const override;
    QString german(const QString& expression) const override;
    void begin() override;
    void commit() override;
    void rollback() noexcept override;
    void widenCache() override;
    void narrowCache() noexcept override;

private:
    SqliteEngine() = default;
    void execute(const char* sql);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    qint64 m_cacheBefore = -2000;
};

} // namespace tv
