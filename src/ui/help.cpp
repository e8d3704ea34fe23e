/*
 * Opens the help viewer for a window's topic. setHelpContext stores a topic number on a window,
 * installHelpKey puts one application-wide filter in place that turns F1 into showHelpTopic, and
 * showHelpTopic loads the topic's HTML from the program's resources into a modal viewer. A missing
 * topic falls back to the index.
 */
#include "ui/help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tv {

namespace {

// For example, context 12 reads ":/help/12.html"; 0 or a negative number reads the index.
QString topicPath(int context) {
    return context > 0 ? QStringLiteral(":/help/%1.html").arg(context) : QStringLiteral(":/help/index.html");
}

class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        QWidget* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        QWidget* window = w->window();
        // A window that never had setHelpContext called has no property, so toInt gives 0 and the
        // index opens.
        showHelpTopic(window->property("helpContext").toInt(), window);
        // The F1 press is consumed here, so the focused widget never handles it as well.
        return true;
    }
};

} // namespace

QString helpTopicHtml(int context) {
    QFile f(topicPath(context));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void setHelpContext(QWidget* window, int context) { window->setProperty("helpContext", context); }

void installHelpKey() {
    // The filter object is created only once and is owned by the application.
    static HelpKey* filter = new HelpKey(qApp);
    qApp->installEventFilter(filter);
}

void showHelpTopic(int context, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Tessavon-P - Hilfe"));
    dialog.resize(640, 520);
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new QTextBrowser(&dialog);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    // Relative links and pictures inside a topic are resolved against the help resources.
    browser->setSearchPaths({QStringLiteral(":/help")});
    QString html = helpTopicHtml(context);
    // An unknown topic number shows the index instead of an empty viewer.
    if (html.isEmpty())
        html = helpTopicHtml(0);
    browser->setHtml(html);
    layout->addWidget(browser);
    auto* close = new QPushButton(QStringLiteral("Schließen"), &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    dialog.exec();
}

} // namespace tv
