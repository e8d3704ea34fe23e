#pragma once

// A disk that fills up, for the span of one test: the process may not make a file larger
// than `bytes` (RLIMIT_FSIZE), so every write beyond it fails as on a full disk instead of
// ending the process with SIGXFSZ. Needs no mount and no privileges.

#include <csignal>
#include <sys/resource.h>

namespace tv::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

} // namespace tv::test

#ifdef TV_CLI
#include "engines.h"
#include "store/store.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tv::test {

struct FullDiskRun {
    bool mounted = false; // false: no tmpfs could be mounted here, nothing was run
    int rc = -1;          // -1: the program did not end normally
    QString out, err;
    QByteArray fileAfter; // the file `name` in the directory after the run
};

// tessavon-cli in a child whose directory `dir` is a full disk: a small tmpfs mounted over it
// in a mount namespace of its own (unshare, no privileges needed), holding only the file
// `name` with `old` and a filler that takes the rest; or, `readOnly`, the file alone on a
// medium mounted write-protected. Its stores stay on the real disk.
inline FullDiskRun cliOnFullDisk(const QStringList& args, const QString& dir, const QString& name,
                                 const QByteArray& old, bool readOnly = false) {
    FullDiskRun run;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return run;
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99; printf %s \"$3\" > \"$1/$2\"; "
        "if [ \"$4\" = ro ]; then mount -o remount,ro \"$1\" || exit 99; else "
        "dd if=/dev/zero of=\"$1/.fuellung\" bs=1k 2>/dev/null; fi; d=\"$1\"; f=\"$2\"; shift 4; "
        "\"$@\"; rc=$?; printf '\\n@@%d@@' $rc; cat \"$d/$f\"");
    // The command-line tool in its own process works on the same engine as the test.
    const QStringList database = tv::Store::onServer()
                                     ? QStringList{QStringLiteral("--database"), postgresConnection()}
                                     : QStringList{};
    QProcess p;
    p.start(unshare,
            QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                        QStringLiteral("sh"), dir, name, QString::fromUtf8(old),
                        readOnly ? QStringLiteral("ro") : QStringLiteral("rw"), QStringLiteral(TV_CLI)} +
                database + args);
    if (!p.waitForFinished(60000))
        p.kill();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 99)
        return run;
    run.mounted = true;
    run.err = QString::fromUtf8(p.readAllStandardError());
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype mark = out.lastIndexOf("\n@@");
    const qsizetype end = out.indexOf("@@", mark + 3);
    run.out = QString::fromUtf8(out.left(mark));
    run.rc = out.mid(mark + 3, end - mark - 3).toInt();
    run.fileAfter = out.mid(end + 2);
    return run;
}

} // namespace tv::test
#endif
