#pragma once

// tessavon-cli run inside the test's process with what it prints captured, and the data
// module opened on the data root the commands work on, to arrange data before a command and
// read it after.
#include "election_rows.h"
#include "engines.h"
#include "qt_gtest.h"
#include "script_prompter.h"

#include "app/cli.h"
#include "core/dm_lt.h"
#include "core/startup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tv::test {

struct CliRun {
    int rc;
    QString out, err;
};

inline CliRun cli(const QStringList& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = runCli(QStringList{QStringLiteral("tessavon-cli")} + args);
    const std::string out = testing::internal::GetCapturedStdout();
    return {rc, QString::fromStdString(out), QString::fromStdString(testing::internal::GetCapturedStderr())};
}

// The data module on the data root as the program starts it; closed with the object, so the
// next command sees everything posted.
struct DataModuleOn {
    explicit DataModuleOn(const QString& root) {
        createDataModule(dm, StartupPaths{root + '/', root + '/', {}, {}}, prompter, host);
    }
    MemoryRegistry registry;
    DmLt dm{registry};
    ScriptPrompter prompter;
    RecordingHost host;
};

// The organisation "OV Mitte" with a direct election "Landratswahl", both marked active, for the
// commands that work on the active context. Returns the election type's number.
inline QString addActiveDirectElection(DmLt& dm) {
    dm.t_mandant->append();
    dm.t_mandant->setText("auswahl", "OV Mitte");
    dm.t_mandant->setText("md_kennz", "X");
    dm.t_mandant->post();
    return addElectionType(dm, {{"md_nr", dm.t_mandant->text("md_nr")},
                                {"wahlart_bez", "Landratswahl"},
                                {"wahlbereich", "N"},
                                {"wa_kennz", "X"}});
}

// A fresh data root installed by the command line, on which a test arranges its data; its
// stores are SQLite files.
class CliRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = tmp.filePath("root");
        engine = std::make_unique<UseEngine>(engineKind(), root);
        if (!engine->available())
            GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set";
        ASSERT_EQ(cli({"--data-root", root, "info"}).rc, 0); // installs the data root
    }
    virtual EngineKind engineKind() const { return defaultEngine(); }

    QTemporaryDir tmp;
    QString root;
    std::unique_ptr<UseEngine> engine;
};

// The same on each engine in turn: a test of the jobs is instantiated with kEngines.
class CliRootOnEngines : public CliRootTest, public ::testing::WithParamInterface<EngineKind> {
protected:
    EngineKind engineKind() const override { return GetParam(); }
};

} // namespace tv::test
