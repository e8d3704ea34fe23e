#pragma once
// Printing a rendered report on a printer, with or without the print dialog.

#include "reports/engine/rendered_report.h"

class QPrinter;
class QWidget;

namespace tv::report {

// Prints on a printer that is set up already (pages fromPage()..toPage()).
void printReport(const RenderedReport& report, QPrinter& printer);
// Shows the print dialog (1 copy, no duplex) and prints; false when cancelled.
bool printReportWithDialog(const RenderedReport& report, QWidget* parent);
// Prepares a printer for the report's page size and the engine's settings.
void setupPrinter(const RenderedReport& report, QPrinter& printer);

} // namespace tv::report
