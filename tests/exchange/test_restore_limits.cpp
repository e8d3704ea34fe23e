// SPDX-License-Identifier: GPL-3.0-or-later
// A restore in a process of bounded memory and file size: a small workbook that repeats one
// long text in every cell is refused at its first row, before the store grows.
#include "../common/cli_run.h"

#include "exchange/master_data.h"
#include "sheets/xls_writer.h"

#include <QFileInfo>
#include <QProcess>

namespace {

using RestoreLimits = tv::test::CliRootTest;

TEST_F(RestoreLimits, AWorkbookRepeatingOneLongTextIsRefusedBeforeTheStoreGrows) {
    {
        tv::test::DataModuleOn session(root);
        tv::test::addActiveDirectElection(session.dm);
    }
    // One shared text of 32,767 characters in 30,048 cells: a billion characters once read.
    const QStringList head = tv::backupColumns().mid(0, 96);
    const QList<QStringList> rows(313, QStringList(head.size(), QString(32767, QLatin1Char('x'))));
    const QString path = tmp.filePath("sich.xls");
    tv::XlsWriter::write(path, "Sheet 1", head, rows);
    ASSERT_LT(QFileInfo(path).size(), 600 * 1024);

    // At most 512 MB of memory and files of 64 MB; the tool works on the test's engine.
    const QStringList database =
        tv::Store::onServer() ? QStringList{"--database", tv::test::postgresConnection()} : QStringList{};
    QProcess p;
    p.start("sh", QStringList{"-c", "ulimit -d 524288 && ulimit -f 131072 && exec \"$@\"", "sh", TV_CLI} +
                      database + QStringList{"--data-root", root, "restore", path});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(
        "ist beschädigt oder keine Datei dieses Programms: Zeile 2 enthält in Spalte A (WA_NR) 32.767 "
        "Zeichen, erlaubt sind höchstens 120."))
        << err.toStdString();

    tv::test::DataModuleOn session(root);
    EXPECT_EQ(session.dm.t_wahlart->recordCount(), 1);
}

} // namespace
