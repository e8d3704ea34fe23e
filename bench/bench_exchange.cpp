// The backup of a list election with 50 areas and 5,000 candidates (every field filled) to an
// .xls workbook, and the restore of that workbook as a new election type (reading, import.db,
// type, areas, trusted persons, candidates: one transaction); the master-data import of 1,000
// to 8,000 election types, whose time grows linearly; the peak memory of restoring the largest
// backup an .xls holds (65,535 rows), a backup with long texts, the largest CSV file the reader
// takes, and of refusing a 100,000-row .xlsx.
// Run: build-bench/bench/bench_exchange. The peak figures are the process's peak during the
// restore; run them with TV_BENCH_DIR set twice, the second time with the files already there.
//
// Measured on 13 Dec 2026 (2 cores shared with other builds, load 6–8; RelWithDebInfo): the
// files written here into TV_BENCH_DIR, restored by `tessavon-cli --data-root NEU restore DATEI`
// under /usr/bin/time -v (peak = "Maximum resident set size"), before and after the .xls reader
// read its stream from the file as it goes:
//   sicherung_65535.xls   (160 MB, 65,535 rows)        403 MB, 9.9 s wall, 5.6 s CPU
//                                                  ->  136 MB, 7.9 s wall, 4.2 s CPU
//   sicherung_lang.xls    (218 MB, 236 MB of texts)    563 MB, 18.3 s wall, 10.3 s CPU
//                                                  ->  247 MB, 16.6 s wall, 8.7 s CPU
//   sicherung_gross.csv   (128 MB, 35,639 rows)        408 MB, the largest CSV file now taken
//                                                      (512 MB were taken before: their bytes
//                                                      and text alone are 1.5 GB, not measured)
//   sicherung_100000.xlsx (refused at row 65,536)      203 MB -> 190 MB
// BM_RestoreElectionType5000: 673 ms wall, 364 ms CPU for one restore of 5,000 candidates.

#include "bench_support.h"
#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/startup.h"
#include "exchange/master_data.h"
#include "exchange/row_appender.h"
#include "sheets/sheet_error.h"
#include "sheets/xls_writer.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <xlsxwriter.h>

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

// A list master-data file of n election types with one area each.
QString masterDataFile(Running& r, int n) {
    static std::map<int, QString> files;
    QString& path = files[n];
    if (path.isEmpty()) {
        path = r.temp->filePath(QStringLiteral("stamm_%1.xls").arg(n));
        const QStringList head = masterDataColumns(MasterKind::List);
        XlsWriter writer("Sheet 1", head);
        for (int i = 1; i <= n; ++i) {
            QStringList row(head.size());
            row[0] = QString::number(1000 + i);
            row[1] = "1";
            row[2] = "Wahl " + QString::number(i);
            row[22] = "Bezirk";
            row[23] = "J";
            writer.addRow(row);
        }
        writer.save(path);
    }
    return path;
}

// Each run imports into an organisation of its own, so every type of the file is new.
void BM_ImportMasterDataTypes(benchmark::State& state) {
    Running& r = running();
    const int n = int(state.range(0));
    const QString path = masterDataFile(r, n);
    for (auto _ : state) {
        state.PauseTiming();
        r.dm.t_mandant->append();
        r.dm.t_mandant->setText("auswahl", "OV " + QString::number(r.dm.t_mandant->recordCount()));
        r.dm.t_mandant->post();
        state.ResumeTiming();
        if (importMasterData(r.dm, r.prompter, MasterKind::List, path) != n)
            state.SkipWithError("wrong number of rows");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ImportMasterDataTypes)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// A backup-layout row: every column filled, the candidate's columns distinct per row.
QStringList backupRow(const QStringList& head, int i) {
    QStringList row;
    row.reserve(head.size());
    for (const QString& c : head) {
        if (c == "WA_NR_TXT")
            row << "17";
        else if (c == "WAHLBEREICH")
            row << "J";
        else if (c == "WAHLBER_NR" || c == "WK_NR" || c == "BEW_WK_NR")
            row << QString::number(i % 50 + 1);
        else if (c.startsWith("BEW_"))
            row << QStringLiteral("%1 Müller %2").arg(c.mid(4).toLower()).arg(i);
        else
            row << c.toLower() + " Wert";
    }
    return row;
}

// Where the large backups are written: TV_BENCH_DIR keeps them for the next run, so a run
// that finds them measures the restore alone, without the memory their writing took.
QString largeFile(Running& r, const QString& name) {
    const QString dir = qEnvironmentVariable("TV_BENCH_DIR", r.temp->path());
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Restores a file, or sees it refused when refused is set, and reports the peak memory.
void restorePeak(benchmark::State& state, const QString& path, int rows, bool refused = false) {
    Running& r = running();
    for (auto _ : state) {
        state.PauseTiming();
        bench::resetPeakMemory();
        const double before = bench::peakMegabytes();
        state.ResumeTiming();
        try {
            if (restoreElectionType(r.dm, r.prompter, path) != rows || refused)
                state.SkipWithError("wrong number of rows");
        } catch (const SheetError& e) {
            if (!refused)
                state.SkipWithError(qPrintable(e.message()));
        }
        state.counters["rss_before_MB"] = before;
        state.counters["peak_MB"] = bench::peakMegabytes();
    }
}

void BM_RestorePeak65535(benchmark::State& state) {
    Running& r = running();
    const QString path = largeFile(r, "sicherung_65535.xls");
    if (!QFile::exists(path)) {
        const QStringList head = backupColumns();
        XlsWriter writer("Sheet 1", head);
        for (int i = 1; i <= XlsWriter::kMaxDataRows; ++i)
            writer.addRow(backupRow(head, i));
        writer.save(path);
    }
    restorePeak(state, path, XlsWriter::kMaxDataRows);
}
BENCHMARK(BM_RestorePeak65535)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RestorePeakRefused100000Xlsx(benchmark::State& state) {
    Running& r = running();
    const QString path = largeFile(r, "sicherung_100000.xlsx");
    if (!QFile::exists(path)) {
        const QStringList head = backupColumns();
        // shared strings, as Excel writes them: the reader holds them while it reads the sheet
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet 1");
        for (int i = 0; i <= 100000; ++i) {
            const QStringList row = i == 0 ? head : backupRow(head, i);
            for (int c = 0; c < row.size(); ++c)
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
        }
        workbook_close(wb);
    }
    restorePeak(state, path, 0, true);
}
BENCHMARK(BM_RestorePeakRefused100000Xlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

// A backup-layout row whose candidate has a long profession and title, distinct per row: a
// file that is large in bytes rather than in rows.
QStringList longTextRow(const QStringList& head, int i, int length) {
    QStringList row = backupRow(head, i);
    for (const char* column : {"BEW_BERUF", "BEW_TITEL"})
        row[head.indexOf(column)] = QString::number(i) + QString(length, u'x');
    return row;
}

// 65,535 rows with two texts of 900 characters each: shared strings of 236 MB in a file of
// 125 MB, just below what the .xls reader holds (256 MB).
void BM_RestorePeakLongTextsXls(benchmark::State& state) {
    const QString path = largeFile(running(), "sicherung_lang.xls");
    if (!QFile::exists(path)) {
        const QStringList head = backupColumns();
        XlsWriter writer("Sheet 1", head);
        for (int i = 1; i <= XlsWriter::kMaxDataRows; ++i)
            writer.addRow(longTextRow(head, i, 900));
        writer.save(path);
    }
    restorePeak(state, path, XlsWriter::kMaxDataRows);
}
BENCHMARK(BM_RestorePeakLongTextsXls)->Unit(benchmark::kMillisecond)->Iterations(1);

// The largest CSV file the reader takes (128 MB), in the backup's layout with long texts.
void BM_RestorePeakLargestCsv(benchmark::State& state) {
    const QString path = largeFile(running(), "sicherung_gross.csv");
    static int rows = 0;
    const QStringList head = backupColumns();
    const auto line = [&](int i) {
        return (i == 0 ? head : longTextRow(head, i, 900)).join(';').toUtf8() + "\n";
    };
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(line(0));
        while (f.size() + line(rows + 1).size() <= 128 * 1024 * 1024)
            f.write(line(++rows));
    } else {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        rows = int(f.readAll().count('\n')) - 1;
    }
    restorePeak(state, path, rows);
}
BENCHMARK(BM_RestorePeakLargestCsv)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return tv::bench::runWithApplication(argc, argv); }
