// 500 candidates, one letter page each (address window, several paragraphs,
// page footer "Seite x von y"), laid out and written as PDF. Budget: < 2 s.

#include "report_fixtures.h"

#include "reports/engine/exporters.h"
#include "reports/engine/renderer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tv::report;

namespace {

// There is one letter page per candidate, so the expected page count equals the candidate count.
constexpr int Letters = 500;

// The data and the report are built before the loop, so only renderReport is timed. A page count
// other than 500 marks the run as failed.
void BM_RenderLetters(benchmark::State& state) {
    MemoryDataProvider data;
    fixtures::addCandidates(data, Letters);
    const Report letter = fixtures::letterReport();
    for (auto _ : state) {
        RenderedReport out = renderReport(letter, data);
        if (out.pageCount() != Letters)
            state.SkipWithError("wrong page count");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RenderLetters)->Unit(benchmark::kMillisecond);

// Each iteration renders and writes the PDF to the same path, overwriting the previous file, over
// three iterations.
void BM_LettersToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    MemoryDataProvider data;
    fixtures::addCandidates(data, Letters);
    const Report letter = fixtures::letterReport();
    const QString path = dir.filePath(QStringLiteral("briefe.pdf"));
    for (auto _ : state) {
        const RenderedReport out = renderReport(letter, data);
        exportReport(out, path, ExportFormat::Pdf);
    }
    state.counters["pages"] = Letters;
}
BENCHMARK(BM_LettersToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Unless the caller chose a platform, Qt runs offscreen, so the benchmark needs no display.
    // The QApplication exists before any benchmark renders.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
