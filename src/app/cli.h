#pragma once

#include "core/dm_lt.h"
#include "core/interaction.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

namespace tv {

// What a command of tessavon-cli works with: the data module started on the data root,
// and the output streams.
struct CliContext {
    DmLt& dm;
    Prompter& prompter;
    QTextStream& out;
    QTextStream& err;
};

struct CliCommand {
    QString name;
    QString usage;
    std::function<int(CliContext&, const QStringList& args)> run; // exit code
    int failure = 1; // exit code when the command fails (a message was shown)
};

// Every command of the tool; later features add theirs here.
QList<CliCommand> cliCommands();

int runCli(const QStringList& arguments);

} // namespace tv
