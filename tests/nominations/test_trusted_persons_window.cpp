#include "../common/window_requests.h"
#include "fixture.h"

#include "directories/member_transfer.h"
#include "elections/U_AUSWAHL_WA.h"
#include "nominations/U_AUSWAHL_WA_WBER.h"
#include "nominations/U_WVS_VTP.h"

#include <QComboBox>
#include <QLineEdit>

using namespace tv;
using namespace tv::test;

namespace {

const QStringList kToolbar{"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "import", "Beenden"};

class TrustedPersonsWindowTest : public NominationsTest {
protected:
    void SetUp() override {
        NominationsTest::SetUp();
        host.add<TF_AUSWAHL_WA_WBER>("TF_AUSWAHL_WA_WBER", services);
        host.add<TF_AUSWAHL_WA>("TF_AUSWAHL_WA", services);
    }

    // A list election with areas 1 and 2, current as the main menu leaves it.
    QString listElection() {
        const QString nr = addType("Ratswahl");
        area1 = addArea(nr, "1", "Nord");
        area2 = addArea(nr, "2", "Süd");
        dm.t_wahlart->setFilter(Filter::eq("md_nr", md));
        dm.t_wahlart->locate("nr", nr);
        return nr;
    }

    // The text box of a field, or the text part of a drop-down.
    static QLineEdit* box(QWidget* window, const QString& name) {
        QWidget* w = window->findChild<QWidget*>(name);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(w);
    }
    static void typeInto(QWidget* window, const QString& name, const QString& text) {
        QLineEdit* edit = box(window, name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    static QString shown(QWidget* window, const QString& name) {
        QLineEdit* edit = box(window, name);
        return edit ? edit->text() : "<no " + name + ">";
    }

    QStringList vtpRows(const QString& fields) {
        return rows("SELECT " + fields + " FROM vtp ORDER BY tv_rowid");
    }

    qint64 area1 = -1, area2 = -1;
};

// One record per area: "Neu" only while the area has none; saving derives the salutation
// fields and the links; another area shows its own record or none.
TEST_F(TrustedPersonsWindowTest, EachAreaHasOneRecordThatOnlyItsAreaShows) {
    const QString nr = listElection();
    TF_WVS_VTP_KW w(services);
    showActive(&w);
    EXPECT_EQ(w.windowTitle(), "Vertrauenspersonen - Kommunalwahlen");
    EXPECT_EQ(w.findChild<QComboBox*>("dbcb_1")->currentText(), "1 - Nord");
    EXPECT_EQ(enabled(&w, kToolbar + QStringList{"dbcb_1"}), "neu import Beenden dbcb_1");

    click(&w, "neu");
    EXPECT_EQ(enabled(&w, kToolbar + QStringList{"dbcb_1"}), "Speichern Abbrechen");
    EXPECT_TRUE(w.findChild<QWidget*>("dbcb_2")->hasFocus());
    typeInto(&w, "dbcb_2", "Herr");
    typeInto(&w, "vt1_nachname", "Vogt");
    typeInto(&w, "dbcb_3", "Fr.");
    typeInto(&w, "vt2_nachname", "Lange");
    click(&w, "Speichern");
    EXPECT_EQ(enabled(&w, kToolbar + QStringList{"dbcb_1"}), "aendern loeschen Beenden dbcb_1");
    EXPECT_EQ(vtpRows("wa_nr, wk_nr, vt1_anrede, vt1_geschl, vt1_anrede_02, vt2_anrede, vt2_geschl, "
                      "vt2_anrede_02, vt1_nachname"),
              QStringList{nr + "|1|Herr|m|Herrn|Fr.|||Vogt"});

    choose(&w, "dbcb_1", "2 - Süd");
    EXPECT_EQ(shown(&w, "vt1_nachname"), "");
    EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden");
    choose(&w, "dbcb_1", "1 - Nord");
    EXPECT_EQ(shown(&w, "vt1_nachname"), "Vogt");
    EXPECT_EQ(enabled(&w, kToolbar), "aendern loeschen Beenden");

    prompter.answers = {true};
    click(&w, "loeschen");
    EXPECT_EQ(prompter.messages, QStringList{"Datensatz wirklich löschen ?"});
    EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden");
    EXPECT_TRUE(vtpRows("wa_nr").isEmpty());
}

// Where the windows start, by the job the caller named and the kind of election.
TEST_F(TrustedPersonsWindowTest, OpeningFollowsTheCallersJob) {
    const QString list = listElection();
    addTrusted(list, "2", "Zwei");
    const QString direct = addType("Bürgermeisterwahl", "N");
    addTrusted(direct, "", "Direkt");
    struct Case {
        QString kind;
        WindowMode mode;
        QString area, surname, toolbar;
    };
    const Case cases[] = {
        {"J", WindowMode::Menu, "1 - Nord", "", "neu import Beenden"},
        {"J", WindowMode::Area, "2 - Süd", "Zwei", "aendern loeschen Beenden"},
        {"J", WindowMode::Assistant, "", "-", "import Beenden"}, // a job it does not know: nothing set up
        {"N", WindowMode::Menu, "", "Direkt", "aendern loeschen Beenden"},
        {"N", WindowMode::Assistant, "", "Direkt", "aendern loeschen Beenden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + " " + modeName(c.mode)).toStdString());
        dm.t_wahlart->locate("nr", c.kind == "J" ? list : direct);
        dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", list));
        dm.ctx_wb_pos = QString::number(area2);
        std::unique_ptr<TF_WVS_VTP> w;
        if (c.kind == "J")
            w = std::make_unique<TF_WVS_VTP_KW>(services, nullptr, c.mode);
        else
            w = std::make_unique<TF_WVS_VTP_DW>(services, nullptr, c.mode);
        showActive(w.get());
        if (c.kind == "J" && !c.area.isEmpty()) {
            EXPECT_EQ(w->findChild<QComboBox*>("dbcb_1")->currentText(), c.area);
        }
        if (c.kind == "N") {
            EXPECT_EQ(w->findChild<QComboBox*>("dbcb_1"), nullptr);
        }
        if (c.surname != "-") {
            EXPECT_EQ(shown(w.get(), "vt1_nachname"), c.surname);
        }
        EXPECT_EQ(enabled(w.get(), kToolbar), c.toolbar);
    }
}

// Opened for a list election that has no area yet (from the election-type window), the
// window says that trusted persons wait for an area and offers neither "Neu" nor "Übernahme",
// so no record without an area can be made.
TEST_F(TrustedPersonsWindowTest, WithoutAreasNothingCanBeRecordedAndTheWindowSaysWhy) {
    addType("Ratswahl");
    dm.ctx_wb_pos.clear();
    TF_WVS_VTP_KW w(services, nullptr, WindowMode::Area);
    showActive(&w);
    EXPECT_EQ(prompter.messages, QStringList{"Für diese Wahlart wurde noch kein Wahlbereich definiert!\r"
                                             "Vertrauenspersonen werden je Wahlbereich erfasst."});
    EXPECT_EQ(enabled(&w, kToolbar + QStringList{"dbcb_1"}), "Beenden");
    click(&w, "Beenden");
    EXPECT_TRUE(vtpRows("wa_nr").isEmpty());
}

// Closing the list-election window lifts the filter of vtp.db; the direct-election window
// leaves it on its election type. Closing through the frame during an entry is refused;
// a window released anyway cancels the entry.
TEST_F(TrustedPersonsWindowTest, ClosingLeavesTheFilterByKindAndNeverKeepsAHalfEntry) {
    const QString list = listElection();
    addTrusted(list, "1");
    addTrusted(list, "2");
    const QString direct = addType("Bürgermeisterwahl", "N");
    {
        dm.t_wahlart->locate("nr", list);
        TF_WVS_VTP_KW w(services);
        showActive(&w);
        EXPECT_EQ(dm.t_vtp->recordCount(), 1);
        click(&w, "Beenden");
        EXPECT_FALSE(dm.t_vtp->isFiltered());
        EXPECT_EQ(dm.t_vtp->recordCount(), 2);
    }
    dm.t_wahlart->locate("nr", direct);
    {
        TF_WVS_VTP_DW w(services);
        showActive(&w);
        click(&w, "neu");
        typeInto(&w, "vt1_nachname", "Halb");
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dm.t_vtp->state(), Table::State::Insert);
    }
    EXPECT_EQ(dm.t_vtp->state(), Table::State::Browse);
    EXPECT_EQ(dm.t_vtp->filter().text(), Filter::eq("wa_nr", direct).text());
    EXPECT_EQ(rows("SELECT count(*) FROM vtp WHERE vt1_nachname = 'Halb'"), QStringList{"0"});
}

// The member file's transfer writes the record the window shows for that area.
TEST_F(TrustedPersonsWindowTest, AMemberCopiedIntoTrustedPersonTwoShowsInTheWindow) {
    const QString nr = listElection();
    dm.t_wahlart->edit();
    dm.t_wahlart->setText("wa_kennz", "X");
    dm.t_wahlart->post();
    dm.ctx_wahlbereich = "J";
    dm.t_mitglieder->append();
    dm.t_mitglieder->setText("mtgl_nachname", "Brandt");
    dm.t_mitglieder->setText("mtgl_vorname", "Frieda");
    dm.t_mitglieder->setText("mtgl_geschl", "w");
    dm.t_mitglieder->post();
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", nr));
    dm.t_wahlbereich->gotoKey(area2);
    transferToTrustedPerson(dm, TrustedPerson::Second);

    TF_WVS_VTP_KW w(services);
    showActive(&w);
    EXPECT_EQ(enabled(&w, kToolbar), "neu import Beenden"); // area 1 has none
    choose(&w, "dbcb_1", "2 - Süd");
    EXPECT_EQ(shown(&w, "dbcb_3") + " " + shown(&w, "vt2_vorname") + " " + shown(&w, "vt2_nachname"),
              "Frau Frieda Brandt");
    EXPECT_EQ(shown(&w, "vt1_nachname"), "");
    EXPECT_EQ(enabled(&w, kToolbar), "aendern loeschen Beenden");
}

} // namespace

namespace {

// Keyboard alone: Enter moves on from the salutation drop-down as from every box.
TEST_F(TrustedPersonsWindowTest, EnterMovesOnFromEveryKindOfBox) {
    listElection();
    TF_WVS_VTP_KW w(services);
    showActive(&w);
    click(&w, "neu");
    QStringList visited;
    for (int i = 0; i < 14; ++i) {
        QWidget* f = QApplication::focusWidget();
        visited << (f ? f->objectName() : "-");
        QTest::keyClick(f, Qt::Key_Return);
    }
    EXPECT_EQ(visited, (QStringList{"dbcb_2", "vt1_titel", "vt1_vorname", "vt1_nachname", "vt1_name_zusatz",
                                    "vt1_strasse", "vt1_hsnr", "vt1_hsnr_zusatz", "vt1_plz", "vt1_ort",
                                    "vt1_tel", "vt1_fax", "vt1_mail", "dbcb_3"}));
}

} // namespace

namespace {

// Person 1's e-mail box stops at 50 characters, person 2's at the field's 100.
TEST_F(TrustedPersonsWindowTest, PersonOneTypesShorterAddresses) {
    listElection();
    TF_WVS_VTP_KW w(services);
    showActive(&w);
    click(&w, "neu");
    const QString longMail = QString(60, 'a') + "@example.de";
    typeInto(&w, "vt1_mail", longMail);
    typeInto(&w, "vt2_mail", longMail);
    EXPECT_EQ(shown(&w, "vt1_mail"), longMail.left(50));
    EXPECT_EQ(shown(&w, "vt2_mail"), longMail);
}

} // namespace
