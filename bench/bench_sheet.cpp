// Reading and writing member workbooks: a generated 100,000-row .xlsx (17 columns as the member
// layouts have them) and a 65,535-row .xls written by the program's own writer.
//
// The workbooks are generated once per run into a temporary folder (or into TV_BENCH_DIR,
// where they are kept and reused). Run: build/bench/bench_sheet

#include "exchange/sheet_reader.h"
#include "exchange/xls_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr int kXlsxRows = 100000;

// The neutral candidate list's columns A to Q.
const tv::ColumnMap& memberMap() {
    static const tv::ColumnMap map{
        {"MTGL_GESCHL", "A"},  {"MTGL_TITEL", "B"},       {"MTGL_VORNAME", "C"},
        {"MTGL_NACHNAME", "D"}, {"MTGL_NAME_ZUSATZ", "E"}, {"MTGL_STRASSE", "F"},
        {"MTGL_HSNR", "G"},    {"MTGL_HSNR_ZUSATZ", "H"}, {"MTGL_PLZ", "I"},
        {"MTGL_ORT", "J"},     {"MTGL_TEL_P", "K"},       {"MTGL_TEL_D", "L"},
        {"MTGL_FAX", "M"},     {"MTGL_MAIL", "N"},        {"MTGL_GEBDAT", "O"},
        {"MTGL_GEBORT", "P"},  {"MTGL_BERUF", "Q"}};
    return map;
}

const QStringList kHeading{"Geschlecht", "Titel", "Vorname", "Nachname", "Namenszusatz",
                           "Straße", "Hausnummer", "Zusatz", "PLZ", "Ort", "Telefon privat",
                           "Telefon dienstlich", "Fax", "E-Mail", "Geburtsdatum", "Geburtsort",
                           "Beruf"};

const char* const kFirst[] = {"Hans", "Eva", "Jürgen", "Ayşe", "Karl", "Maria", "Özlem", "Uwe"};
const char* const kPlaces[] = {"Göttingen", "Hannover", "Hann. Münden", "Celle", "Lüneburg"};
const char* const kJobs[] = {"Lehrerin", "Landwirt", "Ingenieur", "Rentnerin", "Kaufmann"};

QStringList memberRow(int i) {
    const QString n = QString::number(i);
    return {i % 2 ? "M" : "W",
            i % 10 == 0 ? "Dr." : "",
            QString::fromUtf8(kFirst[i % 8]),
            "Nachname" + n,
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
            QString::fromUtf8(kJobs[i % 5])};
}

struct Files {
    std::unique_ptr<QTemporaryDir> temp;
    QString dir;
    QString xlsx, xls;
};

void writeMemberXlsx(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Mitglieder");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    for (int c = 0; c < kHeading.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kHeading[c].toUtf8().constData(), nullptr);
    for (int i = 1; i <= kXlsxRows; ++i) {
        const QStringList row = memberRow(i);
        for (int c = 0; c < row.size(); ++c) {
            if (c == 14) {  // the birth date as a date cell
                lxw_datetime d = {1940 + i % 60, i % 12 + 1, i % 28 + 1, 0, 0, 0};
                worksheet_write_datetime(ws, lxw_row_t(i), lxw_col_t(c), &d, date);
            } else if (!row[c].isEmpty()) {
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(c), row[c].toUtf8().constData(),
                                       nullptr);
            }
        }
    }
    workbook_close(wb);
}

const Files& files() {
    static Files f = [] {
        Files made;
        made.dir = qEnvironmentVariable("TV_BENCH_DIR");
        if (made.dir.isEmpty()) {
            made.temp = std::make_unique<QTemporaryDir>();
            made.dir = made.temp->path();
        }
        QDir().mkpath(made.dir);
        made.xlsx = QDir(made.dir).filePath(QStringLiteral("mitglieder_100000.xlsx"));
        made.xls = QDir(made.dir).filePath(QStringLiteral("mitglieder_65535.xls"));
        if (!QFile::exists(made.xlsx))
            writeMemberXlsx(made.xlsx);
        if (!QFile::exists(made.xls)) {
            tv::XlsWriter writer(QStringLiteral("Sheet 1"), kHeading);
            for (int i = 1; i <= tv::XlsWriter::kMaxDataRows; ++i)
                writer.addRow(memberRow(i));
            writer.save(made.xls);
        }
        return made;
    }();
    return f;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void readMembers(benchmark::State& state, const QString& path, int expectedRows) {
    for (auto _ : state) {
        int rows = 0;
        qsizetype chars = 0;
        tv::readMappedRows(path, memberMap(), [&](const QStringList& values) {
            ++rows;
            chars += values[3].size();
        });
        if (rows != expectedRows)
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = expectedRows;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ReadXlsx100k(benchmark::State& state) {
    readMembers(state, files().xlsx, kXlsxRows);
}

void BM_ReadXls65535(benchmark::State& state) {
    readMembers(state, files().xls, tv::XlsWriter::kMaxDataRows);
}

// The same workbook as .ods, when one was made with LibreOffice into TV_BENCH_DIR:
//   soffice --headless --convert-to ods --outdir $TV_BENCH_DIR $TV_BENCH_DIR/mitglieder_100000.xlsx
void BM_ReadOds100k(benchmark::State& state) {
    const QString ods = QDir(files().dir).filePath(QStringLiteral("mitglieder_100000.ods"));
    if (!QFile::exists(ods)) {
        state.SkipWithError("no mitglieder_100000.ods in TV_BENCH_DIR");
        return;
    }
    readMembers(state, ods, kXlsxRows);
}

void BM_WriteXls65535(benchmark::State& state) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= tv::XlsWriter::kMaxDataRows; ++i)
        rows.push_back(memberRow(i));
    const QString out = QDir(files().dir).filePath(QStringLiteral("geschrieben.xls"));
    for (auto _ : state) {
        tv::XlsWriter writer(QStringLiteral("Sheet 1"), kHeading);
        for (const QStringList& row : rows)
            writer.addRow(row);
        writer.save(out);
    }
    state.counters["rows"] = tv::XlsWriter::kMaxDataRows;
}

}  // namespace

BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadXls65535)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadOds100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteXls65535)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
