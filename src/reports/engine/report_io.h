#pragma once
// The template file format ".xrpt": XML, one element per line, only values
// that differ from the defaults, a format version on the root element.

#include "reports/engine/report_model.h"

#include <QByteArray>
#include <QString>

namespace tv::report {

// Reads a template file. Throws ReportError with a German message naming the
// file when it is missing, cannot be read, is no template, or was written by
// a newer version of the program.
Report loadReport(const QString& path);
// Writes a template file; throws ReportError when the file cannot be written.
void saveReport(const Report& report, const QString& path);

// The same on bytes; `source` names the file in messages.
Report reportFromXml(const QByteArray& xml, const QString& source);
QByteArray reportToXml(const Report& report);

} // namespace tv::report
