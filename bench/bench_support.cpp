/*
 * Generates the member workbooks the benchmarks read, measures the process's peak memory and
 * starts the benchmark runner inside an offscreen QApplication. memberHeading and memberRow give
 * the sheet's contents: the heading comes first, and data row i is derived only from i, so every
 * run writes the same rows. writeXlsx writes them with libxlsxwriter and writeXls with the
 * program's XlsWriter. memberWorkbooks creates both files at most once per process and hands their
 * paths out from a function-local static. peakMegabytes reads the high-water mark that
 * resetPeakMemory can restart, and falls back to getrusage.
 */
#include "bench_support.h"

#include "sheets/xls_writer.h"
#include "store/store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace tv::bench {

namespace {

const char* const kSurnames[] = {"Müller", "Schmidt", "Özdemir", "Meyer",
                                 "Weber",  "Wagner",  "Becker",  "Schulz"};
const char* const kFirstNames[] = {"Anna", "Ben", "Clara", "Jürgen", "Emma", "Felix", "Ayşe", "Hans"};
const char* const kPlaces[] = {"Göttingen", "Hannover", "Hann. Münden", "Celle", "Lüneburg"};
// Index of "Geburtsdatum" in memberHeading, counting from 0; in the .xlsx this column gets a real
// date cell instead of memberRow's dd.mm.yyyy text.
constexpr int kBirthDateColumn = 14;

void writeXlsx(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Mitglieder");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    // The loop runs to kXlsxMemberRows inclusive: sheet row 0 is the heading and rows 1 to 100,000
    // are data, so there are 100,001 sheet rows in all.
    for (int i = 0; i <= kXlsxMemberRows; ++i) {
        const QStringList row = i == 0 ? memberHeading() : memberRow(i);
        for (int c = 0; c < row.size(); ++c) {
            if (i > 0 && c == kBirthDateColumn) {
                // The date matches the text that memberRow puts in the same column, and the day
                // stays at 28 or below, so it is valid in every month; for i = 29 it is 2 June
                // 1969.
                lxw_datetime d = {1940 + i % 60, i % 12 + 1, i % 28 + 1, 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(i), lxw_col_t(c), &d, date);
            } else if (!row[c].isEmpty()) {
                // The QByteArray from toUtf8 lives until the end of this statement, so constData
                // stays valid for the whole call.
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
            }
        }
    }
    // libxlsxwriter writes the file to disk only here, when the workbook is closed.
    workbook_close(wb);
}

void writeXls(const QString& path) {
    XlsWriter writer(QStringLiteral("Mitglieder"), memberHeading());
    // Exactly kMaxDataRows data rows go below the heading, which is the most an .xls sheet can
    // hold here.
    for (int i = 1; i <= XlsWriter::kMaxDataRows; ++i)
        writer.addRow(memberRow(i));
    writer.save(path);
}

} // namespace

const QStringList& memberHeading() {
    // Has 18 entries, column R "Mitglied" included, matching the 18 values of memberRow.
    static const QStringList heading{"Geschlecht",  "Titel",         "Vorname",    "Nachname", "Zusatz",
                                     "Straße",      "Nr.",           "Nr.-Zusatz", "PLZ",      "Ort",
                                     "Tel. privat", "Tel. dienstl.", "Fax",        "E-Mail",   "Geburtsdatum",
                                     "Geburtsort",  "Beruf",         "Mitglied"};
    return heading;
}

QStringList memberRow(int i) {
    const QString n = QString::number(i);
    return {i % 2 ? "M" : "W",
            i % 10 == 0 ? "Dr." : "",
            QString::fromUtf8(kFirstNames[i % 8]),
            QString::fromUtf8(kSurnames[i % 8]) + QString::number(i % 997),
            i % 50 == 0 ? "von" : "",
            "Straße " + QString::number(i % 900),
            QString::number(i % 120 + 1),
            i % 7 == 0 ? "a" : "",
            QStringLiteral("%1").arg(30000 + i % 9000, 5, 10, QChar(u'0')),
            QString::fromUtf8(kPlaces[i % 5]),
            "0551 " + n,
            i % 3 == 0 ? "0511 " + n : "",
            "",
            "mitglied" + n + "@example.org",
            QStringLiteral("%1.%2.%3")
                .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                .arg(1940 + i % 60),
            QString::fromUtf8(kPlaces[(i + 2) % 5]),
            "Beruf " + QString::number(i % 40),
            "J"};
}

const MemberWorkbooks& memberWorkbooks() {
    // The pointer is static, so the temporary folder, and the files in it, live until the process
    // exits rather than being removed at the end of the lambda.
    static std::unique_ptr<QTemporaryDir> temp;
    static const MemberWorkbooks books = [] {
        MemberWorkbooks made;
        made.dir = qEnvironmentVariable("TV_BENCH_DIR");
        if (made.dir.isEmpty()) {
            temp = std::make_unique<QTemporaryDir>();
            made.dir = temp->path();
        }
        QDir().mkpath(made.dir);
        made.xlsx = QDir(made.dir).filePath(QStringLiteral("mitglieder_100000.xlsx"));
        made.xls = QDir(made.dir).filePath(QStringLiteral("mitglieder_65535.xls"));
        // An existing file of that name is used as it stands, so a kept TV_BENCH_DIR skips
        // generation.
        if (!QFile::exists(made.xlsx))
            writeXlsx(made.xlsx);
        if (!QFile::exists(made.xls))
            writeXls(made.xls);
        return made;
    }();
    return books;
}

// A line such as "VmHWM:    204800 kB" yields 204800 / 1024 = 200 MB. ru_maxrss is also given in
// kilobytes on Linux.
double peakMegabytes() {
    // VmHWM follows resetPeakMemory(); ru_maxrss never goes down.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void resetPeakMemory() {
    // On Linux, writing 5 here resets VmHWM. If the file cannot be opened, nothing changes and the
    // peak keeps counting from the start.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int runWithApplication(int argc, char** argv) {
    // This must be set before the QApplication is built, because the platform plugin is chosen
    // when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // TV_BENCH_POSTGRESQL=CONNECTION runs every benchmark on that server instead of the SQLite
    // files: each data root's stores become schemas named after their full paths, so the runs
    // never meet.
    const QString server = qEnvironmentVariable("TV_BENCH_POSTGRESQL");
    // The server is switched to before any benchmark runs, so every store a benchmark opens goes
    // there.
    if (!server.isEmpty())
        Store::useServer(server, QStringLiteral("/"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace tv::bench
