#include "reports/engine/report_windows.h"

#include "reports/engine/report_designer.h"
#include "reports/engine/report_preview.h"

namespace tv::report {

void previewTemplate(const QString& path, DataProvider& data, QWidget* parent,
                     const SaveStartDirectory& saveStart) {
    ReportPreview preview(renderTemplate(path, data), parent);
    preview.setStartDirectory(saveStart);
    preview.exec();
}

void designTemplate(const QString& path, DataProvider* data, QWidget* parent,
                    const SaveStartDirectory& saveStart) {
    ReportDesigner designer(path, data, parent);
    designer.setSaveStartDirectory(saveStart);
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    designer.exec();
}

} // namespace tv::report
