#include "reports/program_output.h"

#include "core/dm_lt.h"
#include "reports/engine/report_windows.h"
#include "reports/report_data.h"

#include <QDesktopServices>
#include <QUrl>

namespace tv {

ReportOutput programOutput(DmLt& dm, QWidget* parent) {
    ReportOutput out;
    out.preview = [&dm, parent](const QString& path) {
        DmLtReportData data(dm);
        report::previewTemplate(path, data, parent,
                                [&dm](const QString& suffix) { return dm.saveDirectory(suffix); });
    };
    out.openDocument = [](const QString& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return out;
}

} // namespace tv
