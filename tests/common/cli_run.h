#pragma once

// tessavon-cli run inside the test's process with what it prints captured, and the data
// module opened on the data root the commands work on, to arrange data before a command and
// read it after.
#include "qt_gtest.h"
#include "script_prompter.h"

#include "app/cli.h"
#include "core/dm_lt.h"
#include "core/startup.h"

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
        createDataModule(dm, StartupPaths{root + '/', root + '/'}, prompter, host);
    }
    MemoryRegistry registry;
    DmLt dm{registry};
    ScriptPrompter prompter;
    RecordingHost host;
};

} // namespace tv::test
