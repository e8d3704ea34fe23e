/*
 * Builds the parts that the exchange windows share. Labels and buttons get the dialog as their Qt
 * parent. The tool bar layout is returned without a parent, so the caller must install it in the
 * window. Clicks go through connectGuarded with the window and its Prompter.
 */
#include "exchange/window_parts.h"

#include "core/dm_lt.h"
#include "ui/guarded.h"
#include "ui/window_parts.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tv {

QLayout* closeToolbar(QDialog* window, Prompter& prompter) {
    QToolButton* beenden = closeButton(window, prompter, [window] { window->close(); });
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(beenden);
    toolbar->addStretch(1);
    return toolbar;
}

QLabel* contextLine(QDialog* window, DmLt& dm) {
    auto* line = new QLabel(window);
    // The object name lets the line be found as "StatusBar1" by name.
    line->setObjectName(QStringLiteral("StatusBar1"));
    line->setFrameShape(QFrame::Panel);
    line->setFrameShadow(QFrame::Sunken);
    line->setContentsMargins(4, 2, 4, 2);
    paintInfoBackground(line);
    line->setText(dm.organisationLine());
    return line;
}

QPushButton* addJobRow(QGridLayout* grid, int row, QDialog* window, Prompter& prompter, const char* name,
                       const QString& caption, const QString& text, std::function<void()> job) {
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QLatin1String(name));
    // Line breaks become spaces, so a text wrapped for the label is read out as one sentence.
    button->setAccessibleDescription(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    button->setMinimumWidth(190);
    auto* label = new QLabel(text, window);
    label->setWordWrap(true);
    grid->addWidget(button, row, 0);
    grid->addWidget(label, row, 1);
    // The job runs through connectGuarded with the window and the prompter.
    connectGuarded(button, &QPushButton::clicked, window, prompter, std::move(job));
    return button;
}

} // namespace tv
