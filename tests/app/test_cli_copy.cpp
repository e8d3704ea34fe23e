// tessavon-cli copy-to-postgresql and copy-to-sqlite: an installation moves to a PostgreSQL
// database and back, every table the same on both sides, and never over another installation.
#include "../common/cli_run.h"

#include "../reports/form_fixtures.h"

#include "store/store.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <functional>
#include <memory>

namespace {

using tv::test::cli;
using tv::test::CliRun;

// The "Tabellen:" part of info: every table with its number of rows.
QString tableCounts(const QString& info) { return info.mid(info.indexOf("Tabellen:")); }

// The schemas of the test's database: what copies left on the server.
QStringList schemasOn(const QString& server) {
    PGconn* conn = PQconnectdb(server.toUtf8().constData());
    PGresult* r = PQexec(conn, "SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                               "AND nspname NOT IN ('information_schema', 'public') ORDER BY nspname");
    QStringList names;
    for (int i = 0; i < PQntuples(r); ++i)
        names << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(conn);
    return names;
}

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

    // Runs tessavon-cli in a process of its own and kills it (SIGKILL, nothing of the program
    // runs after it) as soon as its move is under way.
    void killWhenUnderWay(const QStringList& args, const std::function<bool()>& underWay) {
        QProcess move;
        move.start(QStringLiteral(TV_CLI), args);
        ASSERT_TRUE(move.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!underWay() && move.state() == QProcess::Running && clock.elapsed() < 60000) {}
        ASSERT_EQ(move.state(), QProcess::Running)
            << args.join(' ').toStdString() << " ended before the kill";
        move.kill();
        move.waitForFinished();
    }

    bool stagingOnServer() const { return schemasOn(server).join(',').contains("tv_stage_"); }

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

// What is beside and in a folder: a copy's leftovers show there.
QStringList entriesAround(const QString& folder) {
    QStringList out;
    QDirIterator it(QFileInfo(folder).absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// A copy that fails half way, after two stores were copied, leaves nothing at the target.
TEST_F(CliCopyTest, ACopyThatFailsLeavesNothingAtTheTarget) {
    {
        tv::test::DataModuleOn session(root); // a module whose store is missing, copied last
        session.dm.t_wahlen->append();
        session.dm.t_wahlen->setText("wa_nr", "9");
        session.dm.t_wahlen->setText("wa_pfad_d", "NDS\\KW\\9\\DAT");
        session.dm.t_wahlen->post();
    }
    QTemporaryDir away;
    const QString laptop = away.filePath("laptop");
    CliRun copy = run({"--data-root", root, "copy-to-sqlite", laptop});
    EXPECT_NE(copy.rc, 0);
    EXPECT_TRUE(copy.err.contains("NDS")) << copy.err.toStdString();
    EXPECT_EQ(entriesAround(laptop), QStringList());

    CliRun toServer = run({"--data-root", root, "copy-to-postgresql", server});
    EXPECT_NE(toServer.rc, 0);
    EXPECT_TRUE(toServer.err.contains("NDS")) << toServer.err.toStdString();
    EXPECT_EQ(schemasOn(server), QStringList());
}

// SQLite files go into a new or empty folder outside the installation, nowhere else.
TEST_F(CliCopyTest, ACopyToSqliteGoesOnlyIntoANewOrEmptyFolderOutsideTheInstallation) {
    QTemporaryDir away;
    QDir(away.path()).mkpath("voll");
    QFile note(away.filePath("voll/notiz.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    const struct {
        QString target;
        const char* message;
    } refused[] = {
        {root, "Am Ziel gibt es schon Daten"},
        {root + "/kopie", "liegt in der Installation"},
        {root + "/NDS/KW/../kopie", "liegt in der Installation"},
        {away.filePath("voll"), "ist nicht leer"},
    };
    const QStringList installation = entriesAround(root + "/DATEN");
    for (const auto& c : refused) {
        CliRun copy = run({"--data-root", root, "copy-to-sqlite", c.target});
        EXPECT_NE(copy.rc, 0) << c.target.toStdString();
        EXPECT_TRUE(copy.err.contains(c.message)) << copy.err.toStdString();
        EXPECT_TRUE(copy.err.contains("Es wurde nichts kopiert.")) << copy.err.toStdString();
    }
    EXPECT_EQ(entriesAround(root + "/DATEN"), installation);
    EXPECT_EQ(entriesAround(away.filePath("voll")), QStringList({away.filePath("voll"), note.fileName()}));

    // an empty folder is taken
    QDir(away.path()).mkpath("leer");
    CliRun copy = run({"--data-root", root, "copy-to-sqlite", away.filePath("leer")});
    EXPECT_EQ(copy.rc, 0) << copy.err.toStdString();
    EXPECT_TRUE(QFile::exists(away.filePath("leer/DATEN/tessavon.sqlite")));
}

// A password given on the command line is readable by everyone in the process list.
TEST_F(CliCopyTest, APasswordOnTheCommandLineIsWarnedOfAndNeverShown) {
    const struct {
        QStringList args;
        bool warned;
    } cases[] = {
        {{"--database", server + " password=geheim", "info"}, true},
        {{"--database", "postgresql://rolle:geheim@/tv?host=/nirgends", "info"}, true},
        {{"--database", "postgresql://rolle@/tv?host=/nirgends&password=geheim", "info"}, true},
        {{"copy-to-postgresql", "postgresql://rolle:geheim@/tv?host=/nirgends"}, true},
        {{"--database", "postgresql://rolle@/tv?host=/nirgends", "info"}, false},
        {{"--database", server, "info"}, false},
    };
    for (const auto& c : cases) {
        CliRun r = run(QStringList{"--data-root", root} + c.args);
        EXPECT_EQ(r.err.contains("Warnung: Das Kennwort") && r.err.contains("pgpass"), c.warned)
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("geheim") || r.out.contains("geheim")) << r.err.toStdString();
    }
}

// Two installations are copied into one database at the same moment while a workstation makes
// its first start on it: at most one copy says it succeeded, and then the database holds its
// installation, whole; nothing is left under a staging name.
TEST_F(CliCopyTest, OfTwoCopiesAtOnceAtMostOneSucceedsAndLeavesItsWholeInstallation) {
    const QString other = tmp.filePath("andere");
    ASSERT_EQ(run({"--data-root", other, "info"}).rc, 0);
    const QMap<QString, QString> sources{{root, tableCounts(run({"--data-root", root, "info"}).out)},
                                         {other, tableCounts(run({"--data-root", other, "info"}).out)}};
    ASSERT_NE(sources[root], sources[other]);
    for (int round = 0; round < 4; ++round) {
        tv::test::UseEngine clean(tv::test::EngineKind::Postgres, root);
        tv::Store::useServer({}, {});
        auto start = [](const QStringList& args) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(TV_CLI), args);
            return p;
        };
        QMap<QString, std::shared_ptr<QProcess>> copies;
        for (const QString& from : sources.keys())
            copies[from] = start({"--data-root", from, "copy-to-postgresql", server});
        auto workstation = start({"--data-root", tmp.filePath(QString("neu%1").arg(round)), "--database",
                                  server, "--workstation", "neu", "info"});
        int succeeded = 0;
        for (const QString& from : copies.keys()) {
            QProcess& p = *copies[from];
            ASSERT_TRUE(p.waitForFinished(120000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QString err = QString::fromUtf8(p.readAllStandardError());
            if (p.exitCode() == 0) {
                ++succeeded;
                EXPECT_TRUE(out.contains("Kopiert und verglichen:")) << out.toStdString();
                EXPECT_EQ(tableCounts(run({"--data-root", from, "--database", server, "info"}).out),
                          sources[from]);
            } else {
                EXPECT_TRUE(err.contains("Am Ziel gibt es schon Daten einer Installation"))
                    << err.toStdString();
            }
        }
        ASSERT_TRUE(workstation->waitForFinished(120000));
        EXPECT_EQ(workstation->exitCode(), 0) << workstation->readAllStandardError().toStdString();
        EXPECT_LE(succeeded, 1) << "round " << round;
        EXPECT_EQ(schemasOn(server), QStringList({"daten", "nds_kw_0_dat", "nds_kw_4_dat"}));
    }
}

// A copy killed half way (as by a power cut) leaves nothing in the way: the next copy and a
// normal start work, and the killed copy's leftovers are gone.
TEST_F(CliCopyTest, AKilledCopyLeavesNothingInTheWayOfTheNextCopyOrStart) {
    {
        tv::test::DataModuleOn session(root); // enough rows for the copy to take a moment
        tv::Store& store = session.dm.tvw_stamm;
        tv::Store::Transaction tx(store);
        tv::BulkInsert members(store, "mitglieder.db", {"MTGL_NACHNAME", "MTGL_VORNAME"});
        for (int i = 0; i < 40000; ++i) {
            members.setText(0, QString("Mitglied %1").arg(i));
            members.setText(1, "Eva");
            members.add();
        }
        members.finish();
        tx.commit();
    }
    const QString before = tableCounts(run({"--data-root", root, "info"}).out);
    QTemporaryDir away;
    const QString laptop = away.filePath("laptop");
    // Each target with the sign that its copy is under way: a staging schema, a staging folder.
    const struct {
        QString command, target;
        std::function<bool()> underWay;
        QStringList startArgs;
    } targets[] = {
        {"copy-to-postgresql",
         server,
         [&] { return stagingOnServer(); },
         {"--data-root", root, "--database", server, "info"}},
        {"copy-to-sqlite",
         laptop,
         [&] {
             return !QDir(away.path()).entryList({".laptop.tv-neu-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
         },
         {"--data-root", laptop, "info"}},
    };
    for (const auto& t : targets) {
        killWhenUnderWay({"--data-root", root, t.command, t.target}, t.underWay);
        CliRun again = run({"--data-root", root, t.command, t.target});
        ASSERT_EQ(again.rc, 0) << again.err.toStdString();
        EXPECT_EQ(tableCounts(run(t.startArgs).out), before) << t.command.toStdString();
    }
    EXPECT_EQ(schemasOn(server), QStringList({"daten", "nds_kw_0_dat", "nds_kw_4_dat"}));
    EXPECT_EQ(QDir(away.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"laptop"}));
}

// A workstation killed while it makes the first installation on the server leaves nothing in
// the way of its next start.
TEST_F(CliCopyTest, AFirstStartKilledOnTheServerLeavesNothingInTheWayOfTheNext) {
    const QString fresh = tmp.filePath("neu");
    const QStringList start{"--data-root", fresh, "--database", server, "--workstation", "neu", "info"};
    killWhenUnderWay(start, [&] { return stagingOnServer(); });
    EXPECT_FALSE(schemasOn(server).contains("daten"));
    CliRun again = run(start);
    ASSERT_EQ(again.rc, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("stamm.DB: 1")) << again.out.toStdString();
    EXPECT_EQ(schemasOn(server), QStringList({"daten", "nds_kw_0_dat", "nds_kw_4_dat"}));
}

} // namespace
