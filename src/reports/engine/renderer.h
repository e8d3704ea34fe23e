#pragma once
// Lays out a report over a DataProvider into pages.

#include "reports/engine/data_provider.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_model.h"

#include <QDate>
#include <QTime>

namespace tv::report {

struct RenderOptions {
    QDate date;           // the date system value; invalid: today
    QTime time;           // invalid: now
    QString baseDir;      // where relative picture files are looked up
    QString source;       // the template's file, named in messages (empty: the title)
    int maxPages = 20000; // a runaway report stops with an error beyond this
};

// Lays out the report. Reads data only through cursors of its own (the
// provider's shared cursors and filters stay as they are). Throws ReportError
// when a condition cannot be read (naming the template and the element) or the
// report would exceed RenderOptions::maxPages.
RenderedReport renderReport(const Report& report, DataProvider& data, const RenderOptions& options = {});

} // namespace tv::report
