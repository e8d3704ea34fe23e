#pragma once
// The report engine's entry points without windows: load a template, render it over a
// data provider, write it to a file. The preview and the designer are in report_windows.h.
//
//   tv::report::renderTemplateToFile(path, provider, "briefe.pdf");
//
// Each throws ReportError (a German message naming the file) when the template
// is missing, unreadable or from a newer program version; callers show it.

#include "reports/engine/data_provider.h"
#include "reports/engine/exporters.h"
#include "reports/engine/memory_provider.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_io.h"
#include "reports/engine/report_model.h"

namespace tv::report {

// Loads and renders a template; relative picture files are looked up beside it.
RenderedReport renderTemplate(const QString& path, DataProvider& data, RenderOptions options = {});
// Loads, renders and writes a template in the format of the output's extension. Returns
// the notes of rendering and writing (unknown fields, cut texts), empty when none.
QStringList renderTemplateToFile(const QString& path, DataProvider& data, const QString& output,
                                 RenderOptions options = {});

} // namespace tv::report
