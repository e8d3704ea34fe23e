// The member file: importing a generated 100,000-row .xlsx workbook and a 65,535-row .xls
// workbook (rebuild, read, post-processing, one transaction), and a keystroke in the search
// box of the member window over 100,000 members, list repaint included.
//
// The workbooks are generated once per run into a temporary folder (or into TV_BENCH_DIR,
// where they are kept and reused). Run: build-bench/bench/bench_members

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/interaction.h"
#include "core/startup.h"
#include "directories/U_Stamm_Mitglieder.h"
#include "directories/member_import.h"
#include "exchange/xls_writer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <memory>

using namespace tv;

namespace {

constexpr int kXlsxRows = 100000;

class QuietPrompter : public Prompter {
public:
    void information(const QString&) override {}
    bool warningYesNo(const QString&) override { return false; }
    bool confirmYesCancel(const QString&) override { return false; }
    void error(const QString& t) override { qFatal("%s", qPrintable(t)); }
};

class NoWindows : public WindowHost {
public:
    void open(const QString&, QWidget*) override {}
    bool has(const QString&) const override { return false; }
};

const char* const kSurnames[] = {"Müller", "Schmidt", "Özdemir", "Meyer", "Weber", "Wagner", "Becker", "Schulz"};
const char* const kFirstNames[] = {"Anna", "Ben", "Clara", "Jürgen", "Emma", "Felix", "Ayşe", "Hans"};
const char* const kPlaces[] = {"Göttingen", "Hannover", "Hann. Münden", "Celle", "Lüneburg"};

// A row of the neutral candidate list (columns A to R); the birth date stays text, as the
// member systems export it.
QStringList memberRow(int i) {
    const QString n = QString::number(i);
    return {i % 2 ? "M" : "W",
            i % 10 == 0 ? "Dr." : "",
            QString::fromUtf8(kFirstNames[i % 8]),
            QString::fromUtf8(kSurnames[i % 8]) + QString::number(i % 997),
            i % 50 == 0 ? "von" : "",
            "Straße " + QString::number(i % 900),
            QString::number(i % 120 + 1),
            i % 7 == 0 ? "a" : "",
            QStringLiteral("%1").arg(30000 + i % 9000, 5, 10, QChar(u'0')),
            QString::fromUtf8(kPlaces[i % 5]),
            "0551 " + n,
            i % 3 == 0 ? "0511 " + n : "",
            "",
            "mitglied" + n + "@example.org",
            QStringLiteral("%1.%2.%3").arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i % 12 + 1, 2, 10, QChar(u'0')).arg(1940 + i % 60),
            QString::fromUtf8(kPlaces[(i + 2) % 5]),
            "Beruf " + QString::number(i % 40),
            "J"};
}

const QStringList kHeading{"Geschlecht", "Titel", "Vorname", "Nachname", "Zusatz", "Straße", "Nr.", "Nr.-Zusatz",
                           "PLZ", "Ort", "Tel. privat", "Tel. dienstl.", "Fax", "E-Mail", "Geburtsdatum",
                           "Geburtsort", "Beruf", "Mitglied"};

void writeXlsx(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Mitglieder");
    for (int i = 0; i <= kXlsxRows; ++i) {
        const QStringList row = i == 0 ? kHeading : memberRow(i);
        for (int c = 0; c < row.size(); ++c)
            if (!row[c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
    }
    workbook_close(wb);
}

// A data root with the delivered defaults and the two workbooks.
struct Fixture {
    std::unique_ptr<QTemporaryDir> temp = std::make_unique<QTemporaryDir>();
    QString program = temp->filePath("prog/");
    QString xlsx, xls;

    Fixture() {
        QString dir = qEnvironmentVariable("TV_BENCH_DIR");
        if (dir.isEmpty())
            dir = temp->path();
        QDir().mkpath(dir);
        QDir().mkpath(program);
        createInstallation(program);
        xlsx = QDir(dir).filePath("mitglieder_neutral_100000.xlsx");
        xls = QDir(dir).filePath("mitglieder_neutral_65535.xls");
        if (!QFile::exists(xlsx))
            writeXlsx(xlsx);
        if (!QFile::exists(xls)) {
            XlsWriter writer("Mitglieder", kHeading);
            for (int i = 1; i <= XlsWriter::kMaxDataRows; ++i)
                writer.addRow(memberRow(i));
            writer.save(xls);
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

struct Running {
    MemoryRegistry registry;
    DmLt dm{registry};
    QuietPrompter prompter;
    NoWindows host;
    Running() { createDataModule(dm, resolveStartupPaths(fixture().program, fixture().program), prompter, host); }
};

Running& running() {
    static Running r;
    return r;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void importWorkbook(benchmark::State& state, const QString& path, int expectedRows) {
    DmLt& dm = running().dm;
    for (auto _ : state) {
        if (importMembers(dm, MemberLayout::Neutral, path, true) != expectedRows)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["rows"] = expectedRows;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ImportMembersXlsx100k(benchmark::State& state) { importWorkbook(state, fixture().xlsx, kXlsxRows); }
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
    const QStringList typed = {"s", "sc", "sch", "schu", "schul", "schulz", "schulz4", "ö", "öz", "özd", "m", "mü"};
    int i = 0;
    for (auto _ : state) {
        search->setText(typed[i++ % typed.size()]);
        window.repaint();
    }
    state.counters["members"] = r.dm.t_mitglieder->recordCount();
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_MemberWindowSearchKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
