/*
 * Builds the rows of the election setup windows' status display. addStatusRow creates a row's
 * caption, status label and button on the grid's parent widget and places them in columns 0 to 2.
 * showStatus fills a status label according to whether the data are present.
 */
#include "elections/status_rows.h"

#include "ui/guarded.h"
#include "ui/look.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tv {

void showStatus(QLabel* label, bool present) {
    label->setText(present ? QStringLiteral("Vorhanden !") : QStringLiteral("Muss noch erfasst werden !"));
    // markStatus gets the same flag as the text, so the wording and the marking always agree.
    markStatus(label, present);
}

StatusRow addStatusRow(QGridLayout* grid, int row, const QString& caption, const char* statusName,
                       const char* buttonName, const QString& buttonCaption, Prompter& prompter,
                       std::function<void()> action) {
    QWidget* box = grid->parentWidget();
    StatusRow r{new QLabel(caption, box), new QLabel(box), new QPushButton(buttonCaption, box)};
    r.status->setObjectName(QLatin1String(statusName));
    r.button->setObjectName(QLatin1String(buttonName));
    connectGuarded(r.button, &QPushButton::clicked, r.button, prompter, std::move(action));
    grid->addWidget(r.caption, row, 0);
    grid->addWidget(r.status, row, 1);
    grid->addWidget(r.button, row, 2);
    return r;
}

} // namespace tv
