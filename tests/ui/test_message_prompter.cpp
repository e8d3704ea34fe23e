// The program's message boxes: a question whose "Ja" deletes data defaults to the safe answer.
#include "ui/message_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows the question, notes its default button and presses Enter on the box.
std::pair<QString, bool> defaultAndEnter(const std::function<bool(tv::MessagePrompter&)>& ask) {
    QString defaultText;
    // A zero-delay timer fires only once an event loop runs, which is the modal box's own loop, so
    // it finds the box ask opened.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no modal box active, defaultText stays empty and the comparison fails.
        if (!box)
            return;
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Clicking the default button does what Enter would, so the returned answer shows what
        // Enter means.
        box->defaultButton()->click();
    });
    tv::MessagePrompter prompter;
    const bool yes = ask(prompter);
    return {defaultText, yes};
}

} // namespace

TEST(MessagePrompter, DeletionQuestionsDefaultToTheSafeAnswer) {
    struct Case {
        const char* name;
        std::function<bool(tv::MessagePrompter&)> ask;
        QString expectedDefault;
        bool enterMeansYes;
    };
    // Deletion questions default to the refusing button, so Enter never deletes; an ordinary
    // question defaults to Ja.
    const Case cases[] = {
        {"deletion Ja/Nein", [](auto& p) { return p.deletionYesNo("Datensatz wirklich löschen ?"); }, "Nein",
         false},
        {"deletion Ja/Abbrechen", [](auto& p) { return p.deletionYesCancel("Nochmals bestätigen!"); },
         "Abbrechen", false},
        {"ordinary question", [](auto& p) { return p.warningYesNo("Jetzt anlegen ?"); }, "Ja", true},
    };
    for (const Case& c : cases) {
        const auto [defaultText, yes] = defaultAndEnter(c.ask);
        EXPECT_EQ(defaultText, c.expectedDefault) << c.name;
        EXPECT_EQ(yes, c.enterMeansYes) << c.name;
    }
}
