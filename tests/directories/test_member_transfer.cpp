/*
 * Tests the copy of the current member into the election data: candidates go to the bew table of
 * the work store, trusted persons to t_vtp, keyed by the active election type and, for list
 * elections, the current area. The helpers append members through t_mitglieder, read candidates
 * back ordered by nr, and make an area current by filtering areas to the current type and locating
 * its number. The transfers take the member, type and area the handles currently stand on, so the
 * order of appends in a test decides what is copied. The obstacle functions return a German
 * message, empty when the transfer is allowed, and in each refused case shown the transfer also
 * throws StoreError.
 */
#include "fixture.h"

#include "directories/member_transfer.h"
#include "files/error.h"
#include "store/filter.h"

#include <map>

using namespace tv;
using namespace tv::test;

namespace {

class MemberTransferTest : public DirectoriesTest {
protected:
    void addMember(const QString& surname, const QString& gender, const QString& birth,
                   std::map<QString, QString> more = {}) {
        dm.t_mitglieder->append();
        dm.t_mitglieder->setText("mtgl_nachname", surname);
        dm.t_mitglieder->setText("mtgl_vorname", "Hans");
        dm.t_mitglieder->setText("mtgl_auswahl", surname + ", Hans");
        dm.t_mitglieder->setText("mtgl_geschl", gender);
        dm.t_mitglieder->setText("mtgl_gebdat", birth);
        for (const auto& [f, v] : more)
            dm.t_mitglieder->setText(f, v);
        dm.t_mitglieder->post();
    }

    // The candidates of the election store in key order, one field.
    QStringList candidates(const char* field) {
        QStringList values;
        // Reads through tvw_work, where the bew table lives, not tvw_stamm.
        Statement st = dm.tvw_work.prepare(QStringLiteral("SELECT %1 FROM bew ORDER BY nr").arg(field));
        while (st.step())
            values << st.text(0);
        return values;
    }

    void chooseArea(const QString& number) {
        // Filtering to the current type lets an area number that another type also uses find this
        // type's area; the ASSERT fails the test if the number is absent.
        dm.t_wahlbereich->setFilter(Filter::eq("wahlart_nr", dm.t_wahlart->text("nr")));
        ASSERT_TRUE(dm.t_wahlbereich->locate("wahlber_nr", number));
    }
};

TEST_F(MemberTransferTest, CandidateGetsTheMemberContextAndFixedValues) {
    // A list election ("J"), so the candidate needs a current area.
    const QString type = addElectionType("J");
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    addMember("Meier", "m", "03.07.1967",
              {{"mtgl_titel", "Dr."},
               {"mtgl_name_zusatz", "von"},
               {"mtgl_strasse", "Ring"},
               {"mtgl_hsnr", "4"},
               {"mtgl_hsnr_zusatz", "a"},
               {"mtgl_plz", "31785"},
               {"mtgl_ort", "Hameln"},
               {"mtgl_tel_p", "1"},
               {"mtgl_tel_d", "2"},
               {"mtgl_fax", "3"},
               {"mtgl_mail", "m@x.de"},
               {"mtgl_gebort", "Kiel"},
               {"mtgl_beruf", "Koch"},
               {"mtgl_staat", "Frankreich"}});
    chooseArea("2");
    // The candidate is filed under area 2, the current one, not area 1.
    transferToCandidates(dm);

    // The member's Frankreich is not copied: citizenship comes out as Deutschland, deutsch and
    // 000. The party names come from the master record set in the fixture, and the candidate
    // numbers and passport number start empty.
    const std::map<QString, QString> expected = {{"wa_nr", type},
                                                 {"wk_nr", "2"},
                                                 {"wk_bez", "Süd"},
                                                 {"md_nr", dm.t_mandant->text("md_nr")},
                                                 {"bew_anrede", "Herr"},
                                                 {"bew_anrede_02", "Herrn"},
                                                 {"bew_geschl", "m"},
                                                 {"bew_titel", "Dr."},
                                                 {"bew_auswahl", "Meier, Hans"},
                                                 {"bew_vorname", "Hans"},
                                                 {"bew_nachname", "Meier"},
                                                 {"bew_name_zusatz", "von"},
                                                 {"bew_strasse", "Ring"},
                                                 {"bew_hsnr", "4"},
                                                 {"bew_hsnr_zusatz", "a"},
                                                 {"bew_plz", "31785"},
                                                 {"bew_ort", "Hameln"},
                                                 {"bew_tel_p", "1"},
                                                 {"bew_tel_d", "2"},
                                                 {"bew_fax", "3"},
                                                 {"bew_mail", "m@x.de"},
                                                 {"bew_gebdat", "03.07.1967"},
                                                 {"bew_geb_tag_monat", "03.07."},
                                                 {"bew_geb_jahr", "1967"},
                                                 {"bew_gebort", "Kiel"},
                                                 {"bew_beruf", "Koch"},
                                                 {"bew_staat", "Deutschland"},
                                                 {"bew_staat_angeh", "deutsch"},
                                                 {"bew_staat_schl", "000"},
                                                 {"bew_partei_mitgl", "J"},
                                                 {"bew_partei", "Offene Partei Kommunal"},
                                                 {"bew_partei_kurz", "OPK"},
                                                 {"bew_nr", ""},
                                                 {"bew_wk_nr", ""},
                                                 {"bew_pass_nr", ""}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(candidates(field.toUtf8().constData()), QStringList{value}) << field.toStdString();
}

TEST_F(MemberTransferTest, BirthDatePartsAndSalutationFollowTheMember) {
    addArea(addElectionType("J"), "1", "Nord");
    chooseArea("1");
    struct Case {
        QString gender, birth, anrede, anrede02, dayMonth, year;
    };
    // m gives Herr and Herrn, w gives Frau and Frau, and any other letter or none gives no
    // salutation. "03.07.1967" splits into "03.07." and "1967"; "3.7.67" and "03.07." land whole
    // in the day-month field with no year.
    const Case cases[] = {
        {"m", "03.07.1967", "Herr", "Herrn", "03.07.", "1967"},
        {"w", "", "Frau", "Frau", "", ""},
        {"F", "3.7.67", "", "", "3.7.67", ""},
        {"", "03.07.", "", "", "03.07.", ""},
    };
    for (const Case& c : cases) {
        dm.t_mitglieder->setFilter(Filter());
        addMember("Person", c.gender, c.birth);
        // One transfer per member, so the candidates follow the order of the cases.
        transferToCandidates(dm);
    }
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gender.toStdString() + " " + c.birth.toStdString());
        EXPECT_EQ(candidates("bew_anrede").value(i), c.anrede);
        EXPECT_EQ(candidates("bew_anrede_02").value(i), c.anrede02);
        EXPECT_EQ(candidates("bew_geschl").value(i), c.gender);
        EXPECT_EQ(candidates("bew_gebdat").value(i), c.birth);
        EXPECT_EQ(candidates("bew_geb_tag_monat").value(i), c.dayMonth);
        EXPECT_EQ(candidates("bew_geb_jahr").value(i), c.year);
        ++i;
    }
    // All four candidates went to area 1, the area chosen once before the loop.
    EXPECT_EQ(candidates("wk_nr"), QStringList(4, "1"));
}

TEST_F(MemberTransferTest, TrustedPersonOneOverwritesOnlyThePersonOne) {
    const QString type = addElectionType("J");
    addArea(type, "1", "Nord");
    addArea(type, "2", "Süd");
    // Both persons carry values the new member lacks, to show whether they are cleared or kept.
    dm.t_vtp->append(); // the record of area 2 with both persons
    dm.t_vtp->setText("wa_nr", type);
    dm.t_vtp->setText("wk_nr", "2");
    for (const char* p : {"vt1_", "vt2_"}) {
        dm.t_vtp->setText(QString(p) + "anrede", "Herr");
        dm.t_vtp->setText(QString(p) + "anrede_02", "Herrn");
        dm.t_vtp->setText(QString(p) + "nachname", QString("Alt ") + p);
        dm.t_vtp->setText(QString(p) + "mobil", "0170");
    }
    dm.t_vtp->post();
    addMember("Neu", "F", "", {{"mtgl_tel_p", "05151"}, {"mtgl_tel_d", "dienstlich"}, {"mtgl_plz", "31785"}});
    chooseArea("2");

    // Only the vt1_ fields of the area 2 record are replaced; no new record is made.
    transferToTrustedPerson(dm, TrustedPerson::First);

    dm.t_vtp->setFilter(Filter());
    ASSERT_EQ(dm.t_vtp->recordCount(), 1);
    EXPECT_EQ(dm.t_vtp->text("vt1_nachname"), "Neu");
    EXPECT_EQ(dm.t_vtp->text("vt1_vorname"), "Hans");
    EXPECT_EQ(dm.t_vtp->text("vt1_geschl"), "F");
    // The phone field takes the member's private number, not the office one.
    EXPECT_EQ(dm.t_vtp->text("vt1_tel"), "05151");
    EXPECT_EQ(dm.t_vtp->text("vt1_plz"), "31785");
    // nothing of the person replaced stays behind
    EXPECT_EQ(dm.t_vtp->text("vt1_anrede"), "");
    EXPECT_EQ(dm.t_vtp->text("vt1_anrede_02"), "");
    EXPECT_EQ(dm.t_vtp->text("vt1_mobil"), "");
    // person 2 untouched
    EXPECT_EQ(dm.t_vtp->text("vt2_nachname"), "Alt vt2_");
    EXPECT_EQ(dm.t_vtp->text("vt2_anrede"), "Herr");
    EXPECT_EQ(dm.t_vtp->text("vt2_mobil"), "0170");

    // Area 1 has no record yet, so the transfer makes one and fills its type and area.
    chooseArea("1"); // no record there yet: one is made for the area
    transferToTrustedPerson(dm, TrustedPerson::Second);
    EXPECT_EQ(dm.t_vtp->text("wk_nr"), "1");
    EXPECT_EQ(dm.t_vtp->text("wa_nr"), type);
    EXPECT_EQ(dm.t_vtp->text("vt2_nachname"), "Neu");
    EXPECT_EQ(dm.t_vtp->text("vt1_nachname"), "");
    dm.t_vtp->setFilter(Filter());
    // Area 1 got a record of its own instead of reusing the one of area 2.
    EXPECT_EQ(dm.t_vtp->recordCount(), 2);
}

// A direct election has one record without area for both persons.
TEST_F(MemberTransferTest, DirectElectionKeepsBothPersonsInOneRecord) {
    // A direct election ("N") needs no area, so no area is added.
    const QString type = addElectionType("N", "Bürgermeisterwahl");
    addMember("Erster", "m", "");
    transferToTrustedPerson(dm, TrustedPerson::First);
    addMember("Zweiter", "w", "");
    // The second person lands in the same record as the first.
    transferToTrustedPerson(dm, TrustedPerson::Second);

    dm.t_vtp->setFilter(Filter());
    ASSERT_EQ(dm.t_vtp->recordCount(), 1);
    EXPECT_EQ(dm.t_vtp->text("wa_nr"), type);
    EXPECT_EQ(dm.t_vtp->text("wk_nr"), "");
    EXPECT_EQ(dm.t_vtp->text("vt1_nachname"), "Erster");
    EXPECT_EQ(dm.t_vtp->text("vt1_anrede_02"), "Herrn");
    EXPECT_EQ(dm.t_vtp->text("vt2_nachname"), "Zweiter");
    EXPECT_EQ(dm.t_vtp->text("vt2_anrede"), "Frau");
}

// A direct election admits one candidate: a second member is refused with the message of
// the candidate takeover, and only the candidate's own transfer counts.
TEST_F(MemberTransferTest, ADirectElectionTakesOnlyItsOneCandidate) {
    addElectionType("N", "Bürgermeisterwahl");
    addMember("Erster", "m", "");
    // The first candidate of the direct election meets no obstacle.
    EXPECT_EQ(candidateTransferObstacle(dm), "");
    transferToCandidates(dm);
    addMember("Zweiter", "w", "");
    EXPECT_EQ(candidateTransferObstacle(dm), "Bei Direktwahlen ist nur ein Bewerber zulässig !");
    // The refused second transfer throws and stores nothing, leaving Erster the only candidate.
    EXPECT_THROW(transferToCandidates(dm), StoreError);
    EXPECT_EQ(candidates("bew_nachname"), QStringList{"Erster"});
    EXPECT_EQ(transferObstacle(dm), ""); // trusted persons can still be taken
}

TEST_F(MemberTransferTest, WithoutMemberTypeOrAreaNothingIsCreated) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        QString message;
    };
    // Each case lacks one thing: a member, an election type, a marked type, or, for a list
    // election, an area of its own.
    const Case cases[] = {
        {"no member", [&] { addElectionType("N"); },
         "Die Mitgliederdatei ist leer - es wurde kein Mitglied ausgewählt!"},
        {"no election type", [&] { addMember("Meier", "m", ""); },
         "Es ist keine Wahlart ausgewählt - Übernahme nicht möglich!"},
        {"type not marked",
         [&] {
             addMember("Meier", "m", "");
             addElectionType("N");
             dm.t_wahlart->edit();
             dm.t_wahlart->setText("wa_kennz", "");
             dm.t_wahlart->post();
         },
         "Es ist keine Wahlart ausgewählt - Übernahme nicht möglich!"},
        {"list election without area",
         [&] {
             addMember("Meier", "m", "");
             const QString other = addElectionType("J", "Kreiswahl");
             addArea(other, "1", "Nord");
             addElectionType("J");
             dm.t_wahlbereich->setFilter(Filter()); // the area of the other type is current
         },
         "Für diese Wahlart wurde noch kein Wahlbereich definiert!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Members, types, areas and the area context are wiped so that each case starts from
        // nothing and sets up only its own records.
        dm.tvw_stamm.exec("DELETE FROM mitglieder");
        dm.tvw_work.exec("DELETE FROM wahlart");
        dm.tvw_work.exec("DELETE FROM wahlbereich");
        dm.ctx_wahlbereich.clear();
        c.setUp();
        EXPECT_EQ(transferObstacle(dm), c.message);
        EXPECT_THROW(transferToCandidates(dm), StoreError);
        EXPECT_THROW(transferToTrustedPerson(dm, TrustedPerson::First), StoreError);
        // Every transfer was refused, so neither candidates nor trusted person records exist.
        EXPECT_TRUE(candidates("nr").isEmpty());
        dm.t_vtp->setFilter(Filter());
        EXPECT_TRUE(dm.t_vtp->isEmpty());
    }
}

} // namespace
