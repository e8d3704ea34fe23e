// Start-up to the main window with 100,000 members and 10,000 candidates, a prefix search
// keystroke in the members, and switching the candidates' filter between areas.
#include "app/U_haupt.h"
#include "bench_support.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "store/filter.h"
#include "store/store.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tv;

namespace {

using bench::NoWindows;
using bench::QuietPrompter;

// The 16 surnames are used twice: members append i % 997 to one picked at random, and candidates
// take kSurnames[i % 16] in turn.
const QStringList kSurnames = {"Müller", "Schmidt",  "Özdemir",  "Meyer", "Weber",   "Wagner",
                               "Becker", "Schulz",   "Hoffmann", "Koch",  "Richter", "Klein",
                               "Wolf",   "Schröder", "Neumann",  "Braun"};
const QStringList kFirstNames = {"Anna",  "Ben",   "Clara", "David", "Emma",
                                 "Felix", "Greta", "Hans",  "Ida",   "Jonas"};

// A data root with the delivered defaults, the master data, 100,000 members and
// 10,000 candidates in 100 areas of one election type.
struct Fixture {
    QTemporaryDir dir;
    QString root = dir.filePath("root/");

    // The installation goes into root/, and tv.ini in the temporary folder holds its path for
    // resolveStartupPaths.
    Fixture() {
        createInstallation(root);
        QFile ini(dir.filePath("tv.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(root.toUtf8());
        ini.close();
        // The master store gets the party names, one organisation, one user and the members, all
        // in one transaction.
        Store master("bench_master");
        master.setPath(root + "DATEN");
        master.activate();
        Store::Transaction tx(master);
        master.exec("UPDATE stamm SET p_bez = 'Offene Partei Kommunal', p_bez_kurz = 'OPK'");
        master.exec(
            "INSERT INTO mandant (beh_bez_01, auswahl, md_kennz) VALUES ('OV Mitte', 'OV Mitte ', 'X')");
        master.exec("INSERT INTO \"user\" (user_name) VALUES ('Erika')");
        Statement st =
            master.prepare("INSERT INTO mitglieder (mtgl_auswahl, mtgl_nachname, mtgl_vorname, mtgl_ort) "
                           "VALUES (?, ?, ?, 'Hannover')");
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < 100000; ++i) {
            // Example: i = 1000 with Weber and Ida picked gives the last name Weber3 and the
            // selection text "Weber3, Ida".
            const QString last = kSurnames[rng->bounded(kSurnames.size())] + QString::number(i % 997);
            const QString first = kFirstNames[rng->bounded(kFirstNames.size())];
            st.bind(1, last + ", " + first).bind(2, last).bind(3, first);
            st.run();
        }
        tx.commit();

        // The work store gets one election type, number 1, and its candidates in a second
        // transaction.
        Store work("bench_work");
        work.setPath(root + "NDS/KW/4/DAT");
        work.activate();
        Store::Transaction tx2(work);
        work.exec("INSERT INTO wahlart (md_nr, wahlart_bez, wahlgeb_bez, wahlbereich, wa_kennz) "
                  "VALUES ('1', 'Ratswahl', 'Stadt', 'J', 'X')");
        Statement bew = work.prepare("INSERT INTO bew (wa_nr, wk_nr, bew_nr, bew_nachname, bew_vorname) "
                                     "VALUES ('1', ?, ?, ?, 'Anna')");
        for (int i = 0; i < 10000; ++i) {
            // Candidate i goes to area i % 100 + 1 with number i / 100 + 1. For example, i = 250
            // lands in area 51 as number 3, so each of the 100 areas holds numbers 1 to 100.
            bew.bind(1, QString::number(i % 100 + 1))
                .bind(2, QString::number(i / 100 + 1))
                .bind(3, kSurnames[i % 16]);
            bew.run();
        }
        tx2.commit();
    }
};

// The fixture is built once on first use and shared by every benchmark in this file.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_StartupToMainWindow(benchmark::State& state) {
    Fixture& f = fixture();
    // Each iteration builds the registry, data module and main window anew. The window is
    // constructed before createDataModule opens the tables, and processEvents lets the events
    // queued by show() run inside the timed part.
    for (auto _ : state) {
        MemoryRegistry registry;
        DmLt dm(registry);
        QuietPrompter prompter;
        NoWindows host;
        Services s{dm, prompter, host};
        TF_Haupt window(s);
        createDataModule(dm, resolveStartupPaths(f.dir.path(), f.dir.path()), prompter, host);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dm.t_mitglieder->recordCount());
    }
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Holds one opened data module over the fixture's root, for benchmarks that measure single
// operations rather than start-up.
struct Running {
    MemoryRegistry registry;
    DmLt dm{registry};
    QuietPrompter prompter;
    NoWindows host;
    Running() {
        createDataModule(dm, resolveStartupPaths(fixture().dir.path(), fixture().dir.path()), prompter, host);
    }
};

void BM_MemberPrefixSearchKeystroke(benchmark::State& state) {
    // The static Running opens the data module on the first call only. The ten prefixes then cycle
    // through narrowing searches, including umlauts.
    static Running r;
    const QStringList prefixes = {"ö", "öz", "özd", "m", "mü", "mül", "sch", "schr", "w", "we"};
    int i = 0;
    for (auto _ : state) {
        bool found = r.dm.t_mitglieder->locate("mtgl_auswahl", prefixes[i++ % prefixes.size()], {true, true});
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MemberPrefixSearchKeystroke)->Unit(benchmark::kMicrosecond);

// The filter cycles through areas 1 to 100: round 100 returns to area 1.
void BM_CandidateFilterSwitch(benchmark::State& state) {
    static Running r;
    int area = 0;
    for (auto _ : state) {
        r.dm.t_bew->setFilter(Filter::eq("wa_nr", "1") &&
                              Filter::eq("wk_nr", QString::number(area++ % 100 + 1)));
        // Reading a field after each switch makes the timing include the table landing on the
        // newly filtered rows.
        benchmark::DoNotOptimize(r.dm.t_bew->text("bew_nachname"));
    }
}
BENCHMARK(BM_CandidateFilterSwitch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return tv::bench::runWithApplication(argc, argv); }
