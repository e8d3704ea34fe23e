// The report template loader under the fuzzer: a ReportError is the expected answer to a bad
// template; anything else is a finding.

#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const tv::report::Report report = tv::report::reportFromXml(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.xrpt"));
        (void)tv::report::reportToXml(report);
    } catch (const tv::report::ReportError&) {}
    return 0;
}
