/*
 * Builds a single modal window on the stack, passes the save options on to it, and blocks until
 * the window is closed.
 */
#include "reports/engine/report_windows.h"

#include "reports/engine/report_designer.h"
#include "reports/engine/report_preview.h"

namespace tv::report {

void previewTemplate(const QString& path, DataProvider& data, QWidget* parent,
                     const ReportPreview::SaveOptions& save) {
    // The template is rendered before the dialog exists, so a template that fails to render opens
    // no window.
    ReportPreview preview(renderTemplate(path, data), parent);
    preview.setSaveOptions(save);
    preview.exec();
}

void designTemplate(const QString& path, DataProvider* data, QWidget* parent,
                    const ReportPreview::SaveOptions& save) {
    ReportDesigner designer(path, data, parent);
    designer.setPreviewSaveOptions(save);
    // The designer is maximised here, whereas the preview maximises itself in its own exec.
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    designer.exec();
}

} // namespace tv::report
