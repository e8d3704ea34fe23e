#pragma once

// Pieces every exchange window has: the tool bar with "Beenden" and the context line
// (organisation - election type/territory) on the info background.

#include <QString>

class QDialog;
class QLabel;
class QLayout;

namespace tv {

class DmLt;
class Prompter;

QLayout* closeToolbar(QDialog* window, Prompter& prompter);
QLabel* contextLine(QDialog* window, DmLt& dm);

} // namespace tv
