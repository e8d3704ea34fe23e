// tessavon-cli copy-to-postgresql and copy-to-sqlite: an installation moves to a PostgreSQL
// database and back, every table the same on both sides, and never over another installation.
#include "../common/cli_run.h"

#include "../reports/form_fixtures.h"

#include "store/store.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// The "Tabellen:" part of info: every table with its number of rows.
QString tableCounts(const QString& info) { return info.mid(info.indexOf("Tabellen:")); }

class CliCopyTest : public tv::test::CliRootTest {
protected:
    // The copy starts from SQLite files and goes there and back on every run.
    tv::test::EngineKind engineKind() const override { return tv::test::EngineKind::Sqlite; }
    void SetUp() override {
        server = tv::test::postgresConnection();
        if (server.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set";
        tv::test::UseEngine clean(tv::test::EngineKind::Postgres, root); // no schemas of earlier tests
        tv::Store::useServer({}, {});
        CliRootTest::SetUp();
        tv::test::DataModuleOn session(root);
        fixtures::fillSmallElection(session.dm);
        // a picture, so that bytes travel as well as texts
        session.dm.t_stamm->first();
        session.dm.t_stamm->edit();
        session.dm.t_stamm->setPicture("logo", QByteArray("\x89PNG\0\x01\xff", 7));
        session.dm.t_stamm->post();
    }
    void TearDown() override { tv::Store::useServer({}, {}); }

    // A run of the tool in a process of its own would start on the SQLite files again.
    CliRun run(const QStringList& args) {
        CliRun r = cli(args);
        tv::Store::useServer({}, {});
        return r;
    }

    QString server;
};

TEST_F(CliCopyTest, AnInstallationMovesToPostgresqlAndBackWithEveryRow) {
    const QString before = tableCounts(run({"--data-root", root, "info"}).out);
    ASSERT_TRUE(before.contains("bew.db: ")) << before.toStdString();

    CliRun copy = run({"--data-root", root, "copy-to-postgresql", server});
    ASSERT_EQ(copy.rc, 0) << copy.err.toStdString();
    EXPECT_TRUE(copy.out.contains("DATEN/stamm.DB: 1 Zeilen")) << copy.out.toStdString();
    EXPECT_TRUE(copy.out.contains("Kopiert und verglichen:")) << copy.out.toStdString();
    EXPECT_EQ(tableCounts(run({"--data-root", root, "--database", server, "info"}).out), before);

    // Once there, the database takes no second installation; nothing of it changes.
    CliRun again = run({"--data-root", root, "copy-to-postgresql", server});
    EXPECT_NE(again.rc, 0);
    EXPECT_TRUE(again.err.contains("Am Ziel gibt es schon Daten einer Installation"))
        << again.err.toStdString();
    EXPECT_EQ(tableCounts(run({"--data-root", root, "--database", server, "info"}).out), before);

    QTemporaryDir laptop;
    CliRun back = run({"--data-root", root, "--database", server, "copy-to-sqlite", laptop.path()});
    ASSERT_EQ(back.rc, 0) << back.err.toStdString();
    // the same checksums on the way back as on the way there
    auto sums = [](const QString& out) {
        QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        lines.removeLast();
        return lines;
    };
    EXPECT_EQ(sums(back.out), sums(copy.out));
    EXPECT_EQ(tableCounts(run({"--data-root", laptop.path(), "info"}).out), before);
    // The installation's files (templates, forms) came along; each store is the laptop's own file.
    auto files = [](const QString& root) {
        QStringList out;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    };
    EXPECT_EQ(files(laptop.path()), files(root));
    EXPECT_GT(files(root).size(), 10);
}

// A copy that fails half way leaves no store at the target.
TEST_F(CliCopyTest, ACopyThatFailsLeavesNothingAtTheTarget) {
    QTemporaryDir laptop;
    // a file where the module's folder would go: its store cannot be made, after two others were
    ASSERT_TRUE(QDir().mkpath(laptop.filePath("NDS/KW")));
    QFile blocker(laptop.filePath("NDS/KW/4"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CliRun copy = run({"--data-root", root, "copy-to-sqlite", laptop.path()});
    EXPECT_NE(copy.rc, 0);
    EXPECT_TRUE(copy.err.contains("NDS")) << copy.err.toStdString();
    EXPECT_FALSE(QFile::exists(laptop.filePath("DATEN/tessavon.sqlite")));
    EXPECT_FALSE(QFile::exists(laptop.filePath("NDS/KW/0/DAT/tessavon.sqlite")));
}

} // namespace
