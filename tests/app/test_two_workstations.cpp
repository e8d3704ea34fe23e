// Several workstations on one PostgreSQL database, each a process of its own: two change the
// same candidate at once, and imports and a restore run at the same time.
#include "../common/cli_run.h"

#include "files/error.h"
#include "store/store.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

using tv::test::cli;
using tv::test::CliRun;

class TwoProcesses : public tv::test::CliRootTest {
protected:
    // PostgreSQL, so that several processes can share one database.
    tv::test::EngineKind engineKind() const override { return tv::test::EngineKind::Postgres; }

    // This test program again, running only the worker below, as a workstation of its own.
    std::unique_ptr<QProcess> startWorker(const QString& name) {
        // The environment gives the worker its directory for signal files, its workstation name,
        // the data root and the connection. The filter runs only the worker test.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TV_WORKER_DIR", tmp.path());
        env.insert("TV_WORKER_NAME", name);
        env.insert("TV_WORKER_ROOT", root);
        env.insert("TV_WORKER_DATABASE", tv::test::postgresConnection());
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(
            {"--gtest_filter=TwoProcessesWorker.BeginsAnEntryOnTheCandidateAndPostsItOnTheSignal"});
        p->start();
        return p;
    }

    // Runs the command-line program on the shared root and database under the given workstation
    // name. Channels are merged, so readAll holds both output and errors.
    std::unique_ptr<QProcess> startCli(const QString& workstation, const QStringList& command) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(TV_CLI));
        p->setArguments(QStringList{"--data-root", root, "--database", tv::test::postgresConnection(),
                                    "--workstation", workstation} +
                        command);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start();
        return p;
    }

    // Polls every 10 ms for up to 30 s and returns whether the file exists at the end.
    bool waitFor(const QString& file) {
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(file) && clock.elapsed() < 30000)
            QThread::msleep(10);
        return QFile::exists(file);
    }
};

// Two workstations begin an entry on the same candidate and save it at the same moment: one
// is written, the other is refused with the message, and the stored row is the winner's.
TEST_F(TwoProcesses, OneWinsTheSameCandidateTheOtherIsToldAndNothingIsLost) {
    {
        // Kept in a scope so this session ends before the workers start.
        tv::test::DataModuleOn session(root);
        const QString nr = tv::test::addActiveDirectElection(session.dm);
        tv::test::addCandidate(session.dm, nr, "", {{"bew_nachname", "Krause"}, {"bew_beruf", "Lehrerin"}});
    }
    auto eins = startWorker("eins");
    auto zwei = startWorker("zwei");
    ASSERT_TRUE(waitFor(tmp.filePath("eins.ready")));
    ASSERT_TRUE(waitFor(tmp.filePath("zwei.ready")));
    // The empty file is the signal that releases both waiting workers to post at once.
    QFile go(tmp.filePath("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QMap<QString, QString> outcome;
    for (auto& [name, p] : {std::pair{"eins", eins.get()}, std::pair{"zwei", zwei.get()}}) {
        ASSERT_TRUE(p->waitForFinished(60000)) << name;
        EXPECT_EQ(p->exitCode(), 0) << name << ": " << p->readAllStandardError().toStdString();
        QFile result(tmp.filePath(QString::fromLatin1(name) + ".result"));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << name;
        outcome.insert(name, QString::fromUtf8(result.readAll()));
    }
    const QString refused = "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert. Die "
                            "gespeicherte Fassung wird angezeigt.";
    // Exactly one worker must report "gespeichert" and exactly one the refusal text; the single
    // stored row must carry the winner's bew_beruf.
    ASSERT_EQ(QStringList(outcome.values()).count("gespeichert"), 1)
        << outcome.values().join(" | ").toStdString();
    ASSERT_EQ(QStringList(outcome.values()).count(refused), 1) << outcome.values().join(" | ").toStdString();
    const QString winner = outcome.key("gespeichert");
    tv::test::DataModuleOn session(root);
    tv::Table bew(&session.dm.tvw_work, "bew.db");
    bew.open();
    ASSERT_EQ(bew.recordCount(), 1);
    EXPECT_EQ(bew.text("bew_beruf"), "Beruf von " + winner);
    EXPECT_EQ(bew.text("bew_nachname"), "Krause");
}

// The worker of the test above, in a process of its own; skipped when run otherwise.
TEST(TwoProcessesWorker, BeginsAnEntryOnTheCandidateAndPostsItOnTheSignal) {
    const QString dir = qEnvironmentVariable("TV_WORKER_DIR");
    // Without TV_WORKER_DIR this is an ordinary run of the suite, so the worker skips.
    if (dir.isEmpty())
        GTEST_SKIP() << "a workstation of TwoProcesses.OneWinsTheSameCandidateTheOtherIsToldAndNothingIsLost";
    const QString name = qEnvironmentVariable("TV_WORKER_NAME");
    const QString root = qEnvironmentVariable("TV_WORKER_ROOT");
    tv::Store::useServer(qEnvironmentVariable("TV_WORKER_DATABASE"), root);
    tv::Store::setWorkstation(name);
    tv::test::DataModuleOn session(root);
    tv::Table bew(&session.dm.tvw_work, "bew.db");
    bew.open();
    // The entry is begun and changed before the ready file appears, so both workers hold an open
    // entry on the same row before either posts.
    bew.edit();
    bew.setText("bew_beruf", "Beruf von " + name);
    QFile(dir + "/" + name + ".ready").open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    clock.start();
    // Waits up to 30 s for the go file and posts in any case afterwards.
    while (!QFile::exists(dir + "/go") && clock.elapsed() < 30000)
        QThread::msleep(5);
    QString result = "gespeichert";
    // A StoreError from post becomes the result text, which the parent compares with the refusal
    // message.
    try {
        bew.post();
    } catch (const tv::StoreError& e) {
        result = e.message();
    }
    QFile out(dir + "/" + name + ".result");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(result.toUtf8());
}

// Two member imports and a restore started at the same moment on three workstations: each
// lands whole. The member file is exactly one of the two files, never a mix; the restored
// election type is there with its candidate.
TEST_F(TwoProcesses, ImportsAndARestoreAtOnceEachLandWhole) {
    {
        tv::test::DataModuleOn session(root);
        const QString nr = tv::test::addActiveDirectElection(session.dm);
        tv::test::addCandidate(session.dm, nr, "", {{"bew_nachname", "Krause"}});
    }
    // The backup is written before the imports and the restore start, so the restore brings back
    // the state with the candidate.
    const QString backup = tmp.filePath("sich.xls");
    ASSERT_EQ(cli({"--data-root", root, "backup", "--out", backup}).rc, 0);
    const std::pair<const char*, int> files[] = {{"Alt", 3000}, {"Neu", 2000}};
    for (const auto& [stem, count] : files) {
        QFile f(tmp.filePath(QString::fromLatin1(stem) + ".csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A header line, then rows such as "Alt0;;Jörg", separated by semicolons and ending in CR
        // LF.
        f.write("Nachname;Zusatz;Vorname\r\n");
        for (int i = 0; i < count; ++i)
            f.write(stem + QByteArray::number(i) + ";;Jörg\r\n");
    }
    auto alt = startCli("eins", {"import-members", "--rebuild", "--layout", "opk", tmp.filePath("Alt.csv")});
    auto neu = startCli("zwei", {"import-members", "--rebuild", "--layout", "opk", tmp.filePath("Neu.csv")});
    auto restore = startCli("drei", {"restore", backup});
    // Each process may take up to 120 s; a non-zero exit prints its arguments and merged output.
    for (QProcess* p : {alt.get(), neu.get(), restore.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->arguments().join(' ').toStdString() << "\n"
                                    << p->readAll().toStdString();
    }
    tv::test::DataModuleOn session(root);
    tv::Table members(&session.dm.tvw_stamm, "mitglieder.db");
    members.open();
    const int count = members.recordCount();
    // The row count names the file that landed: 3000 means Alt.csv and 2000 means Neu.csv.
    EXPECT_TRUE(count == 3000 || count == 2000) << count;
    const QString stem = count == 3000 ? "Alt" : "Neu";
    EXPECT_EQ(members.count(tv::Filter::eq("mtgl_vorname", "Jörg")), count);
    int fromOneFile = 0;
    for (const tv::Table::Row& r : members.rows({"mtgl_nachname"}, {}))
        fromOneFile += r.texts[0].startsWith(stem);
    EXPECT_EQ(fromOneFile, count);
    tv::Table bew(&session.dm.tvw_work, "bew.db");
    bew.open();
    EXPECT_EQ(bew.count(tv::Filter::eq("bew_nachname", "Krause")), 2);
}

} // namespace
