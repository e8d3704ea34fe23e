// The official forms as the forms window prints them, over the shared tables of a data root:
// 052/561 (one consent page per candidate) for 500 candidates (budget < 2 s to PDF), and the
// minutes 052/567 with all data for 20 areas of 25 candidates.

#include "bench_support.h"
#include "form_fixtures.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "reports/catalogue.h"
#include "reports/engine/report_engine.h"
#include "reports/report_data.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tv;

namespace {

// A data root with one election of `areas` areas of `perArea` candidates.
struct Election {
    std::unique_ptr<QTemporaryDir> temp = std::make_unique<QTemporaryDir>();
    QString program = temp->filePath("prog/");
    MemoryRegistry registry;
    DmLt dm{registry};
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    QString type;

    Election(int areas, int perArea) {
        QDir().mkpath(program);
        createInstallation(program);
        createDataModule(dm, resolveStartupPaths(program, program), prompter, host);
        type = fixtures::fillLargeElection(dm, areas, perArea);
        dm.t_wahlart->locate("nr", type);
        dm.t_vers->setFilter(Filter::eq("wa_nr", type));
        dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", type));
    }

    // Renders a catalogue form to PDF; the page count it made.
    int print(const QString& name) {
        DmLtReportData data(dm);
        const report::RenderedReport r = report::renderTemplate(templatePath(dm.ctx_report_dir, name), data);
        report::exportReport(r, temp->filePath("form.pdf"), report::ExportFormat::Pdf);
        return r.pageCount();
    }
};

void BM_Consent561For500Candidates(benchmark::State& state) {
    Election e(1, 500);
    e.dm.t_bew->setFilter(Filter::eq("wa_nr", e.type) && Filter::eq("wk_nr", "1"));
    for (auto _ : state)
        if (e.print("\\rep_052561.qr2") != 500)
            state.SkipWithError("not one page per candidate");
    state.counters["pages"] = 500;
}
BENCHMARK(BM_Consent561For500Candidates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MinutesWithAllData20Areas(benchmark::State& state) {
    Election e(20, 25);
    // as the forms window runs them: the candidates as details of the areas
    e.dm.t_bew->setFiltered(false);
    e.dm.t_bew->setMasterLink(e.dm.t_wahlbereich, "wahlart_nr;wahlber_nr", "WA_NR;WK_NR");
    int pages = 0;
    for (auto _ : state)
        pages = e.print("\\rep_052567_bew.qr2");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MinutesWithAllData20Areas)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return bench::runWithApplication(argc, argv); }
