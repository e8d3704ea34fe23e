#include "reports/engine/report_windows.h"

#include "reports/engine/report_designer.h"
#include "reports/engine/report_preview.h"

namespace tv::report {

void previewTemplate(const QString& path, DataProvider& data, QWidget* parent) {
    ReportPreview preview(renderTemplate(path, data), parent);
    preview.exec();
}

void designTemplate(const QString& path, DataProvider* data, QWidget* parent) {
    ReportDesigner designer(path, data, parent);
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    designer.exec();
}

} // namespace tv::report
