// The member file: importing a generated 100,000-row .xlsx workbook and a 65,535-row .xls
// workbook (rebuild, read, post-processing, one transaction), and a keystroke in the search
// box of the member window over 100,000 members, list repaint included.
//
// The workbooks are generated once per run into a temporary folder (or into TV_BENCH_DIR,
// where they are kept and reused). Run: build-bench/bench/bench_members

#include "bench_support.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "directories/U_Stamm_Mitglieder.h"
#include "directories/member_import.h"
#include "sheets/xls_writer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tv;

namespace {

// A data root with the delivered defaults, and the two member workbooks.
struct Fixture {
    std::unique_ptr<QTemporaryDir> temp = std::make_unique<QTemporaryDir>();
    QString program = temp->filePath("prog/");
    QString xlsx = bench::memberWorkbooks().xlsx;
    QString xls = bench::memberWorkbooks().xls;

    Fixture() {
        QDir().mkpath(program);
        createInstallation(program);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

struct Running {
    MemoryRegistry registry;
    DmLt dm{registry};
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    Running() {
        createDataModule(dm, resolveStartupPaths(fixture().program, fixture().program), prompter, host);
    }
};

Running& running() {
    static Running r;
    return r;
}

void importWorkbook(benchmark::State& state, const QString& path, int expectedRows) {
    DmLt& dm = running().dm;
    for (auto _ : state) {
        if (importMembers(dm, MemberLayout::Neutral, path, true) != expectedRows)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["rows"] = expectedRows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_ImportMembersXlsx100k(benchmark::State& state) {
    importWorkbook(state, fixture().xlsx, bench::kXlsxMemberRows);
}
BENCHMARK(BM_ImportMembersXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportMembersXls65535(benchmark::State& state) {
    importWorkbook(state, fixture().xls, XlsWriter::kMaxDataRows);
}
BENCHMARK(BM_ImportMembersXls65535)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke in "Suchbegriff:" of the open member window: the seek in the sorted index,
// the list following the cursor and painting its visible rows.
void BM_MemberWindowSearchKeystroke(benchmark::State& state) {
    Running& r = running();
    importMembers(r.dm, MemberLayout::Neutral, fixture().xlsx, true);
    Services s{r.dm, r.prompter, r.host};
    TF_Stamm_Mitglieder window(s);
    window.show();
    QApplication::processEvents();
    auto* search = window.findChild<QLineEdit*>("suchbegriff");
    const QStringList typed = {"s",       "sc", "sch", "schu", "schul", "schulz",
                               "schulz4", "ö",  "öz",  "özd",  "m",     "mü"};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        window.repaint();
    }
    state.counters["members"] = r.dm.t_mitglieder->recordCount();
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_MemberWindowSearchKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return tv::bench::runWithApplication(argc, argv); }
