#pragma once

// The store's two engines for tests that run on both: SQLite files, and a database of this
// test program's own on the suite's PostgreSQL server (scripts/pg-test-cluster, started by
// CTest; its connection is in TV_TEST_POSTGRESQL). A test on PostgreSQL is skipped, and says
// so, when the program runs outside CTest without that server.
#include <QString>
#include <gtest/gtest.h>

namespace tv {
class Store;
}

namespace tv::test {

enum class EngineKind { Sqlite, Postgres };

inline const EngineKind kEngines[] = {EngineKind::Sqlite, EngineKind::Postgres};

inline std::string engineName(const ::testing::TestParamInfo<EngineKind>& info) {
    return info.param == EngineKind::Sqlite ? "SQLite" : "PostgreSQL";
}

// The engine of the tests that do not choose one: SQLite, or PostgreSQL when the suite's second
// run of every test file sets TV_TEST_ENGINE=postgresql.
EngineKind defaultEngine();

// Makes every write of the kind (UPDATE, DELETE) on a table of the store fail with the message,
// as a full disk would; only on the row with the key when one is given.
void refuseWrites(Store& store, const QString& table, const QString& kind, const QString& message,
                  qint64 onlyKey = -1);

// The connection of this program's own database, made on first use; empty without a server.
QString postgresConnection();

// While it lives, every store of the program is on the engine: on PostgreSQL with the data
// root given, in a database emptied of the schemas earlier tests left.
class UseEngine {
public:
    UseEngine(EngineKind kind, const QString& dataRoot);
    ~UseEngine();
    bool available() const { return m_available; }

private:
    bool m_available = true;
};

} // namespace tv::test

// Skips the test when its engine is not there.
#define TV_USE_ENGINE(guard, kind, root)                                                                     \
    tv::test::UseEngine guard(kind, root);                                                                   \
    if (!guard.available())                                                                                  \
    GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set"
