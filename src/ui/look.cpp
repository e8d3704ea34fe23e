#include "ui/look.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace tv {

namespace {

// A style sheet reads the read-only state only when a widget is polished; a box whose lock
// changes is polished again, or it would keep the look of its first state.
class RepolishOnLockChange : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            w->style()->unpolish(w);
            w->style()->polish(w);
            w->update();
        }
        return false;
    }
};

} // namespace

void installLockedLook(QApplication& app) {
    static constexpr char kInstalled[] = "tvLockedLook";
    if (app.property(kInstalled).toBool())
        return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new RepolishOnLockChange(&app));
    app.setStyleSheet(app.styleSheet() +
                      QStringLiteral("QLineEdit:read-only, QPlainTextEdit[readOnly=\"true\"], "
                                     "QTextEdit[readOnly=\"true\"] { background-color: palette(window); }"));
}

void markStatus(QLabel* label, bool good) {
    label->setStyleSheet(good ? QStringLiteral("color: rgb(0,128,0); font-weight: bold;")
                              : QStringLiteral("color: rgb(255,0,0); font-weight: bold;"));
}

} // namespace tv
