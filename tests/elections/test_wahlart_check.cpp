// The election-type window's part of the check: the number of seats of a list election and,
// beside the status rows, the counts of the check and the submission deadline.
#include "fixture.h"

#include "elections/U_Stamm_Wahlart.h"

using namespace tv;
using namespace tv::test;

namespace {

// The plain elections fixture; the check tests need nothing beyond its helpers.
class WahlartCheckTest : public ElectionsTest {};

TEST_F(WahlartCheckTest, ShowsTheCountsAndTheDeadlineAndKeepsTheSeatsOfAListElection) {
    const QString list = addType("Ratswahl");
    addArea(list, "1");
    // Day of the election 100 days ahead. The update has no WHERE, but only the Ratswahl row
    // exists at that point, so the direct type added next keeps its own date.
    const QDate day = QDate::currentDate().addDays(100);
    dm.tvw_work.exec("UPDATE wahlart SET wahldatum_dat = ?", {day.toString("dd.MM.yy")});
    const QString direct = addType("Bürgermeisterwahl", "N");
    // Puts the cursor on the list election, so the window opens showing its seats and area count.
    dm.t_wahlart->locate("nr", list);
    host.factories["TF_PRUEFUNG_WVS"] = [](QWidget* owner) { return new QDialog(owner); };

    TF_Stamm_Wahlart w(services);
    showActive(&w);
    EXPECT_TRUE(label(&w, "Label33").contains(" Fehler, ")) << label(&w, "Label33").toStdString();
    // The deadline is 55 days before the election: 100 − 55 leaves 45 days from today, hence "noch
    // 45 Tage".
    EXPECT_EQ(label(&w, "Label34"),
              "Einreichung bis " + day.addDays(-55).toString("dd.MM.yyyy") + ", 18:00 Uhr — noch 45 Tage");
    auto* seats = w.findChild<QLineEdit*>("sitze");
    ASSERT_NE(seats, nullptr);
    EXPECT_TRUE(seats->isVisible());
    auto* areaCount = w.findChild<QLineEdit*>("zahl_wahlber");
    ASSERT_NE(areaCount, nullptr);
    EXPECT_TRUE(areaCount->isVisible());
    // Collects the text of every label whose buddy is the box, followed by the box's accessible
    // name; one buddy plus a matching name gives the text twice.
    auto captionsOf = [&](QWidget* box) { // what a screen reader announces for the box
        QStringList captions;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == box)
                captions << l->text();
        return captions << box->accessibleName();
    };
    EXPECT_EQ(captionsOf(seats), QStringList({"Zahl der Sitze:", "Zahl der Sitze:"}));
    EXPECT_EQ(captionsOf(areaCount),
              QStringList({"Zahl der Wahlbereiche im Wahlgebiet:", "Zahl der Wahlbereiche im Wahlgebiet:"}));

    click(&w, "aendern");
    // "3x4" is stored as "34", so the seats box takes digits only.
    type(&w, "sitze", "3x4");
    type(&w, "zahl_wahlber", "3");
    click(&w, "Speichern");
    EXPECT_EQ(rows("SELECT sitze || '|' || zahl_wahlber FROM wahlart WHERE nr = ?", {list}),
              QStringList{"34|3"});

    click(&w, "Button5");
    EXPECT_EQ(host.opened, QStringList{"TF_PRUEFUNG_WVS"});

    // opened from the check, the window goes back to it instead of a second check on top
    QDialog check;
    check.setObjectName("F_PRUEFUNG_WVS");
    TF_Stamm_Wahlart fromCheck(services, &check);
    showActive(&fromCheck);
    click(&fromCheck, "Button5");
    EXPECT_EQ(host.opened, QStringList{"TF_PRUEFUNG_WVS"});
    EXPECT_FALSE(fromCheck.isVisible());

    // The direct type hides both list-only boxes, and its deadline row reports an unknown
    // deadline.
    choose(&w, "dbcb_1", "Bürgermeisterwahl - Stadt");
    EXPECT_FALSE(seats->isVisible());
    EXPECT_FALSE(areaCount->isVisible());
    EXPECT_EQ(label(&w, "Label34"),
              "Einreichungsfrist unbekannt: der Tag der Wahl fehlt oder ist kein Datum");
    // Choosing in dbcb_1 moves the table cursor, so the shown row is the direct type.
    EXPECT_EQ(direct, dm.t_wahlart->text("nr"));
}

// A passed deadline is painted like an error count; a deadline still open is not.
TEST_F(WahlartCheckTest, APassedDeadlineIsRed) {
    // 54 days ahead puts the deadline one day in the past; 56 days ahead leaves one day, which
    // uses the singular "Tag".
    const QString passed = addType("Ratswahl");
    dm.tvw_work.exec("UPDATE wahlart SET wahldatum_dat = ? WHERE nr = ?",
                     {QDate::currentDate().addDays(54).toString("dd.MM.yy"), passed});
    const QString open = addType("Kreiswahl");
    dm.tvw_work.exec("UPDATE wahlart SET wahldatum_dat = ? WHERE nr = ?",
                     {QDate::currentDate().addDays(56).toString("dd.MM.yy"), open});
    dm.t_wahlart->locate("nr", passed);
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    auto* deadline = w.findChild<QLabel*>("Label34");
    EXPECT_TRUE(deadline->text().endsWith("Frist abgelaufen")) << deadline->text().toStdString();
    // A passed deadline gets a red stylesheet; an open one gets an empty stylesheet rather than
    // some other colour.
    EXPECT_TRUE(deadline->styleSheet().contains("255,0,0"));
    choose(&w, "dbcb_1", "Kreiswahl - Stadt");
    EXPECT_TRUE(deadline->text().endsWith("noch 1 Tag")) << deadline->text().toStdString();
    EXPECT_EQ(deadline->styleSheet(), QString());
}

} // namespace
