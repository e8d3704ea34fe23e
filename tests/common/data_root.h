#pragma once

// A fresh installation under a temporary data root named by tv.ini, the data module started
// on it with the tests' prompter and window host, and helpers to drive a window by the
// names of its controls.
#include "engines.h"
#include "qt_gtest.h"
#include "script_prompter.h"

#include "core/dm_lt.h"
#include "core/installation.h"
#include "core/services.h"
#include "core/startup.h"
#include "core/user_files.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tv::test {

inline void showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

inline void click(QWidget* window, const QString& name) {
    auto* b = window->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    ASSERT_TRUE(b->isEnabled()) << name.toStdString() << " is disabled";
    b->click();
}

// Types text into the named edit box as the user does, replacing what it held.
inline void type(QWidget* window, const QString& name, const QString& text) {
    auto* edit = window->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Chooses the entry with this text in the named drop-down list, as the user does.
inline void choose(QWidget* window, const QString& name, const QString& text) {
    auto* combo = window->findChild<QComboBox*>(name);
    ASSERT_NE(combo, nullptr) << name.toStdString();
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The text of the named label, or a text saying it is missing.
inline QString label(QWidget* window, const QString& name) {
    auto* l = window->findChild<QLabel*>(name);
    return l ? l->text() : QString("<no %1>").arg(name);
}

// The names of the given controls that are enabled, in the order given.
inline QString enabled(QWidget* window, const QStringList& names) {
    QStringList on;
    for (const QString& n : names) {
        QWidget* w = window->findChild<QWidget*>(n);
        EXPECT_NE(w, nullptr) << n.toStdString();
        if (w && w->isEnabled())
            on << n;
    }
    return on.join(' ');
}

class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // the files a test makes for the user go to a documents folder of its own, and no
        // file chooser starts where an earlier test left it
        QSettings().remove(QStringLiteral("Dateien"));
        setUserFilesFolder(tmp.filePath("Dokumente/Tessavon-P"));
        root = tmp.filePath("root/");
        engine = std::make_unique<UseEngine>(defaultEngine(), root);
        if (!engine->available())
            GTEST_SKIP() << "no PostgreSQL server: TV_TEST_POSTGRESQL is not set";
        createInstallation(root);
        QFile ini(tmp.filePath("tv.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(root.toUtf8());
        ini.close();
        createDataModule(dm, resolveStartupPaths(tmp.path(), tmp.filePath("user")), prompter, host);
        ASSERT_TRUE(dm.t_mandant->isOpen() && dm.t_bew->isOpen());
        host.opened.clear();
        prompter.messages.clear();
    }

    QTemporaryDir tmp;
    QString root;
    std::unique_ptr<UseEngine> engine;
    MemoryRegistry registry;
    DmLt dm{registry};
    ScriptPrompter prompter;
    RecordingHost host;
    Services services{dm, prompter, host};
};

} // namespace tv::test
