/*
 * Chains template loading, rendering and export, filling missing render options from the template
 * path: relative pictures resolve beside the template, and the file's base name becomes the title
 * when the report has none.
 */
#include "reports/engine/report_engine.h"

#include <QFileInfo>

namespace tv::report {

RenderedReport renderTemplate(const QString& path, DataProvider& data, RenderOptions options) {
    const Report report = loadReport(path);
    if (options.baseDir.isEmpty())
        options.baseDir = QFileInfo(path).absolutePath();
    if (options.source.isEmpty())
        options.source = path;
    RenderedReport rendered = renderReport(report, data, options);
    if (rendered.title.isEmpty())
        rendered.title = QFileInfo(path).completeBaseName();
    return rendered;
}

QStringList renderTemplateToFile(const QString& path, DataProvider& data, const QString& output,
                                 RenderOptions options) {
    ExportFormat format;
    // The extension is checked before anything is rendered, so an unknown output type throws
    // without rendering work.
    if (!exportFormatForPath(output, &format))
        exportReport(RenderedReport(), output); // throws the message for an unknown extension
    const RenderedReport rendered = renderTemplate(path, data, options);
    return rendered.warnings + exportReport(rendered, output, format);
}

} // namespace tv::report
