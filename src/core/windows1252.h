#pragma once

#include <QByteArray>
#include <QString>

namespace tv {

// Text for the files that outside programs read (the form data file, the handover files):
// Windows-1252, the encoding those programs expect. A character it cannot hold becomes "?".
QByteArray toWindows1252(const QString& text);

} // namespace tv
