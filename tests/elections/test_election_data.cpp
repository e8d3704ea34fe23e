/*
 * Tests the election data functions against two list elections that share area numbers 1 and 3:
 * deleting a type, saving or renumbering an area, deleting an area, checking whether an area
 * number is taken, and counting under a filter. Changes go through these functions and the shared
 * table cursors, and results are read back with SQL, so any rows of the other type that change
 * show a leak.
 */
#include "fixture.h"

#include "elections/election_data.h"
#include "files/error.h"

using namespace tv;
using namespace tv::test;

namespace {

// Two list elections with the same area numbers, each with trusted persons, candidates
// and an assembly: whatever is done to one must leave the other as it is.
class ElectionDataTest : public ElectionsTest {
protected:
    void SetUp() override {
        ElectionsTest::SetUp();
        // a becomes Ratswahl and b Kreiswahl. Each gets areas 1 and 3, one candidate and one
        // trusted person per area, and one assembly, so bew, vtp and wahlbereich hold two rows per
        // type.
        for (QString* nr : {&a, &b}) {
            *nr = addType(nr == &a ? "Ratswahl" : "Kreiswahl");
            for (const char* area : {"1", "3"}) {
                addArea(*nr, area, QString("Bezirk ") + area);
                addCandidate(*nr, area, QString("Kandidat ") + area, QString("Bezirk ") + area);
                addTrusted(*nr, area);
            }
            addAssembly(*nr);
        }
    }

    // Gives one "<link value>|<count>" row per value of the link column, for example b + "|2".
    QStringList perType(const char* table, const char* link = "wa_nr") {
        return rows(QString("SELECT %2, count(*) FROM %1 GROUP BY %2 ORDER BY %2").arg(table, link));
    }

    // Puts the area row into edit on the filtered table, the state saveArea is called in here. If
    // the area is not found, the ASSERT stops only this helper.
    void startAreaEntry(const QString& waNr, const QString& number) {
        dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", waNr));
        ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", number));
        dm.t_wahlbereich->edit();
    }

    QString a, b;
};

TEST_F(ElectionDataTest, DeletingAnElectionTypeRemovesAllItsDataAndNothingElse) {
    deleteElectionType(dm, a);
    EXPECT_EQ(rows("SELECT nr FROM wahlart"), QStringList{b});
    EXPECT_EQ(perType("wahlbereich", "wahlart_nr"), QStringList{b + "|2"});
    for (const char* table : {"vtp", "bew"})
        EXPECT_EQ(perType(table), QStringList{b + "|2"}) << table;
    EXPECT_EQ(perType("vers"), QStringList{b + "|1"});
}

TEST_F(ElectionDataTest, RenumberingCarriesTheNumberIntoThisElectionTypeOnly) {
    startAreaEntry(a, "3");
    // Arguments: type, old number, new number, designation, election area text and organisation. A
    // non-empty new number renumbers the area.
    saveArea(dm, {a, "3", "7", "Bezirk 3", "Stadt", md});
    EXPECT_EQ(
        rows("SELECT wahlber_nr, auswahl, wahlgeb_bez FROM wahlbereich WHERE wahlart_nr = ? ORDER BY nr",
             {a}),
        (QStringList{"1|1 - Bezirk 1|", "7|7 - Bezirk 3|Stadt"}));
    // only wk_nr moves: the designation and the candidate's own copy of the number stay
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr, bew_wk_nr, wk_bez FROM bew WHERE bew_nachname = 'Kandidat 3' ORDER "
                   "BY wa_nr"),
              (QStringList{a + "|7|3|Bezirk 3", b + "|3|3|Bezirk 3"}));
    // The trusted persons of area 3 in type a follow to 7 as well.
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr FROM vtp ORDER BY wa_nr, wk_nr"),
              (QStringList{a + "|1", a + "|7", b + "|1", b + "|3"}));
    // The renumbered area row ends up with an empty mandant_nr; the ordinary save below writes md
    // instead.
    EXPECT_EQ(rows("SELECT mandant_nr FROM wahlbereich WHERE wahlber_nr = '7'"), QStringList{""});
}

TEST_F(ElectionDataTest, OrdinarySaveWritesTheDesignationIntoTheAreasCandidates) {
    startAreaEntry(a, "3");
    // An empty new number keeps 3. The designation with & and an apostrophe must arrive unchanged
    // in the area and in its candidates of type a, while b's area 3 keeps "Bezirk 3".
    saveArea(dm, {a, "3", "", "Süd & O'Hara", "Stadt", md});
    EXPECT_EQ(rows("SELECT wa_nr, wk_nr, wk_bez FROM bew ORDER BY wa_nr, wk_nr"),
              (QStringList{a + "|1|Bezirk 1", a + "|3|Süd & O'Hara", b + "|1|Bezirk 1", b + "|3|Bezirk 3"}));
    EXPECT_EQ(
        rows("SELECT auswahl, mandant_nr FROM wahlbereich WHERE wahlart_nr = ? AND wahlber_nr = '3'", {a}),
        QStringList{"3 - Süd & O'Hara|" + md});
}

TEST_F(ElectionDataTest, DeletingAnAreaRemovesExactlyItsCandidatesAndTrustedPersons) {
    dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", a));
    ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", "3"));
    deleteCurrentArea(dm);
    EXPECT_EQ(rows("SELECT wahlart_nr, wahlber_nr FROM wahlbereich ORDER BY nr"),
              (QStringList{a + "|1", b + "|1", b + "|3"}));
    for (const char* table : {"bew", "vtp"})
        EXPECT_EQ(rows(QString("SELECT wa_nr, wk_nr FROM %1 ORDER BY wa_nr, wk_nr").arg(table)),
                  (QStringList{a + "|1", b + "|1", b + "|3"}))
            << table;
    // The assembly keeps its area list text "1, 3", and the area cursor lands on area 1, the one
    // left.
    EXPECT_EQ(rows("SELECT vers_wber FROM vers WHERE wa_nr = ?", {a}), QStringList{"1, 3"});
    EXPECT_EQ(dm.t_wahlbereich->text("wahlber_nr"), "1");
}

TEST_F(ElectionDataTest, NumbersAreComparedAsTextWithinTheElectionType) {
    EXPECT_TRUE(areaNumberTaken(dm, a, "3"));
    // Numbers are compared as text, so "03" is not "3", and a new type has no area 3.
    EXPECT_FALSE(areaNumberTaken(dm, a, "03"));
    const QString c = addType("Bürgermeisterwahl", "N");
    EXPECT_FALSE(areaNumberTaken(dm, c, "3"));
}

// A window opened from the status rows may have an entry open on a counted table.
TEST_F(ElectionDataTest, CountingLeavesAnOpenEntryAndItsViewAlone) {
    dm.t_bew->setFilter(Filter::eq("wa_nr", b));
    ASSERT_TRUE(dm.t_bew->locate("wk_nr", "3"));
    dm.t_bew->edit();
    dm.t_bew->setText("bew_vorname", "Ida");
    // Counting type a, area 1 gives 1, while b's row stays in edit with its filter and the typed
    // first name kept.
    EXPECT_EQ(filterAndCount(dm.t_bew, Filter::eq("wa_nr", a) && Filter::eq("wk_nr", "1")), 1);
    EXPECT_TRUE(dm.t_bew->isEditing());
    EXPECT_EQ(dm.t_bew->filter().text(), Filter::eq("wa_nr", b).text());
    EXPECT_EQ(dm.t_bew->text("bew_vorname"), "Ida");

    dm.t_bew->cancel();
    // With no entry open, the counted filter stays on the table and the cursor sits on its first
    // row, of type a.
    EXPECT_EQ(filterAndCount(dm.t_bew, Filter::eq("wa_nr", a)), 2);
    EXPECT_EQ(dm.t_bew->recNo(), 1);
    EXPECT_EQ(dm.t_bew->text("wa_nr"), a);
}

// The area row is posted inside the transaction: when it cannot be written, the
// dependants keep their old number.
TEST_F(ElectionDataTest, AFailedRenumberingChangesNothing) {
    startAreaEntry(a, "3");
    // UPDATEs on wahlbereich now fail with the text gesperrt, so saveArea throws StoreError.
    // Afterwards no candidate or trusted person has number 7, and the area row is still in edit.
    refuseWrites(dm.tvw_work, "wahlbereich", "UPDATE", "gesperrt");
    EXPECT_THROW(saveArea(dm, {a, "3", "7", "Bezirk 3", "Stadt", md}), StoreError);
    EXPECT_EQ(rows("SELECT count(*) FROM bew WHERE wk_nr = '7'"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM vtp WHERE wk_nr = '7'"), QStringList{"0"});
    EXPECT_TRUE(dm.t_wahlbereich->isEditing());
}

} // namespace
