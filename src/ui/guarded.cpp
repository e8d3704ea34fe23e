#include "ui/guarded.h"

#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace tv {

namespace {

// The messages shown since the user's last action began: every control bound to a table
// meets the same error on one cursor move, and a grid meets it again when it paints next;
// the user is told once.
QStringList shownMessages;
int guardedDepth = 0;

} // namespace

void showSlotError(Prompter* prompter, const QString& text) {
    if (shownMessages.contains(text))
        return;
    shownMessages << text;
    if (prompter)
        prompter->defaultError(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void guardSlot(Prompter* prompter, const std::function<void()>& action) {
    if (guardedDepth++ == 0)
        shownMessages.clear();
    const std::optional<QString> failure = failureOf(action);
    if (failure)
        showSlotError(prompter, *failure);
    --guardedDepth;
}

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
        // Entry fields move on, check boxes, radio buttons and the picture buttons included;
        // a toolbar button acts on Enter as on Space; other buttons and multi-line texts keep
        // their own handling of Enter.
        QWidget* focus = qobject_cast<QWidget*>(watched);
        if (!focus)
            return false;
        if (auto* tool = qobject_cast<QToolButton*>(focus)) {
            if (tool->isEnabled())
                tool->click();
            return true;
        }
        if ((qobject_cast<QPushButton*>(focus) && !focus->property(kEnterMovesOnProperty).toBool()) ||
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

void nameSharedCaptions(QWidget* window) {
    struct Named {
        QWidget* input;
        QLabel* caption; // null for a name set on the input itself
    };
    QHash<QString, QList<Named>> byCaption;
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* l : labels)
        if (l->buddy() && l->buddy()->accessibleName().isEmpty())
            byCaption[QString(l->text()).remove(QLatin1Char('&')).trimmed()] << Named{l->buddy(), l};
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (!w->accessibleName().isEmpty())
            byCaption[w->accessibleName()] << Named{w, nullptr};
    for (auto it = byCaption.cbegin(); it != byCaption.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        for (const Named& named : it.value()) {
            QString group;
            for (QWidget* p = named.input->parentWidget(); p && p != window && group.isEmpty();
                 p = p->parentWidget())
                if (auto* box = qobject_cast<QGroupBox*>(p))
                    group = box->title().remove(QLatin1Char('&')).trimmed();
            if (group.isEmpty())
                continue;
            const QString name = group + QStringLiteral(" - ") + it.key();
            named.input->setAccessibleName(name);
            // A drop-down is announced by its caption (the label relation), not by a name of its own.
            if (named.caption)
                named.caption->setAccessibleName(name);
        }
    }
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
