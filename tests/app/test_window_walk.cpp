// Every window of the program, opened as a user would: it fits a 1366×768 screen, and every
// input and button carries a name of its own in the accessibility tree, so a screen reader
// can tell them apart. The names are read from what the accessibility bridge exposes, not
// from the widgets' properties.
#include "../common/data_root.h"

#include "app/windows.h"
#include "ui/window_host.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

using namespace tv;
using namespace tv::test;

namespace {

bool isInputOrButton(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QTabBar*>(p) || qobject_cast<QScrollBar*>(p) || qobject_cast<QHeaderView*>(p))
            return false; // parts of a tab bar, scroll bar or grid heading, not controls of the window
    if (qobject_cast<QLineEdit*>(w))
        return !qobject_cast<QComboBox*>(w->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
           (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
}

QString stripped(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

// What a screen reader announces as the control's name: the bridge's name, except for a
// drop-down, whose name on this desktop is its current entry and which is named by the
// caption that labels it (the label relation). A name that is only the title of the group
// around the control (the bridge's fallback) does not tell it from its neighbours.
QString announcedName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return {};
    QString name = a->role() == QAccessible::ComboBox ? QString() : stripped(a->text(QAccessible::Name));
    if (name.isEmpty()) {
        const auto labels = a->relations(QAccessible::Label);
        if (!labels.isEmpty())
            name = stripped(labels.first().first->text(QAccessible::Name));
    }
    if (w->accessibleName().isEmpty())
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* group = qobject_cast<QGroupBox*>(p); group && stripped(group->title()) == name)
                return {};
    return name;
}

// The problems of the controls a user sees at once: each needs a name, and no two the same.
void checkShownControls(QWidget* window, QStringList& problems) {
    QMap<QString, QString> names; // announced name -> the first control with it
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !isInputOrButton(w))
            continue;
        const QString what = QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
        const QString name = announcedName(w);
        QString problem;
        if (name.isEmpty())
            problem = what + QStringLiteral(" has no name");
        else if (names.contains(name) && names.value(name) != what)
            problem = QStringLiteral("%1 and %2 are both \"%3\"").arg(names.value(name), what, name);
        else
            names.insert(name, what);
        if (!problem.isEmpty() && !problems.contains(problem))
            problems << problem;
    }
}

class WindowWalkTest : public DataRootTest {};

} // namespace

TEST_F(WindowWalkTest, EveryWindowFitsTheScreenAndNamesEachInputAndButton) {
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

        QStringList problems;
        checkShownControls(window.get(), problems);
        // the controls of every page of the window's tabs, one page at a time
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                checkShownControls(window.get(), problems);
            }
            tabs->setCurrentIndex(shown);
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        window->close();
        prompter.answers.clear();
    }
}
