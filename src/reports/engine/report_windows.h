#pragma once
// The report engine's modal windows on a template: the preview and the designer.
//
//   tv::report::previewTemplate(dir + "/rep_serie_bew_01.xrpt", provider, window);
//   tv::report::designTemplate(path, &provider, window);
//
// Each throws ReportError (a German message naming the file) when the template is
// missing, unreadable or from a newer program version; callers show it.

#include "reports/engine/report_engine.h"
#include "reports/engine/report_preview.h"

#include <functional>

class QWidget;

namespace tv::report {

// Loads and renders a template and shows the modal, maximised preview, whose "Speichern
// unter" follows `save`.
void previewTemplate(const QString& path, DataProvider& data, QWidget* parent,
                     const ReportPreview::SaveOptions& save = {});
// Opens the modal designer for the template (a missing file or empty path
// starts a new report bound to that path); returns when it is closed.
void designTemplate(const QString& path, DataProvider* data, QWidget* parent,
                    const ReportPreview::SaveOptions& save = {});

} // namespace tv::report
