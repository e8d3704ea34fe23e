#pragma once

#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace tv {

class Prompter;

// One row of the "Statusanzeige:": caption, status text and the button that opens the
// window where the data are entered; the button's action runs through the guard.
struct StatusRow {
    QLabel* caption;
    QLabel* status;
    QPushButton* button;
};
StatusRow addStatusRow(QGridLayout* grid, int row, const QString& caption, const char* statusName,
                       const char* buttonName, const QString& buttonCaption, Prompter& prompter,
                       std::function<void()> action);

// A status row of the election setup windows: "Vorhanden !" in dark green when the data
// are there, "Muss noch erfasst werden !" in red when not.
void showStatus(QLabel* label, bool present);

} // namespace tv
