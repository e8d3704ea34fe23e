// Every window of the program, opened as a user would: it fits a 1366×768 screen, and every
// input carries its own caption as accessible name, so a screen reader can tell them apart.
#include "../common/data_root.h"

#include "app/windows.h"
#include "ui/window_host.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

using namespace tv;
using namespace tv::test;

namespace {

bool isInput(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QComboBox*>(w->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w) ||
           (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
}

// What a screen reader announces for the input as its own name: the name set on it, else
// the caption whose buddy it is (the labelled-by relation, which is how drop-downs are named
// on this desktop), else for a check box or radio button its own text. A name borrowed from
// the surrounding group's title does not count.
QString accessibleName(QWidget* w, const QList<QLabel*>& labels) {
    if (!w->accessibleName().isEmpty())
        return w->accessibleName().trimmed();
    for (QLabel* l : labels)
        if (l->buddy() == w)
            return QString(l->text()).remove(QLatin1Char('&')).trimmed();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().remove(QLatin1Char('&')).trimmed();
    return {};
}

class WindowWalkTest : public DataRootTest {};

} // namespace

TEST_F(WindowWalkTest, EveryWindowFitsTheScreenAndNamesEachInput) {
    WindowRegistry registry;
    registerWindows(registry, services);
    QStringList ids = registry.ids();
    ids.sort();
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<QDialog> window(registry.create(id, nullptr));
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
        // The frame's title bar needs about 30 pixels of the 768.
        EXPECT_LE(window->width(), 1366);
        EXPECT_LE(window->height(), 738);

        QMap<QString, QString> names; // accessible name -> object name of the first input
        const auto widgets = window->findChildren<QWidget*>();
        const auto labels = window->findChildren<QLabel*>();
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(window.get()) || !isInput(w))
                continue;
            const QString what = QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
            const QString name = accessibleName(w, labels);
            EXPECT_FALSE(name.isEmpty()) << what.toStdString() << " has no accessible name";
            if (name.isEmpty())
                continue;
            EXPECT_FALSE(names.contains(name))
                << what.toStdString() << " shares the name \"" << name.toStdString() << "\" with "
                << names.value(name).toStdString();
            names.insert(name, what);
        }
        window->close();
        prompter.answers.clear();
    }
}
