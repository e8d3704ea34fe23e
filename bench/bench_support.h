#pragma once

// What the benchmarks share: a prompter and window host that never block, the generated
// member workbooks and the peak memory of the process.
#include "core/interaction.h"

#include <QString>
#include <QStringList>

namespace tv::bench {

class QuietPrompter : public Prompter {
public:
    void information(const QString&) override {}
    bool warningYesNo(const QString&) override { return false; }
    bool confirmYesCancel(const QString&) override { return false; }
    void error(const QString& text) override { qFatal("%s", qPrintable(text)); }
};

class NoWindows : public WindowHost {
public:
    using WindowHost::open;
    QVariant open(const QString&, QWidget*, const QVariant&) override { return {}; }
    bool has(const QString&) const override { return false; }
};

inline constexpr int kXlsxMemberRows = 100000;

// Heading and data row i of a member workbook in the neutral layout (columns A to R).
const QStringList& memberHeading();
QStringList memberRow(int i);

// The member workbooks, generated once per run into a temporary folder, or into
// TV_BENCH_DIR, where they are kept and reused: 100,000 rows as .xlsx (birth dates as date
// cells) and the 65,535 rows an .xls holds.
struct MemberWorkbooks {
    QString dir;
    QString xlsx;
    QString xls;
};
const MemberWorkbooks& memberWorkbooks();

// The peak resident memory of the process since it started or since resetPeakMemory().
double peakMegabytes();
// Starts the peak anew (Linux: /proc/self/clear_refs), so a benchmark can report its own.
void resetPeakMemory();

// Runs the benchmarks inside a QApplication on the offscreen platform, in test mode so no
// real settings are touched.
int runWithApplication(int argc, char** argv);

} // namespace tv::bench
