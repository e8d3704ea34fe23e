#pragma once
// The program's way of showing what a run made: the report engine's modal preview and the
// desktop's document starter. Apart from form_runs, so the jobs stay free of windows.

#include "reports/form_runs.h"

class QWidget;

namespace tv {

ReportOutput programOutput(DmLt& dm, QWidget* parent);

} // namespace tv
