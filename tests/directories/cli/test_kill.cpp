// The member import of the command-line tool, killed at random moments: the member file is
// afterwards intact and holds exactly the members before the import or exactly those of the
// file, never a part or a mix. Bounded to a few seconds; the seed is printed on failure.

#include "store/collation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <thread>

namespace {

constexpr qint64 kBudgetMs = 4000;

void writeMembers(const QString& path, const QByteArray& surname, int count) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nachname;Zusatz;Vorname\r\n");
    for (int i = 0; i < count; ++i)
        f.write(surname + QByteArray::number(i) + ";;Jörg\r\n");
}

QProcess* startImport(const QString& root, const QString& file) {
    auto* p = new QProcess;
    p->setProgram(QStringLiteral(TV_CLI));
    p->setArguments({"--data-root", root, "import-members", "--rebuild", "--layout", "opk", file});
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start();
    return p;
}

struct Members {
    QString integrity;
    int count = -1;
    QStringList prefixes; // distinct surname stems ("Alt", "Neu")
};

Members readMembers(const QString& database) {
    Members m;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return m;
    }
    tv::registerGermanCollation(db); // the indexes of the member file sort with it
    auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                row(st);
        sqlite3_finalize(st);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
        m.integrity += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    });
    each("SELECT count(*) FROM mitglieder", [&](sqlite3_stmt* st) { m.count = sqlite3_column_int(st, 0); });
    each("SELECT DISTINCT substr(MTGL_NACHNAME, 1, 3) FROM mitglieder ORDER BY 1", [&](sqlite3_stmt* st) {
        m.prefixes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    });
    sqlite3_close(db);
    return m;
}

TEST(KilledImport, LeavesTheOldOrTheNewMemberFileIntact) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath("root");
    const QString database = root + "/DATEN/tessavon.sqlite";
    struct File {
        QString path;
        const char* stem;
        int count;
    };
    const File files[] = {{tmp.filePath("alt.csv"), "Alt", 3000}, {tmp.filePath("neu.csv"), "Neu", 40000}};
    for (const File& f : files)
        writeMembers(f.path, f.stem, f.count);

    // The old file, and how long a whole import of the new one takes.
    std::unique_ptr<QProcess> first(startImport(root, files[0].path));
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitCode(), 0) << first->readAll().toStdString();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProcess> whole(startImport(root, files[1].path));
    ASSERT_TRUE(whole->waitForFinished(60000));
    ASSERT_EQ(whole->exitCode(), 0) << whole->readAll().toStdString();
    const int importMs = int(std::max<qint64>(clock.elapsed(), 50));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int current = 1; // the file the member file holds now
    int kills = 0;
    QElapsedTimer budget;
    budget.start();
    while (budget.elapsed() < kBudgetMs || kills < 3) {
        const int target = 1 - current;
        std::unique_ptr<QProcess> run(startImport(root, files[target].path));
        ASSERT_TRUE(run->waitForStarted());
        const int delay = std::uniform_int_distribution<int>(0, importMs)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        run->kill(); // SIGKILL: no cleanup of any kind
        run->waitForFinished();
        ++kills;

        const Members m = readMembers(database);
        ASSERT_EQ(m.integrity, "ok") << "after a kill at " << delay << " ms";
        const bool old = m.count == files[current].count && m.prefixes == QStringList{files[current].stem};
        const bool fresh = m.count == files[target].count && m.prefixes == QStringList{files[target].stem};
        ASSERT_TRUE(old || fresh) << "after a kill at " << delay << " ms: " << m.count << " members, "
                                  << m.prefixes.join(',').toStdString();
        if (fresh)
            current = target;
    }
    RecordProperty("kills", kills);
}

} // namespace
