// One spreadsheet reader under the fuzzer: the input is written to a file of the format's
// extension and read as an import reads it. A SheetError is the expected answer to a bad
// file; anything else (a crash, a hang, unbounded memory) is a finding.

#include "sheets/sheet_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString inputPath() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessavon-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("input." FUZZ_SUFFIX));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = inputPath();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QStringList notes;
    try {
        qint64 cells = 0;
        tv::readSheet(
            path, [&](int, const QStringList& row) { cells += row.size(); }, &notes);
    } catch (const tv::SheetError&) {}
    return 0;
}
