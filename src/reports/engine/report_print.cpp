/*
 * Prints a RenderedReport through Qt's printing classes. setupPrinter sets the printer up from the
 * report, printReportWithDialog lets the user confirm the printer and the page range, and
 * printReport paints the chosen pages, one per sheet.
 */
#include "reports/engine/report_print.h"

#include "reports/engine/exporters.h"
#include "reports/engine/report_error.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace tv::report {

void setupPrinter(const RenderedReport& r, QPrinter& printer) {
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    // With a full page, painting starts at the paper's edge; the report's page layout supplies the
    // margins.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(r));
    printer.setDocName(r.title);
    // Clears any previous range; a range of 0 to 0 means all pages.
    printer.setFromTo(0, 0);
}

void printReport(const RenderedReport& r, QPrinter& printer) {
    QPainter p;
    if (!p.begin(&printer))
        throw ReportError(QStringLiteral("Der Drucker kann nicht angesprochen werden."));
    const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
    // The printer's page numbers are 1-based, with 0 meaning no range. A range of 2 to 9 on a
    // 5-page report prints indices 1 to 4. With zero pages, to is -1 and nothing is painted.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), r.pageCount()) - 1 : r.pageCount() - 1;
    bool first = true;
    for (int i = from; i <= to; ++i) {
        // A new sheet is started only between pages, so no blank sheet is left at the end.
        if (!first)
            printer.newPage();
        first = false;
        r.paintPage(p, i, QRectF(0, 0, target.width(), target.height()));
    }
    p.end();
}

bool printReportWithDialog(const RenderedReport& r, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(r, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // The maximum is at least 1, so even with zero pages it is never below the minimum.
    dialog.setMinMax(1, std::max(1, r.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printReport(r, printer);
    return true;
}

} // namespace tv::report
