/*
 * Builds the shared buttons: a tool button named Beenden that calls the given close function, and
 * a right-aligned row of Weiter and Abbrechen push buttons appended to a layout. Each click runs
 * through connectGuarded with the window as context, so a failing callback ends as a message from
 * the prompter.
 */
#include "ui/window_parts.h"

#include "ui/guarded.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace tv {

QToolButton* closeButton(QWidget* window, Prompter& prompter, std::function<void()> close) {
    auto* beenden = new QToolButton(window);
    beenden->setObjectName(QStringLiteral("Beenden"));
    beenden->setText(QStringLiteral("&Beenden"));
    beenden->setIcon(window->style()->standardIcon(QStyle::SP_DialogCloseButton));
    beenden->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    beenden->setMinimumWidth(72);
    connectGuarded(beenden, &QToolButton::clicked, window, prompter, std::move(close));
    return beenden;
}

QPushButton* addNextCancelRow(QBoxLayout* layout, QWidget* window, Prompter& prompter,
                              std::function<void()> next, std::function<void()> cancel, const char* nextName,
                              const char* cancelName) {
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    row->addStretch(1);
    auto* weiter = new QPushButton(QStringLiteral("Weiter"), window);
    weiter->setObjectName(QLatin1String(nextName));
    // As the default button, Weiter is pressed by Enter in the dialog.
    weiter->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), window);
    abbrechen->setObjectName(QLatin1String(cancelName));
    row->addWidget(weiter);
    row->addWidget(abbrechen);
    layout->addLayout(row);
    connectGuarded(weiter, &QPushButton::clicked, window, prompter, std::move(next));
    connectGuarded(abbrechen, &QPushButton::clicked, window, prompter, std::move(cancel));
    return weiter;
}

} // namespace tv
