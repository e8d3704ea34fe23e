#pragma once

// Pieces every exchange window has: the tool bar with "Beenden", the rows of job buttons with
// the text saying what each job does, and the context line (organisation - election
// type/territory) on the info background.

#include <QString>

#include <functional>

class QDialog;
class QGridLayout;
class QLabel;
class QLayout;
class QPushButton;

namespace tv {

class DmLt;
class Prompter;

QLayout* closeToolbar(QDialog* window, Prompter& prompter);
QLabel* contextLine(QDialog* window, DmLt& dm);
// A job button with the text saying what it does beside it; a screen reader hears that text
// as the button's description. Returns the button.
QPushButton* addJobRow(QGridLayout* grid, int row, QDialog* window, Prompter& prompter, const char* name,
                       const QString& caption, const QString& text, std::function<void()> job);

} // namespace tv
