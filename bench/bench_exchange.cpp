// The backup of a list election with 50 areas and 5,000 candidates (every field filled) to an
// .xls workbook, and the restore of that workbook as a new election type (reading, import.db,
// type, areas, trusted persons, candidates: one transaction). Run: build-bench/bench/bench_exchange

#include "bench_support.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "exchange/master_data.h"
#include "exchange/row_appender.h"
#include "store/schema.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tv;

namespace {

constexpr int kAreas = 50;
constexpr int kCandidates = 5000;

struct Running {
    std::unique_ptr<QTemporaryDir> temp = std::make_unique<QTemporaryDir>();
    QString program = temp->filePath("prog/");
    QString backup = temp->filePath("sicherung.xls");
    MemoryRegistry registry;
    DmLt dm{registry};
    bench::QuietPrompter prompter;
    bench::NoWindows host;
    QString type;

    Running() {
        QDir().mkpath(program);
        createInstallation(program);
        createDataModule(dm, resolveStartupPaths(program, program), prompter, host);
        fill();
    }

    // The election type with its areas, their trusted persons and the candidates.
    void fill() {
        Store& store = dm.tvw_work;
        dm.t_mandant->append();
        dm.t_mandant->setText("auswahl", "OV Mitte");
        dm.t_mandant->post();
        dm.t_wahlart->append();
        dm.t_wahlart->setText("md_nr", dm.t_mandant->text("md_nr"));
        dm.t_wahlart->setText("wahlart_bez", "Ratswahl");
        dm.t_wahlart->setText("wahlbereich", "J");
        dm.t_wahlart->post();
        type = dm.t_wahlart->text("nr");
        Store::Transaction tx(store);
        RowAppender areas(store, "wahlbereich.db", {"wahlart_nr", "wahlber_nr", "wahlber_bez", "auswahl"});
        QStringList vtpFields{"wa_nr", "wk_nr"};
        for (const FieldDef& f : schema::byFileName("vtp.db").fields)
            if (f.name.startsWith("vt"))
                vtpFields << f.name;
        RowAppender vtp(store, "vtp.db", vtpFields);
        QStringList bewFields;
        for (const FieldDef& f : schema::byFileName("bew.db").fields)
            if (f.kind == FieldKind::Text)
                bewFields << f.name;
        RowAppender bew(store, "bew.db", bewFields);
        for (int a = 1; a <= kAreas; ++a) {
            const QString nr = QString::number(a);
            areas.append({type, nr, "Bereich " + nr, nr + " - Bereich " + nr});
            QStringList v{type, nr};
            for (int i = 2; i < vtpFields.size(); ++i)
                v << vtpFields[i] + " " + nr;
            vtp.append(v);
        }
        for (int c = 0; c < kCandidates; ++c) {
            QStringList v;
            for (const QString& f : bewFields) {
                if (f == "wa_nr")
                    v << type;
                else if (f == "wk_nr" || f == "bew_wk_nr")
                    v << QString::number(c % kAreas + 1);
                else
                    v << QStringLiteral("%1 Müller %2").arg(f).arg(c);
            }
            bew.append(v);
        }
        tx.commit();
    }
};

Running& running() {
    static Running r;
    return r;
}

void BM_BackupElectionType5000(benchmark::State& state) {
    Running& r = running();
    for (auto _ : state) {
        if (backupElectionType(r.dm, r.type, r.backup) != kCandidates)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["candidates"] = kCandidates;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_BackupElectionType5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RestoreElectionType5000(benchmark::State& state) {
    Running& r = running();
    backupElectionType(r.dm, r.type, r.backup);
    for (auto _ : state) {
        if (restoreElectionType(r.dm, r.prompter, r.backup) != kCandidates)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["candidates"] = kCandidates;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_RestoreElectionType5000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return tv::bench::runWithApplication(argc, argv); }
