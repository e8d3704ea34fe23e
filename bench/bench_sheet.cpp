// Reading and writing member workbooks: a generated 100,000-row .xlsx (17 columns as the member
// layouts have them) and a 65,535-row .xls written by the program's own writer.
//
// The workbooks are generated once per run into a temporary folder (or into TV_BENCH_DIR,
// where they are kept and reused). Run: build/bench/bench_sheet

#include "bench_support.h"
#include "sheets/sheet_reader.h"
#include "sheets/xls_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kXlsxRows = tv::bench::kXlsxMemberRows;

// The neutral candidate list's columns A to Q.
const tv::ColumnMap& memberMap() {
    static const tv::ColumnMap map{{"MTGL_GESCHL", "A"},   {"MTGL_TITEL", "B"},       {"MTGL_VORNAME", "C"},
                                   {"MTGL_NACHNAME", "D"}, {"MTGL_NAME_ZUSATZ", "E"}, {"MTGL_STRASSE", "F"},
                                   {"MTGL_HSNR", "G"},     {"MTGL_HSNR_ZUSATZ", "H"}, {"MTGL_PLZ", "I"},
                                   {"MTGL_ORT", "J"},      {"MTGL_TEL_P", "K"},       {"MTGL_TEL_D", "L"},
                                   {"MTGL_FAX", "M"},      {"MTGL_MAIL", "N"},        {"MTGL_GEBDAT", "O"},
                                   {"MTGL_GEBORT", "P"},   {"MTGL_BERUF", "Q"}};
    return map;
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
    state.counters["peak_MB"] = tv::bench::peakMegabytes();
}

void BM_ReadXlsx100k(benchmark::State& state) {
    readMembers(state, tv::bench::memberWorkbooks().xlsx, kXlsxRows);
}

void BM_ReadXls65535(benchmark::State& state) {
    readMembers(state, tv::bench::memberWorkbooks().xls, tv::XlsWriter::kMaxDataRows);
}

// The same workbook as .ods, when one was made with LibreOffice into TV_BENCH_DIR:
//   soffice --headless --convert-to ods --outdir $TV_BENCH_DIR $TV_BENCH_DIR/mitglieder_100000.xlsx
void BM_ReadOds100k(benchmark::State& state) {
    const QString ods =
        QDir(tv::bench::memberWorkbooks().dir).filePath(QStringLiteral("mitglieder_100000.ods"));
    if (!QFile::exists(ods)) {
        state.SkipWithError("no mitglieder_100000.ods in TV_BENCH_DIR");
        return;
    }
    readMembers(state, ods, kXlsxRows);
}

void BM_WriteXls65535(benchmark::State& state) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= tv::XlsWriter::kMaxDataRows; ++i)
        rows.push_back(tv::bench::memberRow(i));
    const QString out = QDir(tv::bench::memberWorkbooks().dir).filePath(QStringLiteral("geschrieben.xls"));
    for (auto _ : state) {
        tv::XlsWriter writer(QStringLiteral("Mitglieder"), tv::bench::memberHeading());
        for (const QStringList& row : rows)
            writer.addRow(row);
        writer.save(out);
    }
    state.counters["rows"] = tv::XlsWriter::kMaxDataRows;
}

} // namespace

BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadXls65535)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadOds100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteXls65535)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
