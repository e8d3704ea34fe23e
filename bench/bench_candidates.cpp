// 10,000 candidates over 20 list elections of 25 areas each (20 candidates an area); every
// person stands in four election types. Measured: saving a change of one candidate with its
// carry-over to the other three candidacies, and choosing another area in the candidate window.
#include "bench_support.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/services.h"
#include "core/startup.h"
#include "nominations/U_BEW_01.h"
#include "nominations/candidates.h"
#include "store/filter.h"
#include "store/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tv;

namespace {

// Each person stands in four of the 20 types because the person number below takes (t - 1) % 5:
// that makes 2,500 persons and 10,000 candidacies.
constexpr int kTypes = 20;
constexpr int kAreas = 25;
constexpr int kPerArea = 20;

// The members are built in declaration order: root needs dir, and services needs dm, prompter and
// host. The data root lies in root/, and tv.ini in the temporary folder holds that root's path.
struct Fixture {
    QTemporaryDir dir;
    QString root = dir.filePath("root/");
    MemoryRegistry registry;
    DmLt dm{registry};
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    Services services{dm, prompter, host};

    Fixture() {
        createInstallation(root);
        // resolveStartupPaths is later given this folder, where tv.ini points it to root.
        QFile ini(dir.filePath("tv.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(root.toUtf8());
        ini.close();
        // fill() writes the rows straight into the work store before createDataModule runs, so the
        // data module starts over a store that already holds all 10,000 candidacies.
        fill();
        createDataModule(dm, resolveStartupPaths(dir.path(), dir.path()), prompter, host);
    }

    // All rows go in through prepared statements inside one transaction, committed at the end.
    void fill() {
        Store work("bench_work");
        work.setPath(root + "NDS/KW/4/DAT");
        work.activate();
        Store::Transaction tx(work);
        Statement type = work.prepare("INSERT INTO wahlart (md_nr, wahlart_bez, wahlgeb_bez, wahlbereich) "
                                      "VALUES ('1', ?, 'Stadt', 'J')");
        Statement area =
            work.prepare("INSERT INTO wahlbereich (wahlart_nr, wahlber_nr, wahlber_bez, auswahl) "
                         "VALUES (?, ?, 'Bezirk', ?)");
        Statement bew = work.prepare(
            "INSERT INTO bew (wa_nr, wk_nr, bew_wk_nr, bew_nr, bew_vorname, bew_nachname, bew_strasse, "
            "bew_hsnr, "
            "bew_plz, bew_ort, bew_gebdat) VALUES (?, ?, ?, ?, 'Anna', ?, 'Hauptstraße', ?, '30159', "
            "'Hannover', '03.07.1967')");
        // Person example: t = 7, a = 3, p = 4 gives 1 * 500 + 2 * 20 + 4 = 544, the same number as
        // for t = 2, 12 and 17.
        for (int t = 1; t <= kTypes; ++t) {
            type.bind(1, QString("Wahl %1").arg(t)).run();
            for (int a = 1; a <= kAreas; ++a) {
                area.bind(1, QString::number(t))
                    .bind(2, QString::number(a))
                    .bind(3, QString("%1 - Bezirk").arg(a));
                area.run();
                for (int p = 1; p <= kPerArea; ++p) {
                    // person n stands in the types t, t+5, t+10, t+15 (same area and place)
                    const int person = ((t - 1) % 5) * kAreas * kPerArea + (a - 1) * kPerArea + p;
                    // bew_wk_nr repeats the area, bew_nr counts 1 to 20 within the area, and the
                    // house number carries the person number.
                    bew.bind(1, QString::number(t))
                        .bind(2, QString::number(a))
                        .bind(3, QString::number(a))
                        .bind(4, QString::number(p))
                        .bind(5, QString("Meyer%1").arg(person))
                        .bind(6, QString::number(person));
                    bew.run();
                }
            }
        }
        tx.commit();
    }
};

// The function-local static builds the fixture on first use, and both benchmarks share it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CarryOverOfOneChange(benchmark::State& state) {
    Fixture& f = fixture();
    Table* bew = f.dm.t_bew;
    // This limits the table to the 20 candidates of type 1, area 1, which the timed loop edits.
    bew->setFilter(Filter::eq("wa_nr", "1") && Filter::eq("wk_nr", "1"));
    int round = 0;
    for (auto _ : state) {
        bew->edit();
        // The identity is read before the surname changes, so saveCandidate gets the record as it
        // was before the edit. The round counter gives every save a new surname.
        const QStringList before = identityOf(bew);
        bew->setText("bew_nachname", QString("Meyer1-%1").arg(round++));
        saveCandidate(f.dm, before);
    }
}
BENCHMARK(BM_CarryOverOfOneChange)->Unit(benchmark::kMillisecond);

void BM_CandidateWindowAreaSwitch(benchmark::State& state) {
    Fixture& f = fixture();
    // The type filter is cleared so that locate can reach type 7.
    f.dm.t_wahlart->setFilter({});
    f.dm.t_wahlart->locate("nr", "7");
    TF_BEW_KW_01 window(f.services);
    window.show();
    int area = 0;
    for (auto _ : state) {
        // The area cycles through record numbers 1 to 25: round 24 gives 25, and round 25 gives 1
        // again.
        f.dm.t_wahlbereich->setRecNo(area++ % kAreas + 1);
        window.dbcb_3Click();
        benchmark::DoNotOptimize(f.dm.t_bew->recordCount());
    }
}
BENCHMARK(BM_CandidateWindowAreaSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tv::bench::runWithApplication(argc, argv); }
