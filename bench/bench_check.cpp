// The check of the nominations as the check window, the election-type window and
// tessavon-cli run it: every rule over a list election of 50 areas with 40 candidates each
// (2,000 candidates; budget < 100 ms), read from the election store; and one person entered
// 1,000 times, whose copies must cost by their number, not by its square.

#include "../tests/common/election_rows.h"
#include "bench_support.h"
#include "form_fixtures.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "nominations/nomination_check.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

using namespace tv;

namespace {

// Runs the check over the election fill() makes in a fresh installation.
void runCheck(benchmark::State& state, const std::function<QString(DmLt&)>& fill) {
    QTemporaryDir temp;
    const QString program = temp.filePath("prog/");
    QDir().mkpath(program);
    createInstallation(program);
    MemoryRegistry registry;
    DmLt dm(registry);
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    createDataModule(dm, resolveStartupPaths(program, program), prompter, host);
    const QString type = fill(dm);
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    int findings = 0;
    for (auto _ : state)
        findings = int(checkNominations(dm, {type}, now).findings.size());
    state.counters["findings"] = findings;
}

void BM_CheckOf50AreasWith40Candidates(benchmark::State& state) {
    runCheck(state, [](DmLt& dm) { return fixtures::fillLargeElection(dm, 50, 40); });
}
BENCHMARK(BM_CheckOf50AreasWith40Candidates)->Unit(benchmark::kMillisecond);

void BM_CheckOf1000CopiesOfOnePerson(benchmark::State& state) {
    runCheck(state, [](DmLt& dm) {
        const QString type = fixtures::fillLargeElection(dm, 2, 0);
        Store::Transaction tx(*dm.t_bew->store());
        for (int i = 0; i < 1000; ++i)
            test::addCandidate(dm, type, QString::number(1 + i % 2),
                               {{"bew_nr", QString::number(1 + i / 2)},
                                {"bew_vorname", "Anna"},
                                {"bew_nachname", "Albers"},
                                {"bew_gebdat", "01.02.1970"}});
        tx.commit();
        return type;
    });
}
BENCHMARK(BM_CheckOf1000CopiesOfOnePerson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runWithApplication(argc, argv); }
