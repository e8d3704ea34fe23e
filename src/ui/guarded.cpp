#include "ui/guarded.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace tv {

namespace {

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Entry fields move on, check boxes and radio buttons included; buttons that act
        // (toolbar, "Laden") and multi-line texts keep their own handling of Enter.
        QWidget* focus = qobject_cast<QWidget*>(watched);
        if (!focus || qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus) ||
            qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
            return false;
        QWidget* window = focus->window();
        if (!window)
            return false;
        // Move on as Tab does; the default button is never pressed by Enter here. A part that
        // hands its focus back (the text part of a drop-down with free text) is passed over.
        auto focusTaker = [](QWidget* w) {
            while (w->focusProxy())
                w = w->focusProxy();
            return w;
        };
        QWidget* next = focus->nextInFocusChain();
        while (next && next != focus &&
               (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus) ||
                focusTaker(next) == focus))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

} // namespace

void installEnterAsTab(QWidget* window) {
    auto* filter = new EnterAsTab(window);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(filter);
}

void paintInfoBackground(QWidget* widget) {
    QPalette pal = widget->palette();
    const QColor info = pal.color(QPalette::ToolTipBase);
    pal.setColor(QPalette::Base, info);
    pal.setColor(QPalette::Button, info);
    pal.setColor(QPalette::Window, info);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace tv
