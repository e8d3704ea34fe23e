// The record-editing pattern, driven through the users window, which is the plain pattern.
#include "fixture.h"

#include "masterdata/U_Stamm_User.h"
#include "store/table.h"
#include "ui/db_controls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tv;
using namespace tv::test;

namespace {

// The enabled helper names the enabled controls in this order, so the three state strings below
// follow it.
const QStringList kControls{"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "Beenden", "dbcb_1"};
const QString kEmpty = "neu Beenden";
const QString kBrowse = "neu aendern loeschen Beenden dbcb_1";
const QString kEditing = "Speichern Abbrechen";

// Uses the users window because it is the plain record-editing pattern, with no extra steps.
class RecordEditingTest : public MasterDataTest {
protected:
    std::unique_ptr<TF_Stamm_User> open() { return std::make_unique<TF_Stamm_User>(services); }
    QString state(QWidget* w) { return enabled(w, kControls); }
};

// rows is the number of users seeded before the window opens; rowsAfter is counted after any
// unsaved entry has been cancelled.
struct StateCase {
    const char* name;
    int rows;
    QStringList commands;
    QString expected;
    int rowsAfter;
};

TEST_F(RecordEditingTest, StateTable) {
    const StateCase cases[] = {
        {"created on an empty table", 0, {}, kEmpty, 0},
        {"created with rows", 2, {}, kBrowse, 2},
        {"Neu from Empty", 0, {"neu"}, kEditing, 0},
        {"Neu from Browse", 1, {"neu"}, kEditing, 1},
        {"Ändern", 1, {"aendern"}, kEditing, 1},
        {"Neu then Abbrechen on an empty table", 0, {"neu", "Abbrechen"}, kEmpty, 0},
        {"Ändern then Abbrechen", 2, {"aendern", "Abbrechen"}, kBrowse, 2},
        {"Neu then Speichern", 0, {"neu", "Speichern"}, kBrowse, 1},
        {"Ändern then Speichern", 1, {"aendern", "Speichern"}, kBrowse, 1},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is quoted because user is a reserved word in SQL; each case starts from its own
        // row count.
        dm.tvw_stamm.exec("DELETE FROM \"user\"");
        for (int i = 0; i < c.rows; ++i)
            addUser(QString("Benutzer %1").arg(i + 1));
        auto w = open();
        for (const QString& command : c.commands)
            click(w.get(), command);
        EXPECT_EQ(state(w.get()), c.expected);
        // Cancelling drops an unsaved insert, so only posted rows count: "Neu from Browse" starts
        // and ends with 1.
        dm.t_user->cancel();
        EXPECT_EQ(dm.t_user->recordCount(), c.rowsAfter);
    }
    // None of these steps asks a question.
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();
}

TEST_F(RecordEditingTest, NeuTypedAndSavedBecomesTheChosenRow) {
    addUser("Anna");
    auto w = open();
    showActive(w.get());
    auto* chooser = w->findChild<DbLookupCombo*>("dbcb_1");
    EXPECT_EQ(chooser->currentText(), "Anna");
    click(w.get(), "neu");
    // During a new entry the chooser shows no row, and focus goes to the first field.
    EXPECT_EQ(chooser->currentIndex(), -1);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit*>("user_name"));
    type(w.get(), "user_name", "Bernd");
    type(w.get(), "user_tel", "0511 1234");
    click(w.get(), "Speichern");
    EXPECT_EQ(chooser->currentText(), "Bernd");
    // The saved row joins the chooser, which now lists both users, and becomes its current entry.
    EXPECT_EQ(chooser->count(), 2);
    EXPECT_EQ(dm.t_user->text("user_tel"), "0511 1234");
}

TEST_F(RecordEditingTest, DeletingTheLastRowSaysSoAndEndsEmpty) {
    addUser("Anna");
    auto w = open();
    // Nein at the first click, yes at the second; the three messages are the two questions and the
    // report that no rows are left.
    prompter.answers = {false, true};
    click(w.get(), "loeschen"); // Nein: nothing happens
    EXPECT_EQ(dm.t_user->recordCount(), 1);
    EXPECT_EQ(state(w.get()), kBrowse);
    click(w.get(), "loeschen");
    EXPECT_EQ(prompter.messages, (QStringList{"Datensatz wirklich löschen ?", "Datensatz wirklich löschen ?",
                                              "Keine Datensätze vorhanden!"}));
    EXPECT_EQ(dm.t_user->recordCount(), 0);
    EXPECT_EQ(state(w.get()), kEmpty);
}

TEST_F(RecordEditingTest, DeletingOneOfSeveralShowsTheNextRow) {
    addUser("Anna");
    addUser("Bernd");
    addUser("Carla");
    // Record numbers start at 1, so 2 is Bernd; after his deletion the next row, Carla, is shown.
    dm.t_user->setRecNo(2);
    auto w = open();
    prompter.answers = {true};
    click(w.get(), "loeschen");
    EXPECT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(w->findChild<DbLookupCombo*>("dbcb_1")->currentText(), "Carla");
    EXPECT_EQ(state(w.get()), kBrowse);
}

TEST_F(RecordEditingTest, ClosingRestoresTheRowCurrentAtOpening) {
    addUser("Anna");
    addUser("Bernd");
    addUser("Carla");
    dm.t_user->setRecNo(2); // the active user
    {
        auto w = open();
        auto* chooser = w->findChild<DbLookupCombo*>("dbcb_1");
        // Chooser indices start at 0, so 2 is Carla.
        chooser->activated(2); // the user picks Carla
        EXPECT_EQ(dm.t_user->text("user_name"), "Carla");
        EXPECT_EQ(state(w.get()), kBrowse);
        click(w.get(), "Beenden");
    }
    EXPECT_EQ(dm.t_user->text("user_name"), "Bernd");

    // The active user deleted meanwhile: the row now at its position becomes current.
    {
        // Deletes Bernd, the row restored at the last closing, then picks Anna; closing makes the
        // row now at Bernd's position, Carla, current.
        auto w = open();
        prompter.answers = {true};
        click(w.get(), "loeschen");
        w->findChild<DbLookupCombo*>("dbcb_1")->activated(0);
        click(w.get(), "Beenden");
    }
    EXPECT_EQ(dm.t_user->text("user_name"), "Carla");
}

TEST_F(RecordEditingTest, AnOpenEntryIsNeitherClosedAwayNorLeftOpen) {
    addUser("Anna");
    auto w = open();
    showActive(w.get());
    click(w.get(), "aendern");
    type(w.get(), "user_name", "Anne");
    // Neither Escape nor close ends the window while an entry is open.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dm.t_user->isEditing());
    w.reset(); // released all the same: the entry is cancelled, nothing half-saved
    EXPECT_FALSE(dm.t_user->isEditing());
    EXPECT_EQ(dm.t_user->text("user_name"), "Anna");
}

TEST_F(RecordEditingTest, EnterMovesOnLikeTabAndNeverSaves) {
    auto w = open();
    showActive(w.get());
    click(w.get(), "neu");
    auto* name = w->findChild<QLineEdit*>("user_name");
    auto* amt = w->findChild<QLineEdit*>("user_amt");
    auto* mail = w->findChild<QLineEdit*>("user_mail");
    // Return on the name field moves focus to the next field, as Tab does.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), amt);
    mail->setFocus();
    // Return on the last field also moves on, and the entry stays open.
    QTest::keyClick(mail, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), mail);
    EXPECT_TRUE(dm.t_user->isEditing());
    EXPECT_EQ(state(w.get()), kEditing);
}

} // namespace

// Outside an entry the fields can be read, focused and copied, but not changed; the keyboard
// reaches every command: Enter on a focused toolbar button, Ctrl+S, and Esc says why the
// window stays open during an entry.
TEST_F(RecordEditingTest, LockedFieldsAreReadOnlyAndTheKeyboardReachesTheCommands) {
    addUser("Anna");
    auto w = open();
    showActive(w.get());
    auto* name = w->findChild<QLineEdit*>("user_name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(name->text(), "Anna");

    auto* neu = w->findChild<QAbstractButton*>("neu");
    neu->setFocus();
    // Return on the focused Neu button starts an insert and unlocks the fields.
    QTest::keyClick(neu, Qt::Key_Return);
    EXPECT_EQ(dm.t_user->state(), Table::State::Insert);
    EXPECT_FALSE(name->isReadOnly());

    type(w.get(), "user_name", "Bernd");
    // Escape during the entry keeps the window open and shows a hint naming Speichern.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->findChild<QLabel*>("Hinweis")->text().contains("Speichern"));

    // Ctrl+S saves from inside a field: the row is posted, the fields lock again and the hint is
    // cleared.
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dm.t_user->state(), Table::State::Browse);
    EXPECT_EQ(dm.t_user->recordCount(), 2);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(w->findChild<QLabel*>("Hinweis")->text().isEmpty());
}
