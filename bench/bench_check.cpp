// The check of the nominations as the check window, the election-type window and
// tessavon-cli run it: every rule over a list election of 50 areas with 40 candidates each
// (2,000 candidates; budget < 100 ms), read from the election store.

#include "bench_support.h"
#include "form_fixtures.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "nominations/nomination_check.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tv;

namespace {

void BM_CheckOf50AreasWith40Candidates(benchmark::State& state) {
    QTemporaryDir temp;
    const QString program = temp.filePath("prog/");
    QDir().mkpath(program);
    createInstallation(program);
    MemoryRegistry registry;
    DmLt dm(registry);
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    createDataModule(dm, resolveStartupPaths(program, program), prompter, host);
    const QString type = fixtures::fillLargeElection(dm, 50, 40);
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    int findings = 0;
    for (auto _ : state)
        findings = int(checkNominations(dm, {type}, now).findings.size());
    state.counters["findings"] = findings;
}
BENCHMARK(BM_CheckOf50AreasWith40Candidates)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runWithApplication(argc, argv); }
