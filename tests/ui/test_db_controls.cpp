/*
 * Tests the data-aware controls against a fixture whose data module dm supplies the user table
 * t_user and its source ds_user. Each test fills rows with addUser, binds controls to a field,
 * then moves or edits the table. It checks that a control shows the current row and writes back
 * only while an entry is open. A list of ControlCase entries drives one test over every control
 * type in three entry states. Further tests cover the picture box, the scripted prompter, the
 * locked look, and store errors met while controls follow the table.
 */
#include "../common/data_root.h"

#include "store/filter.h"
#include "store/table.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/look.h"
#include "ui/table_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest-spi.h>

using namespace tv;
using namespace tv::test;

namespace {

class DbControlsTest : public DataRootTest {
protected:
    // Each call ends with post, so the next append or edit starts outside an entry; office goes
    // into user_amt and is empty by default.
    void addUser(const QString& name, const QString& office = {}) {
        dm.t_user->append();
        dm.t_user->setText("user_name", name);
        dm.t_user->setText("user_amt", office);
        dm.t_user->post();
    }
};

TEST_F(DbControlsTest, ChooserFollowsCursorAndMovesIt) {
    for (const char* n : {"Anna", "Bernd", "Clara"})
        addUser(n);
    // Both field arguments name user_name, so the key the chooser reports is the shown name
    // itself.
    DbLookupCombo chooser(&dm.ds_user, "user_name", "user_name");
    dm.t_user->first();
    EXPECT_EQ(chooser.count(), 3);
    EXPECT_EQ(chooser.currentText(), "Anna");

    int chosen = 0;
    QObject::connect(&chooser, &DbLookupCombo::chosen, [&] { ++chosen; });
    // Emitting activated as a user pick would: index 2 is the third row added, so the chooser must
    // fire chosen once and move the table to Clara.
    emit chooser.activated(2);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dm.t_user->text("user_name"), "Clara");

    // Setting the key moves the table as well as the chooser, so table text, shown text and key
    // all read Bernd.
    chooser.setKeyValue("Bernd");
    EXPECT_EQ(dm.t_user->text("user_name"), "Bernd");
    EXPECT_EQ(chooser.currentText(), "Bernd");
    EXPECT_EQ(chooser.keyValue(), "Bernd");
}

// A window that moves the table whenever the chooser's index changes must not disturb the
// chooser while it reads the table's rows.
TEST_F(DbControlsTest, HandlersMovingTheTableDuringReloadAreSafe) {
    // Only Bernd gets Kasse, so the Vorstand filter below leaves three rows.
    for (const char* n : {"Anna", "Bernd", "Clara", "Dora"})
        addUser(n, QString::fromUtf8(n) == "Bernd" ? "Kasse" : "Vorstand");
    DbLookupCombo chooser(&dm.ds_user, "user_name", "user_name");
    // The handler jumps to Dora on every index change, including those fired while the chooser
    // refills its list after the filter.
    QObject::connect(&chooser, &QComboBox::currentIndexChanged,
                     [&] { dm.t_user->locate("user_name", "Dora"); });
    dm.t_user->setFilter(Filter::eq("user_amt", "Vorstand"));
    EXPECT_EQ(chooser.count(), 3);
    // After the reload the chooser must show wherever the handler left the cursor, not a stale
    // row.
    EXPECT_EQ(chooser.currentText(), dm.t_user->text("user_name"));
}

TEST_F(DbControlsTest, EditWritesOnlyDuringAnEntry) {
    addUser("Anna");
    DbEdit edit(&dm.ds_user, "user_name");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), "Anna");
    EXPECT_EQ(edit.maxLength(), 100);
    dm.t_user->edit();
    EXPECT_FALSE(edit.isReadOnly());
    // keyClicks types after the existing Anna, so the posted value is Anna-Maria, and closing the
    // entry locks the edit again.
    QTest::keyClicks(&edit, "-Maria");
    dm.t_user->post();
    EXPECT_EQ(dm.t_user->text("user_name"), "Anna-Maria");
    EXPECT_TRUE(edit.isReadOnly());
}

// Every data-aware control over one text field: what it shows, and whether the user's
// input reaches the table in each state of the table. The field holds "Vorstand"; the user
// tries to make it "Kasse".
enum class Entry { Browse, Editing, EditingReadOnly };

// make builds one control over user_amt and shown reads back its value; a null readOnly or binding
// skips those checks for controls that lack them.
struct ControlCase {
    const char* name;
    std::function<QWidget*(DataSource*)> make;
    std::function<QString(QWidget*)> shown;
    std::function<void(QWidget*)> input; // empty for controls the user cannot change
    std::function<bool(QWidget*)> readOnly;
    std::function<FieldBinding*(QWidget*)> binding;
    QString foreign = "Schriftführung"; // shown for a stored value the control offers no choice for
};

// Casts to the concrete control so one function type can reach each control's FieldBinding.
template <class Control> FieldBinding* bindingOf(QWidget* w) { return &static_cast<Control*>(w)->binding(); }

// Captions differ from stored values, so the radio case shows the group stores the value, not the
// label.
const RadioChoice kShortLong[] = {{"Kasse (kurz)", "Kasse"}, {"Vorstand (kurz)", "Vorstand"}};

QList<ControlCase> controlCases() {
    // Select-all before typing replaces the whole text, whatever the control held.
    auto typeKasse = [](QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, "Kasse");
    };
    return {
        {"DbEdit", [](DataSource* ds) { return new DbEdit(ds, "user_amt"); },
         [](QWidget* w) { return static_cast<DbEdit*>(w)->text(); }, typeKasse,
         [](QWidget* w) { return static_cast<DbEdit*>(w)->isReadOnly(); }, bindingOf<DbEdit>},
        {"DbMemo", [](DataSource* ds) { return new DbMemo(ds, "user_amt"); },
         [](QWidget* w) { return static_cast<DbMemo*>(w)->toPlainText(); }, typeKasse,
         [](QWidget* w) { return static_cast<DbMemo*>(w)->isReadOnly(); }, bindingOf<DbMemo>},
        {"DbCheckBox",
         [](DataSource* ds) {
             // A click toggles Vorstand to Kasse; Bernd's Schriftführung matches neither value, so
             // the box is expected unchecked and read as Kasse.
             return new DbCheckBox("Vorstand", ds, "user_amt",
                                   CheckValues{.checked = "Vorstand", .unchecked = "Kasse"});
         },
         [](QWidget* w) { return QString(static_cast<DbCheckBox*>(w)->isChecked() ? "Vorstand" : "Kasse"); },
         [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }, nullptr,
         bindingOf<DbCheckBox>, "Kasse"},
        {"DbRadioGroup",
         [](DataSource* ds) {
             // Button 0 stores Kasse; Schriftführung matches no button, so storedValue is expected
             // empty for Bernd.
             return new DbRadioGroup("Amt", ds, "user_amt", {kShortLong[0], kShortLong[1]}, 2);
         },
         [](QWidget* w) { return static_cast<DbRadioGroup*>(w)->storedValue(); },
         [](QWidget* w) {
             QRadioButton* b = static_cast<DbRadioGroup*>(w)->button(0);
             QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
         },
         nullptr, bindingOf<DbRadioGroup>, ""},
        {"DbComboBox typed",
         [](DataSource* ds) {
             // This case keeps the default foreign text: the editable combo must show
             // Schriftführung although it is not in its list.
             return new DbComboBox(ds, "user_amt", {"Vorstand", "Kasse"});
         },
         [](QWidget* w) { return static_cast<DbComboBox*>(w)->currentText(); },
         [typeKasse](QWidget* w) { typeKasse(static_cast<DbComboBox*>(w)->lineEdit()); },
         [](QWidget* w) { return static_cast<DbComboBox*>(w)->lineEdit()->isReadOnly(); },
         bindingOf<DbComboBox>},
        {"DbComboBox picked",
         [](DataSource* ds) {
             // setCurrentIndex(1) picks Kasse without typing, so no read-only check applies.
             return new DbComboBox(ds, "user_amt", {"Vorstand", "Kasse"});
         },
         [](QWidget* w) { return static_cast<DbComboBox*>(w)->currentText(); },
         [](QWidget* w) { static_cast<DbComboBox*>(w)->setCurrentIndex(1); }, nullptr, bindingOf<DbComboBox>},
        {"DbText", [](DataSource* ds) { return new DbText(ds, "user_amt"); },
         [](QWidget* w) { return static_cast<DbText*>(w)->text(); }, nullptr, nullptr, nullptr},
    };
}

TEST_F(DbControlsTest, EveryControlShowsItsFieldAndWritesOnlyDuringAnEntry) {
    addUser("Anna", "Vorstand");
    addUser("Bernd", "Schriftführung");
    for (const ControlCase& c : controlCases()) {
        for (Entry entry : {Entry::Browse, Entry::Editing, Entry::EditingReadOnly}) {
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(int(entry)));
            // Each round resets Anna to Vorstand and posts, so a write from the previous round
            // cannot leak into this one.
            dm.t_user->locate("user_name", "Anna");
            dm.t_user->edit();
            dm.t_user->setText("user_amt", "Vorstand");
            dm.t_user->post();
            std::unique_ptr<QWidget> w(c.make(&dm.ds_user));
            showActive(w.get());
            EXPECT_EQ(c.shown(w.get()), "Vorstand");
            if (entry != Entry::Browse)
                dm.t_user->edit();
            // The entry is open but the control's own binding is locked, so input must still be
            // refused; controls without a binding skip the lock.
            if (entry == Entry::EditingReadOnly && c.binding)
                c.binding(w.get())->setReadOnly(true);
            if (c.readOnly) {
                // Read-only exactly when no entry is open or the binding is locked.
                EXPECT_EQ(c.readOnly(w.get()), entry != Entry::Editing);
            }

            // Input is tried in every state, but only an open, unlocked entry may turn the field
            // into Kasse.
            const bool writes = c.input && entry == Entry::Editing;
            if (c.input)
                c.input(w.get());
            EXPECT_EQ(dm.t_user->text("user_amt"), writes ? "Kasse" : "Vorstand");
            // Refused input must not linger in the control: it shows the table's value afterwards.
            EXPECT_EQ(c.shown(w.get()), dm.t_user->text("user_amt"))
                << "the control holds what the table holds";

            // The next round starts outside an entry.
            if (dm.t_user->isEditing())
                dm.t_user->post();
            dm.t_user->locate("user_name", "Bernd");
            // Bernd holds Schriftführung, so moving there must refresh the control to its foreign
            // value.
            EXPECT_EQ(c.shown(w.get()), c.foreign) << "the control follows the cursor";
            if (c.readOnly) {
                EXPECT_TRUE(c.readOnly(w.get())) << "read-only again after the entry";
            }
        }
    }
}

TEST_F(DbControlsTest, PictureBoxShowsThePictureAndOffersLoadingAndClearing) {
    DbPictureBox box("Unterschrift", &dm.ds_mandant, "unterschrift_graph");
    EXPECT_EQ(box.image()->objectName(), "unterschrift_graph");
    EXPECT_EQ(box.loadButton()->objectName(), "Laden");
    EXPECT_EQ(box.clearButton()->text(), "Leeren");
    // hasPicture must agree with whether the mandant's stored picture is empty.
    EXPECT_EQ(box.image()->hasPicture(), !dm.t_mandant->picture("unterschrift_graph").isEmpty());
}

// The tests' prompter itself: a scripted answer left over fails the test that scripted it.
void askOnceWithTwoAnswers() {
    ScriptPrompter p;
    // Two answers for one question leave one unused, which is reported before the function
    // returns.
    p.answers = {true, false};
    EXPECT_TRUE(p.warningYesNo("Datensatz wirklich löschen ?"));
}

TEST(ScriptPrompterTest, UnusedAnswersFailTheTest) {
    // Passes only if exactly this non-fatal failure occurs inside the call, so the leftover check
    // is itself tested without failing here.
    EXPECT_NONFATAL_FAILURE(askOnceWithTwoAnswers(), "1 scripted answer(s) left unused");
}

} // namespace

// A locked box must not look like one that takes typing: it is painted in the window's colour
// while a writable box keeps the base colour, and turning the lock off gives the base back.
TEST(LockedLook, ReadOnlyBoxesLookLockedAndWritableOnesDoNot) {
    // Installed before any box is polished, so both boxes pick up the look.
    installLockedLook(*qApp);
    QLineEdit writable, locked;
    locked.setReadOnly(true);
    // Samples the centre pixel (60,12) of a 120x24 box, inside the frame where the fill colour
    // shows.
    const auto inner = [](QLineEdit& e) {
        e.resize(120, 24);
        e.ensurePolished();
        return e.grab().toImage().pixelColor(60, 12);
    };
    const QColor base = writable.palette().color(QPalette::Base);
    const QColor window = writable.palette().color(QPalette::Window);
    // Equal Base and Window colours would make the checks below unable to tell locked from
    // writable.
    ASSERT_NE(base, window);
    EXPECT_EQ(inner(writable), base);
    EXPECT_EQ(inner(locked), window);
    // Toggling both ways shows the look follows the read-only flag after the first paint, not only
    // at polish time.
    locked.setReadOnly(false);
    EXPECT_EQ(inner(locked), base);
    locked.setReadOnly(true);
    EXPECT_EQ(inner(locked), window);
}

// A store error met while the controls follow the table by themselves is shown as the
// store's message instead of ending the program: once for one user action, however many
// controls meet it and also when the grid meets it again as it paints; the grid reads
// nothing more until its view is reloaded.
TEST_F(DbControlsTest, StoreErrorWhileFollowingTheTableIsShownNotThrown) {
    for (const char* n : {"Anna", "Bernd"})
        addUser(n);
    dm.t_user->first();
    DbLookupCombo chooser(&dm.ds_user, "user_name", "user_name");
    DbEdit edit(&dm.ds_user, "user_name");
    DbGrid grid(&dm.ds_user, {{"Name", "user_name"}});
    grid.resize(300, 200);
    grid.show();
    // Lets the grid paint and load once, then clears messages so only those from the error count.
    QApplication::processEvents();
    prompter.messages.clear();

    if (defaultEngine() == EngineKind::Postgres)
        GTEST_SKIP() << "expects SQLite's own message for a table renamed under the handle";
    // Renaming the table under the open handle makes every later read fail with the store's error.
    dm.tvw_stamm.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO gone").arg(dm.t_user->sqlName()));
    // Both signals in one guarded slot form one action: chooser, edit and grid all reload and meet
    // the error, yet only one message is expected.
    guardSlot(&prompter, [&] {
        emit dm.t_user->viewChanged();
        emit dm.t_user->currentChanged();
    });
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains("no such table")) << prompter.messages[0].toStdString();

    // A forced repaint makes the grid read again; zero rows and still one message show it stopped
    // reading.
    grid.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(prompter.messages.size(), 1) << prompter.messages.join(" | ").toStdString();

    // the next action tells again
    guardSlot(&prompter, [&] { emit dm.t_user->viewChanged(); });
    // Lets queued work run before the messages are counted.
    QApplication::processEvents();
    EXPECT_EQ(prompter.messages.size(), 2) << prompter.messages.join(" | ").toStdString();
}
