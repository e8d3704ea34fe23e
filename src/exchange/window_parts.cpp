#include "exchange/window_parts.h"

#include "core/dm_lt.h"
#include "ui/guarded.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace tv {

QLayout* closeToolbar(QDialog* window, Prompter& prompter) {
    auto* beenden = new QToolButton(window);
    beenden->setObjectName(QStringLiteral("Beenden"));
    beenden->setText(QStringLiteral("Beenden"));
    beenden->setIcon(window->style()->standardIcon(QStyle::SP_DialogCloseButton));
    beenden->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    beenden->setMinimumWidth(72);
    connectGuarded(beenden, &QToolButton::clicked, window, prompter, [window] { window->close(); });
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(beenden);
    toolbar->addStretch(1);
    return toolbar;
}

QLabel* contextLine(QDialog* window, DmLt& dm) {
    auto* line = new QLabel(window);
    line->setObjectName(QStringLiteral("StatusBar1"));
    line->setFrameShape(QFrame::Panel);
    line->setFrameShadow(QFrame::Sunken);
    line->setContentsMargins(4, 2, 4, 2);
    paintInfoBackground(line);
    line->setText(dm.organisationLine(QStringLiteral("auswahl")));
    return line;
}

} // namespace tv
