// The check of the nominations: every rule against a clean nomination with one thing
// broken, the deadline's boundaries, the window's road and the help that lists the rules.
#include "../common/window_requests.h"
#include "check_fixture.h"
#include "fixture.h"

#include "nominations/U_BEW_01.h"
#include "nominations/U_PRUEFUNG_WVS.h"
#include "nominations/nomination_check.h"
#include "reports/engine/memory_provider.h"
#include "reports/engine/report_engine.h"
#include "ui/help.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

using namespace tv;
using namespace tv::test;

namespace {

// Election day the clean nomination is filled with; ages and the list deadline are counted from
// it, and the deadline of 20.07.2026 at 18:00 lies 55 days before it.
const QDate kElectionDay(2026, 9, 13);
// Default clock for a check: it lies before the list deadline of 20.07.2026, so no case here gets
// a Deadline finding unless it passes its own time.
const QDateTime kSpring(QDate(2026, 5, 1), QTime(12, 0));

// Each case fills the clean nomination, changes one field or row through set, remove or the add
// helpers, and then runs check; the keys kept in n tie those helpers to the fixture's rows.
class CheckTest : public NominationsTest {
protected:
    // Keeps the keys that fillCleanNomination returns, so later set and remove calls reach the
    // rows just written and not those of an earlier fill.
    void fill(const QDate& day = kElectionDay) { n = fillCleanNomination(dm, day); }
    // The clean nomination again, in place of whatever a case before changed.
    void refill() {
        // Empties the work-store tables that fill writes, so the new fill does not add to an
        // earlier case's rows; the mandant and stamm tables in the other store are not cleared
        // here.
        for (const char* table : {"wahlart", "wahlbereich", "bew", "vtp", "vers"})
            dm.tvw_work.exec(QString("DELETE FROM %1").arg(table));
        // Fills again with the default election day, so a case before that filled with another day
        // does not carry it over.
        fill();
    }

    // Checks just the two types of the clean nomination, the list election and the direct
    // election, against the time given.
    CheckResult check(const QDateTime& now = kSpring) {
        // Passing now makes the outcome independent of the real clock: kSpring gives no Deadline
        // finding, and the deadline test passes its own times.
        return checkNominations(dm, {n.listType, n.directType}, now);
    }

    // Updates one field of one row, found by the table's key column; every value is bound as a
    // string, so "" writes an empty field rather than a null.
    void set(const QString& table, qint64 key, const QString& field, const QString& value) {
        // Only mandant and stamm live in the stamm store; every other table name is updated in the
        // work store.
        Store& store = table == "mandant" || table == "stamm" ? dm.tvw_stamm : dm.tvw_work;
        // Table, field and key column are spliced into the SQL text, so they must be known names;
        // only the value and the key are bound.
        store.exec(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, field, keyOf(table)),
                   {value, key});
    }
    // Deletes one row of a work-store table by its key, as used to drop an assembly, an area, a
    // candidate or trusted persons.
    void remove(const QString& table, qint64 key) {
        dm.tvw_work.exec(QString("DELETE FROM %1 WHERE %2 = ?").arg(table, keyOf(table)), {key});
    }
    // Finds the key column by asking each named table of dm for its SQL name; the first match
    // wins.
    QString keyOf(const QString& table) {
        for (const char* name :
             {"t_mandant", "t_stamm", "t_wahlart", "t_wahlbereich", "t_bew", "t_vtp", "t_vers"})
            if (Table* t = dm.tableByName(name); t && t->sqlName() == table)
                return t->keyColumn();
        // No named table matched the SQL name, so the row is addressed by SQLite's rowid.
        return "rowid";
    }
    // Further candidates of area 1 at the positions after the fixture's three.
    void addToArea1(int count) {
        // Positions start at 4 so they follow the fixture's three without a gap; for count 2 area
        // 1 then holds positions 1 to 5, five candidates.
        for (int i = 0; i < count; ++i)
            appendRow(dm.t_bew, check_fixture::person(n.listType, "1", QString::number(4 + i),
                                                      QString("Vorname%1").arg(i), "Extra"));
    }

    // A direct election of another organisation on the day given, with the mayor's candidate.
    void addOtherDirectElection(const QString& day) {
        // The new election type is another organisation's (md_nr 99) direct election without
        // areas, dated by the caller, so the date decides between a same-day Fehler, a
        // within-a-year Hinweis and no finding.
        const qint64 other =
            insert("wahlart", {"md_nr", "wahlart_bez", "wahlart_ausw", "wahlbereich", "wahldatum_dat"},
                   {"99", "Landratswahl", "Landratswahl - Kreis", "N", day});
        // The candidate bears the mayor candidate's names with no area or position, so the check
        // sees the same person standing for two direct elections.
        appendRow(dm.t_bew, check_fixture::person(QString::number(other), "", "", "Hannelore", "Schäfer"));
    }

    CleanNomination n;
};

// What a finding says in a test: weight, rule, area, person and problem.
QString describe(const Finding& f) {
    // One line per finding, e.g. "Fehler <rule title> [2|2 Cordes, Carla] Es fehlt: Beruf.", used
    // both in comparisons and in failure messages.
    return QString("%1 %2 [%3|%4] %5")
        .arg(weightText(f.weight), rule(f.rule).title, f.areaNr, f.personText(), f.problem);
}

// Turns every finding into its line, in the order the check returned them, so an empty list means
// a clean result.
QStringList describeAll(const CheckResult& r) {
    QStringList out;
    for (const Finding& f : r.findings)
        out << describe(f);
    return out;
}

// The unchanged clean nomination is the base every other case breaks, so it must raise nothing at
// all.
TEST_F(CheckTest, ACompleteNominationHasNoFinding) {
    fill();
    const CheckResult r = check();
    // Comparing the described lines instead of a count shows every unexpected finding in the
    // failure message.
    EXPECT_EQ(describeAll(r), QStringList{});
    EXPECT_EQ(summaryText(r), "Keine Fehler, keine Hinweise");
    // One deadline for each checked type: the list election and the direct election.
    ASSERT_EQ(r.deadlines.size(), 2);
    // 55 days before 13.09.2026 is 20.07.2026, and the deadline ends at 18:00 on that day.
    EXPECT_EQ(r.deadlines[0].end, QDateTime(QDate(2026, 7, 20), QTime(18, 0)));
}

// One thing broken per case; the findings expected, each with its weight, rule, area,
// person and the detail that must be in its text.
TEST_F(CheckTest, EachRuleFindsWhatItChecks) {
    // Area is "" for findings that belong to the whole election type; person is the finding's
    // person text; detail must appear somewhere in the problem, so "" checks only weight, rule,
    // area and person.
    struct Expect {
        RuleId rule;
        QString area, person, detail;
    };
    // The change runs after refill, so each lambda describes its broken thing against the clean
    // nomination alone.
    struct Case {
        const char* name;
        std::function<void()> change;
        QList<Expect> expected;
    };
    // Seat cases: with two areas the limit is seats divided by areas, rounded up, plus 3; with one
    // area it is seats plus 5. The fixture gives area 1 three candidates.
    const QList<Case> cases = {
        {"election day missing",
         [this] { set("wahlart", n.listTypeKey, "wahldatum_dat", "13.9."); },
         {{RuleId::ElectionDay, "", "", "„13.9.“"}}},
        {"territory missing",
         [this] { set("wahlart", n.listTypeKey, "wahlgeb_bez", " "); },
         {{RuleId::Territory, "", "", "Wahlgebiet"}}},
        {"no assembly", [this] { remove("vers", n.listAssembly); }, {{RuleId::Assembly, "", "", ""}}},
        {"assembly without date",
         [this] { set("vers", n.listAssembly, "vers_datum", ""); },
         {{RuleId::AssemblyDate, "", "", "„“"}}},
        {"assembly on the last day of the deadline",
         [this] { set("vers", n.listAssembly, "vers_datum", "20.07.2026"); },
         {}},
        {"assembly after the deadline",
         [this] { set("vers", n.listAssembly, "vers_datum", "21.07.2026"); },
         {{RuleId::AssemblyAfterDeadline, "", "",
           "am 21.07.2026 liegt nach dem Ende der Einreichungsfrist am "
           "20.07.2026"}}},
        {"assembly on the earliest day",
         [this] { set("vers", n.listAssembly, "vers_datum", "01.07.2025"); },
         {}},
        {"assembly before the earliest day",
         [this] { set("vers", n.listAssembly, "vers_datum", "30.06.25"); },
         {{RuleId::AssemblyTooEarly, "", "", "dem 01.07.2025"}}},
        {"three participants",
         [this] { set("vers", n.listAssembly, "vers_zahl_teiln", "3 Mitglieder"); },
         {}},
        {"two participants",
         [this] { set("vers", n.listAssembly, "vers_zahl_teiln", "2"); },
         {{RuleId::Participants, "", "", "Anzahl der Teilnehmer: 2"}}},
        {"participants no number",
         [this] { set("vers", n.listAssembly, "vers_zahl_teiln", "viele"); },
         {{RuleId::Participants, "", "", "„viele“ ist keine Zahl"}}},
        {"no chair",
         [this] { set("vers", n.listAssembly, "vers_leiter", ""); },
         {{RuleId::AssemblyChair, "", "", "Leiter der Versammlung"}}},
        {"no second sworn participant",
         [this] { set("vers", n.listAssembly, "vers_teiln_02", ""); },
         {{RuleId::SwornParticipants, "", "", "Teilnehmer 2"}}},
        {"seats missing",
         [this] { set("wahlart", n.listTypeKey, "sitze", ""); },
         {{RuleId::Seats, "", "", "Zahl der Sitze fehlt"}}},
        // two areas: seats ÷ areas, rounded up, + 3
        {"2 seats ÷ 2 areas: 4 candidates allowed",
         [this] {
             set("wahlart", n.listTypeKey, "sitze", "2");
             // 2 seats over 2 areas allow ⌈2 ÷ 2⌉ + 3 = 4; three fixture candidates plus one make
             // 4, so no finding.
             addToArea1(1);
         },
         {}},
        {"2 seats ÷ 2 areas: 5 candidates too many",
         [this] {
             set("wahlart", n.listTypeKey, "sitze", "2");
             // Three plus two make 5 against the limit of 4, so area 1 gets a ListSize finding.
             addToArea1(2);
         },
         {{RuleId::ListSize, "1", "", "5 Bewerber, zulässig sind höchstens 4"}}},
        {"3 seats ÷ 2 areas rounds up: 5 candidates allowed",
         [this] {
             set("wahlart", n.listTypeKey, "sitze", "3");
             // ⌈3 ÷ 2⌉ = 2, plus 3 gives 5; three plus two make 5, still allowed.
             addToArea1(2);
         },
         {}},
        {"3 seats ÷ 2 areas rounds up: 6 candidates too many",
         [this] {
             set("wahlart", n.listTypeKey, "sitze", "3");
             // Three plus three make 6 against 5, one too many.
             addToArea1(3);
         },
         {{RuleId::ListSize, "1", "", "6 Bewerber, zulässig sind höchstens 5"}}},
        {"the largest number of seats does not overflow the most candidates",
         [this] { set("wahlart", n.listTypeKey, "sitze", "2147483647"); },
         {}},
        {"one area: seats + 5",
         [this] {
             // With area 2 gone only one area remains, so the limit is 1 + 5 = 6, while three plus
             // four make 7.
             remove("wahlbereich", n.area2);
             set("wahlart", n.listTypeKey, "sitze", "1");
             addToArea1(4);
         },
         {{RuleId::ListSize, "1", "", "7 Bewerber, zulässig sind höchstens 6 (1 Sitze und fünf)"}}},
        // the territory divided into three areas, the nomination recorded in one: ⌈20 ÷ 3⌉ + 3
        {"20 seats, 3 areas in the territory, 1 recorded: 10 candidates allowed",
         [this] {
             // ⌈20 ÷ 3⌉ + 3 = 7 + 3 = 10 and three plus seven make 10, so the list size passes;
             // only the mismatch of one recorded area against three in the territory is found.
             remove("wahlbereich", n.area2);
             set("wahlart", n.listTypeKey, "sitze", "20");
             set("wahlart", n.listTypeKey, "zahl_wahlber", "3");
             addToArea1(7);
         },
         {{RuleId::TerritoryAreas, "", "", "Wahlbereiche erfasst: 1, im Wahlgebiet: 3"}}},
        {"20 seats, 3 areas in the territory, 1 recorded: 11 candidates too many",
         [this] {
             // Three plus eight make 11 against 10; the ListSize finding comes before the
             // TerritoryAreas finding in the result.
             remove("wahlbereich", n.area2);
             set("wahlart", n.listTypeKey, "sitze", "20");
             set("wahlart", n.listTypeKey, "zahl_wahlber", "3");
             addToArea1(8);
         },
         {{RuleId::ListSize, "1", "",
           "11 Bewerber, zulässig sind höchstens 10 (20 Sitze geteilt durch 3 Wahlbereiche"},
          {RuleId::TerritoryAreas, "", "", "Wahlbereiche erfasst: 1, im Wahlgebiet: 3"}}},
        {"the territory one area, as recorded: seats + 5",
         [this] {
             // The territory states one area and one is recorded, so there is no TerritoryAreas
             // finding; 1 + 5 = 6 equals three plus three.
             remove("wahlbereich", n.area2);
             set("wahlart", n.listTypeKey, "sitze", "1");
             set("wahlart", n.listTypeKey, "zahl_wahlber", "1");
             addToArea1(3);
         },
         {}},
        {"no areas",
         [this] {
             // Both areas removed, leaving the list election with no area at all; only NoAreas is
             // expected, no per-area findings.
             remove("wahlbereich", n.area1);
             remove("wahlbereich", n.area2);
         },
         {{RuleId::NoAreas, "", "", ""}}},
        {"area without name",
         [this] { set("wahlbereich", n.area2, "wahlber_bez", ""); },
         {{RuleId::AreaName, "2", "", ""}}},
        {"area without candidates",
         [this] {
             // Every candidate of area 2 removed; the area itself stays, so it is found empty.
             for (qint64 key : n.area2Candidates)
                 remove("bew", key);
         },
         {{RuleId::EmptyArea, "2", "", ""}}},
        {"position repeated",
         [this] { set("bew", n.area1Candidates[2], "bew_nr", "2"); },
         {{RuleId::PositionFault, "1", "2 Dubois, Amélie", "2 ist mehrfach vergeben"},
          {RuleId::PositionFault, "1", "2 Özdemir, Gül", "2 ist mehrfach vergeben"}}},
        {"position missing",
         [this] { set("bew", n.area1Candidates[2], "bew_nr", ""); },
         {{RuleId::PositionFault, "1", "Özdemir, Gül", "fehlt"}}},
        {"position no number",
         [this] { set("bew", n.area2Candidates[1], "bew_nr", "2a"); },
         {{RuleId::PositionFault, "2", "2a Cordes, Carla", "„2a“ ist keine Zahl"}}},
        {"positions with a gap",
         [this] { set("bew", n.area1Candidates[2], "bew_nr", "5"); },
         {{RuleId::PositionGap, "1", "", "Listenpositionen 3 bis 4"}}},
        {"occupation missing",
         [this] { set("bew", n.area2Candidates[0], "bew_beruf", ""); },
         {{RuleId::CandidateData, "2", "1 Weiß, Björn", "Es fehlt: Beruf."}}},
        {"gender and house number missing",
         [this] {
             set("bew", n.area2Candidates[0], "bew_geschl", "");
             set("bew", n.area2Candidates[0], "bew_hsnr", "");
         },
         {{RuleId::CandidateData, "2", "1 Weiß, Björn", "Es fehlt: Hausnummer, Geschlecht."}}},
        {"birth date no date",
         [this] { set("bew", n.area2Candidates[0], "bew_gebdat", "31.02.1970"); },
         {{RuleId::CandidateData, "2", "1 Weiß, Björn",
           "gültiges Geburtsdatum (TT.MM.JJJJ) statt „31.02.1970“"}}},
        {"18th birthday on the election day",
         [this] { set("bew", n.area2Candidates[0], "bew_gebdat", "13.09.2008"); },
         {}},
        {"18th birthday the day after",
         [this] { set("bew", n.area2Candidates[0], "bew_gebdat", "14.09.2008"); },
         {{RuleId::ListAge, "2", "1 Weiß, Björn", "17 Jahre"}}},
        {"direct: 23rd birthday on the election day",
         [this] { set("bew", n.mayor, "bew_gebdat", "13.09.2003"); },
         {}},
        {"direct: 22 years old",
         [this] { set("bew", n.mayor, "bew_gebdat", "14.09.2003"); },
         {{RuleId::DirectMinimumAge, "", "Schäfer, Hannelore", "22 Jahre"}}},
        {"direct: 66 years old", [this] { set("bew", n.mayor, "bew_gebdat", "14.09.1959"); }, {}},
        {"direct: 67 years old",
         [this] { set("bew", n.mayor, "bew_gebdat", "13.09.1959"); },
         {{RuleId::DirectMaximumAge, "", "Schäfer, Hannelore", "67 Jahre"}}},
        {"EU citizen without document number",
         [this] { set("bew", n.area1Candidates[1], "bew_pass_nr", ""); },
         {{RuleId::EuDocument, "1", "2 Dubois, Amélie", "Es fehlt: Ausweisnummer."}}},
        {"EU citizen without issuing authority",
         [this] { set("bew", n.area1Candidates[1], "bew_pass_beh_ausst", ""); },
         {{RuleId::EuDocument, "1", "2 Dubois, Amélie", "Es fehlt: ausstellende Behörde."}}},
        {"EU citizen without residence date",
         [this] { set("bew", n.area1Candidates[1], "bew_wohnsitz_dat", ""); },
         {{RuleId::EuResidence, "1", "2 Dubois, Amélie", ""}}},
        {"state outside the EU",
         [this] {
             set("bew", n.area1Candidates[1], "bew_staat_schl", "423");
             set("bew", n.area1Candidates[1], "bew_staat", "Kanada");
         },
         {{RuleId::Citizenship, "1", "2 Dubois, Amélie", "„Kanada“ (Schlüssel 423) ist kein Mitgliedstaat"}}},
        {"state missing",
         [this] { set("bew", n.area2Candidates[1], "bew_staat_schl", ""); },
         {{RuleId::Citizenship, "2", "2 Cordes, Carla", "fehlt"}}},
        {"one person in two areas",
         [this] {
             set("bew", n.area2Candidates[1], "bew_vorname", "anna ");
             set("bew", n.area2Candidates[1], "bew_nachname", "Albers");
         },
         {{RuleId::PersonTwice, "1", "1 Albers, Anna",
           "2-mal auf dem Wahlvorschlag: im Wahlbereich 1 auf Listenposition 1, im Wahlbereich 2 auf "
           "Listenposition 2."}}},
        {"same names, other birth date",
         [this] {
             set("bew", n.area2Candidates[1], "bew_vorname", "Anna");
             set("bew", n.area2Candidates[1], "bew_nachname", "Albers");
             set("bew", n.area2Candidates[1], "bew_gebdat", "02.02.1970");
         },
         {}},
        {"direct election without candidate",
         [this] { remove("bew", n.mayor); },
         {{RuleId::DirectCount, "", "", "0 Bewerber"}}},
        {"direct election with two candidates",
         [this] { appendRow(dm.t_bew, check_fixture::person(n.directType, "", "", "Otto", "Oltmanns")); },
         {{RuleId::DirectCount, "", "", "2 Bewerber"}}},
        {"the mayor's candidate also stands elsewhere the same day",
         [this] { addOtherDirectElection("13.09.2026"); },
         {{RuleId::PersonOnTwoDirectElections, "", "Schäfer, Hannelore", "„Landratswahl - Kreis“"}}},
        {"the mayor's candidate stands elsewhere two weeks later",
         [this] { addOtherDirectElection("27.09.26"); },
         {{RuleId::PersonOnDirectElectionsWithinYear, "", "Schäfer, Hannelore", "am 27.09.2026"}}},
        {"the mayor's candidate stands elsewhere years later",
         [this] { addOtherDirectElection("27.09.31"); },
         {}},
        {"area without trusted persons",
         [this] { remove("vtp", n.trusted2); },
         {{RuleId::TrustedPersons, "2", "",
           "Keine Vertrauenspersonen erfasst; ohne sie ist die Übergabe an die Wahlbehörde nicht möglich"}}},
        {"second trusted person without address",
         [this] { set("vtp", n.trusted1, "vt2_strasse", ""); },
         {{RuleId::TrustedPersons, "1", "", "2. Vertrauensperson: Anschrift fehlt"}}},
        {"direct election: first trusted person without name",
         [this] { set("vtp", n.trustedDirect, "vt1_nachname", ""); },
         {{RuleId::TrustedPersons, "", "", "1. Vertrauensperson: Name fehlt"}}},
        {"organisation without signature text",
         [this] { set("mandant", dm.t_mandant->key(), "unterschrift_text", ""); },
         {{RuleId::Organisation, "", "", "Unterschrift im Textformat"}}},
        {"party name missing",
         [this] { dm.tvw_stamm.exec("UPDATE stamm SET p_bez = ''"); },
         {{RuleId::PartyName, "", "", ""}}},
    };
    // Each case starts from refill, so the change of the case before does not leak into this one's
    // work-store rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refill();
        c.change();
        const CheckResult r = check();
        // ASSERT ends the whole test on a count mismatch, since the loop below indexes both lists;
        // the message shows every finding actually raised.
        ASSERT_EQ(r.findings.size(), c.expected.size()) << describeAll(r).join("\n").toStdString();
        // Findings are compared position by position, so the order in which the check returns them
        // is part of what is tested.
        for (int i = 0; i < c.expected.size(); ++i) {
            const Finding& f = r.findings[i];
            const Expect& e = c.expected[i];
            const Rule& expected = rule(e.rule);
            // Weight and title come from the rule table for the expected rule, so a changed weight
            // in the table fails here as well as a wrong rule.
            EXPECT_EQ(QString("%1 %2 [%3]").arg(weightText(f.weight), rule(f.rule).title, f.areaNr),
                      QString("%1 %2 [%3]").arg(weightText(expected.weight), expected.title, e.area))
                << describe(f).toStdString();
            EXPECT_EQ(f.personText(), e.person);
            // An empty detail is contained in any problem, so such cases check everything but the
            // text.
            EXPECT_TRUE(f.problem.contains(e.detail)) << f.problem.toStdString();
            // Every finding carries its rule's remedy text unchanged from the rule table.
            EXPECT_EQ(f.remedy, QString::fromUtf8(rule(e.rule).remedy));
        }
    }
}

// The rules whose weight decides whether a nomination passes, at the law's boundaries: the weight
// is written out here, so a rule softened in the table fails.
TEST_F(CheckTest, TheEligibilityBoundariesWeighAsTheLawSays) {
    // Expected holds the start of the only finding, as "weight title: problem"; an empty string
    // means the case must raise nothing.
    struct Case {
        const char* name;
        std::function<void()> change;
        QString expected; // "Fehler Höchstalter (Direktwahl): detail", empty for no finding
    };
    // Each date sits on or just past a legal boundary, so a day's shift in the age, residence or
    // distance arithmetic fails one side.
    const QList<Case> cases = {
        {"direct: 67th birthday the day after the election",
         [this] { set("bew", n.mayor, "bew_gebdat", "14.09.1959"); }, ""},
        {"direct: 67th birthday on the election day",
         [this] { set("bew", n.mayor, "bew_gebdat", "13.09.1959"); },
         "Fehler Höchstalter (Direktwahl): Am Wahltag 67 Jahre alt"},
        {"direct: 80 years old", [this] { set("bew", n.mayor, "bew_gebdat", "01.01.1946"); },
         "Fehler Höchstalter (Direktwahl): Am Wahltag 80 Jahre alt"},
        {"list: 80 years old", [this] { set("bew", n.area1Candidates[0], "bew_gebdat", "01.01.1946"); }, ""},
        // Amélie Dubois, a French citizen on the list; the election on 13.09.2026
        {"EU citizen moved in six months before, the day counted",
         [this] { set("bew", n.area1Candidates[1], "bew_wohnsitz_dat", "13.03.2026"); }, ""},
        {"EU citizen moved in a day later",
         [this] { set("bew", n.area1Candidates[1], "bew_wohnsitz_dat", "14.03.2026"); },
         "Fehler Sechs Monate Wohnsitz (Vertretung): Wohnsitz im Wahlgebiet seit 14.03.2026 – wählbar ist "
         "nur, wer spätestens am 13.03.2026 zugezogen ist."},
        {"EU citizen moved in seven weeks before",
         [this] { set("bew", n.area1Candidates[1], "bew_wohnsitz_dat", "26.07.2026"); },
         "Fehler Sechs Monate Wohnsitz (Vertretung): Wohnsitz im Wahlgebiet seit 26.07.2026"},
        {"EU citizen's residence date with two digits of the year",
         [this] { set("bew", n.area1Candidates[1], "bew_wohnsitz_dat", "01.01.15"); },
         "Hinweis Wohnsitz der Unionsbürger: Wohnsitz im Wahlgebiet seit: „01.01.15“ ist kein Datum"},
        {"direct election: an EU citizen moved in seven weeks before",
         [this] {
             // The mayor gets the EU citizen's state and identity document fields, copied from
             // Amélie Dubois' row, and then a residence of seven weeks; no finding is expected
             // because the six-month rule is one for the list ("Vertretung").
             for (const char* field : {"bew_staat_schl", "bew_staat", "bew_pass_art", "bew_pass_nr",
                                       "bew_pass_dat_ausst", "bew_pass_beh_ausst"})
                 set("bew", n.mayor, field,
                     rows(QString("SELECT %1 FROM bew WHERE %2 = ?").arg(field, keyOf("bew")),
                          {n.area1Candidates[1]})
                         .value(0));
             set("bew", n.mayor, "bew_wohnsitz_dat", "26.07.2026");
         },
         ""},
        {"no minute-taker", [this] { set("vers", n.listAssembly, "vers_schriftfuehrer", ""); },
         "Hinweis Schriftführung: Schriftführer(in) fehlt."},
        {"no first sworn participant", [this] { set("vers", n.listAssembly, "vers_teiln_01", ""); },
         "Fehler Teilnehmende für die Versicherung an Eides statt: Teilnehmer 1 fehlt."},
        {"direct elections a day less than a year apart", [this] { addOtherDirectElection("14.09.2025"); },
         "Hinweis Direktwahlen im Abstand unter einem Jahr: Dieselbe Person bewirbt sich auch für "
         "„Landratswahl - Kreis“ am 14.09.2025"},
        {"direct elections a year later, less a day", [this] { addOtherDirectElection("12.09.27"); },
         "Hinweis Direktwahlen im Abstand unter einem Jahr"},
        {"direct elections exactly a year apart", [this] { addOtherDirectElection("13.09.2025"); }, ""},
        {"direct elections on the same day", [this] { addOtherDirectElection("13.09.2026"); },
         "Fehler Keine Bewerbung für mehrere Direktwahlen"},
    };
    // Same loop as above: refill, one change, check at kSpring.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refill();
        c.change();
        const CheckResult r = check();
        QStringList found;
        for (const Finding& f : r.findings)
            found << QString("%1 %2: %3").arg(weightText(f.weight), rule(f.rule).title, f.problem);
        // A case with no expected finding must leave the result empty, with nothing else to
        // compare.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(found, QStringList{});
            continue;
        }
        // At most one finding per case, so the weight of that one finding alone decides the error
        // count below.
        ASSERT_EQ(found.size(), 1) << found.join("\n").toStdString();
        EXPECT_TRUE(found[0].startsWith(c.expected)) << found[0].toStdString();
        // errors counts only findings of weight Fehler, so a Hinweis leaves it at 0.
        EXPECT_EQ(r.errors, c.expected.startsWith("Fehler") ? 1 : 0);
    }
}

// Copies of one person give one finding at the first copy, however many there are, so a heap of
// copies neither floods the list nor takes time by the square of their number.
TEST_F(CheckTest, CopiesOfOnePersonAreOneFindingNamingHowManyAndWhere) {
    // copiesInArea1 counts Anna Albers in area 1 including the fixture's own first candidate; one
    // more copy leads area 2.
    struct Case {
        int copiesInArea1;
        QString detail, end;
    } cases[] = {
        {2,
         "3-mal auf dem Wahlvorschlag: im Wahlbereich 1 auf Listenposition 1, im Wahlbereich 1 auf "
         "Listenposition 4, im Wahlbereich 2 auf Listenposition 1.",
         "Listenposition 1."},
        // Only the first ten places are named.
        {12,
         "13-mal auf dem Wahlvorschlag: im Wahlbereich 1 auf Listenposition 1, im Wahlbereich 1 auf "
         "Listenposition 4, ",
         "im Wahlbereich 1 auf Listenposition 12, 3 weitere."},
    };
    // 2 copies: positions 1 and 4 in area 1, plus area 2 position 1, make 3. 12 copies: positions
    // 1 and 4 to 14 in area 1 plus area 2 make 13; ten are named (1, 4 … 12) and 13, 14 and area 2
    // make "3 weitere".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copiesInArea1);
        // The seats are set to 100 just after, so the extra candidates raise no ListSize finding
        // and only PersonTwice matters.
        refill();
        set("wahlart", n.listTypeKey, "sitze", "100");
        // Anna Albers is the first of area 1; her copies follow there and lead area 2.
        for (int i = 1; i < c.copiesInArea1; ++i)
            appendRow(dm.t_bew,
                      check_fixture::person(n.listType, "1", QString::number(3 + i), "Anna", "Albers"));
        set("bew", n.area2Candidates[0], "bew_vorname", "Anna");
        set("bew", n.area2Candidates[0], "bew_nachname", "ALBERS");
        // Only the PersonTwice findings are kept; other rules may fire on the copies.
        QList<Finding> same;
        for (const Finding& f : check().findings)
            if (f.rule == RuleId::PersonTwice)
                same << f;
        // check() runs again only to build the failure message.
        ASSERT_EQ(same.size(), 1) << describeAll(check()).join("\n").toStdString();
        // The one finding sits at the first copy: area 1, position 1, whichever copy came later.
        EXPECT_EQ(same[0].areaNr, "1");
        // The names compare without regard to case: "ALBERS" in area 2 still counts as the same
        // person.
        EXPECT_EQ(same[0].personText(), "1 Albers, Anna");
        EXPECT_TRUE(same[0].problem.contains(c.detail)) << same[0].problem.toStdString();
        EXPECT_TRUE(same[0].problem.endsWith(c.end)) << same[0].problem.toStdString();
    }
}

// The election 13.09.2026 puts the deadline at 20.07.2026, 18:00.
TEST_F(CheckTest, TheDeadlineIsSixPmLocalTimeOnThe55thDayBeforeTheElection) {
    fill();
    struct Case {
        QDateTime now;
        QString text;
        bool past;
    } cases[] = {
        {QDateTime(QDate(2026, 6, 13), QTime(12, 0)), "Einreichung bis 20.07.2026, 18:00 Uhr — noch 37 Tage",
         false},
        {QDateTime(QDate(2026, 7, 19), QTime(23, 0)), "Einreichung bis 20.07.2026, 18:00 Uhr — noch 1 Tag",
         false},
        {QDateTime(QDate(2026, 7, 20), QTime(17, 59)), "Einreichung bis 20.07.2026, 18:00 Uhr — heute",
         false},
        {QDateTime(QDate(2026, 7, 20), QTime(18, 1)),
         "Einreichung bis 20.07.2026, 18:00 Uhr — Frist abgelaufen", true},
    };
    // 13.06 at noon is 37 days before 20.07; 19.07 at 23:00 is one day before; 17:59 on the day
    // reads "heute", and 18:01 has passed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        const CheckResult r = check(c.now);
        EXPECT_EQ(deadlineText(r.deadlines[0], c.now), c.text);
        // Once past, the Deadline finding is expected first in the list; before that no finding is
        // expected there.
        const bool found = !r.findings.isEmpty() && r.findings[0].rule == RuleId::Deadline;
        EXPECT_EQ(found, c.past) << describeAll(r).join("\n").toStdString();
        if (found) {
            EXPECT_EQ(r.findings[0].problem,
                      "Die Einreichungsfrist ist am 20.07.2026 um 18:00 Uhr abgelaufen.");
        }
    }
}

// A two-digit year reads as 20xx and blanks around the date are trimmed; an empty string, a
// missing year, an impossible day, the ISO form and a three-digit year are all invalid.
TEST(CheckDates, DatesAndAgesAreReadAsTheLawCountsThem) {
    EXPECT_EQ(parseDate("13.09.26"), QDate(2026, 9, 13));
    EXPECT_EQ(parseDate(" 3.9.2026 "), QDate(2026, 9, 3));
    for (const char* bad : {"", "13.09.", "31.02.2026", "2026-09-13", "13.09.126"})
        EXPECT_FALSE(parseDate(bad).isValid()) << bad;
    // born on 29 February: a year older on 1 March in a common year
    EXPECT_EQ(ageOn(QDate(2008, 2, 29), QDate(2026, 2, 28)), 17);
    // Born 29.02.2008: on 28.02.2026 still 17, on 01.03.2026 18.
    EXPECT_EQ(ageOn(QDate(2008, 2, 29), QDate(2026, 3, 1)), 18);
    // A birthday falling on the reference day counts as reached, which is why an 18th birthday on
    // the election day passes above.
    EXPECT_EQ(ageOn(QDate(2008, 9, 13), QDate(2026, 9, 13)), 18);
    EXPECT_EQ(ageOn(QDate(2008, 9, 14), QDate(2026, 9, 13)), 17);
}

// Three broken fields: two Fehler (list candidate, direct candidate) and one Hinweis (trusted
// person of area 2).
TEST_F(CheckTest, FehlerComeFirstAndAllTypesOfTheOrganisationAreChecked) {
    fill();
    set("vtp", n.trusted2, "vt1_ort", "");              // Hinweis, area 2
    set("bew", n.area1Candidates[0], "bew_gebort", ""); // Fehler, area 1
    set("bew", n.mayor, "bew_beruf", "");               // Fehler, direct election
    // Without "all", only the list election type is checked; with "all", both of the
    // organisation's types.
    EXPECT_EQ(typesToCheck(dm, false), QStringList{n.listType});
    const QStringList all = typesToCheck(dm, true);
    EXPECT_EQ(all.size(), 2);
    const CheckResult r = checkNominations(dm, all, kSpring);
    ASSERT_EQ(r.findings.size(), 3) << describeAll(r).join("\n").toStdString();
    // The Hinweis comes last, after both Fehler.
    EXPECT_EQ(r.findings[2].rule, RuleId::TrustedPersons);
    // The order between the two Fehler is not tested, so they are compared as a set of persons.
    EXPECT_EQ(QSet<QString>({r.findings[0].person, r.findings[1].person}),
              QSet<QString>({"Albers, Anna", "Schäfer, Hannelore"}));
    EXPECT_EQ(summaryText(r), "2 Fehler, 1 Hinweis");
}

// The help's table of the rules is the rule table itself: a rule changed, added or dropped
// without the help fails here, and the message holds the table to put into the topic.
TEST_F(CheckTest, TheHelpListsEveryRuleAsTheRuleTableHasIt) {
    // The rules table is cut from help topic 1037, starting at the first table after its heading.
    const QString help = helpTopicHtml(1037);
    const qsizetype heading = help.indexOf("<h2>Die Regeln</h2>");
    ASSERT_GE(heading, 0);
    const qsizetype start = help.indexOf("<table>", heading);
    const qsizetype end = help.indexOf("</table>", start);
    ASSERT_TRUE(start >= 0 && end > start);
    // end + 8 keeps the closing "</table>", eight characters, so the cut equals checkRulesHtml's
    // whole table.
    const QString table = help.mid(start, end + 8 - start);
    EXPECT_TRUE(table == checkRulesHtml()) << "resources/help/1037.html should hold:\n"
                                           << checkRulesHtml().toStdString();
    // Topic 0 must link to the rules topic, so it is reachable from the help's start.
    EXPECT_TRUE(helpTopicHtml(0).contains("1037.html"));
}

// ---------------------------------------------------------------- the window

class CheckWindowTest : public CheckTest {
protected:
    // The window checks against the real clock, so the election is put 100 days ahead; 55 days
    // before it leaves "noch 45 Tage" below.
    void SetUp() override {
        CheckTest::SetUp();
        // the window checks against the clock: the election lies ahead
        fill(QDate::currentDate().addDays(100));
    }

    // The findings list is found by its object name.
    QTreeWidget* findings(QWidget* w) { return w->findChild<QTreeWidget*>("Befunde"); }

    // Selects the row first and then clicks at its centre, so the double click lands on that row.
    void doubleClickRow(QTreeWidget* tree, int row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        // ASSERT here leaves only this helper, not the calling test.
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        const QRect rect = tree->visualItemRect(item);
        // the second click of a double click lands on the row the first one pressed
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// Two breaks: an occupation missing in area 2 (Fehler) and a trusted person's place in area 1
// (Hinweis).
TEST_F(CheckWindowTest, ShowsTheFindingsAndOpensTheCandidateOnTheRecordToPutRight) {
    set("bew", n.area2Candidates[1], "bew_beruf", "");
    set("vtp", n.trusted1, "vt2_ort", "");
    TF_PRUEFUNG_WVS w(services);
    showActive(&w);
    EXPECT_EQ(label(&w, "Label_Wahlart"), "Ratswahl - Stadt Lüneburg");
    // 100 days to the election less the 55-day deadline leaves 45 days.
    EXPECT_TRUE(label(&w, "Label_Frist").endsWith("— noch 45 Tage"))
        << label(&w, "Label_Frist").toStdString();
    EXPECT_EQ(label(&w, "Label_Ergebnis"), "1 Fehler, 1 Hinweis");
    // a screen reader announces the values with their captions
    EXPECT_EQ(w.findChild<QLabel*>("Label_Ergebnis")->accessibleName(), "Ergebnis: 1 Fehler, 1 Hinweis");
    EXPECT_EQ(w.findChild<QLabel*>("Label_Frist")->accessibleName(),
              "Einreichungsfrist: " + label(&w, "Label_Frist"));
    EXPECT_TRUE(w.findChild<QLabel*>("Label_Befund")
                    ->accessibleName()
                    .startsWith("Gewählter Befund: Fehler: Es fehlt: Beruf.\nAbhilfe: "));
    QTreeWidget* tree = findings(&w);
    // The Fehler row comes first, then the Hinweis.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QStringList row;
    for (int c = 0; c < tree->columnCount(); ++c)
        row << tree->topLevelItem(0)->text(c);
    EXPECT_EQ(row, QStringList({"Fehler", "Ratswahl - Stadt Lüneburg", "2 Süd", "2 Cordes, Carla",
                                "Es fehlt: Beruf.", QString::fromUtf8(rule(RuleId::CandidateData).remedy)}));
    EXPECT_TRUE(label(&w, "Label_Befund")
                    .endsWith("\nGrundlage: Pflichtangaben der Bewerber (§ 21 Abs. 6 NKWG)\nWahlart: "
                              "Ratswahl - Stadt Lüneburg"))
        << label(&w, "Label_Befund").toStdString();

    // The candidate window opens on the area and the candidate of the finding; the
    // candidate put right, the list is checked again.
    QString seen;
    // The candidate window is registered with the host, so the double click opens it through the
    // host instead of a real dialog flow.
    host.add<TF_BEW_KW_01>("TF_BEW_KW_01", services);
    // While the window is open, the callback records the current area number, candidate key and
    // tab, then puts the occupation right as a user would.
    host.uses["TF_BEW_KW_01"] = [&](QDialog* window) {
        auto* tabs = window->findChild<QTabWidget*>("PageControl1");
        seen = dm.t_wahlbereich->text("wahlber_nr") + "|" + QString::number(dm.t_bew->key()) + "|" +
               tabs->tabText(tabs->currentIndex());
        set("bew", n.area2Candidates[1], "bew_beruf", "Tischlerin");
    };
    // Double-clicking the Fehler row opens the candidate window on that finding's record.
    doubleClickRow(tree, 0);
    EXPECT_EQ(host.opened, QStringList{"TF_BEW_KW_01"});
    EXPECT_EQ(seen, "2|" + QString::number(n.area2Candidates[1]) + "|Angaben zur Person");
    // After the window closes the list is checked again: the Fehler is gone, the Hinweis stays.
    EXPECT_EQ(label(&w, "Label_Ergebnis"), "Keine Fehler, 1 Hinweis");
    // The current election type is back on the list election after the candidate window.
    EXPECT_EQ(dm.t_wahlart->key(), n.listTypeKey);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('|').toStdString();

    // The trusted persons of the area, the way the election-type window hands it over.
    host.uses["TF_WVS_VTP_KW"] = [&](QDialog*) { seen = modeName(host.request) + "|" + dm.ctx_wb_pos; };
    // A plain dialog stands in for the trusted-persons window, so only the handover is tested.
    host.factories["TF_WVS_VTP_KW"] = [](QWidget* owner) { return new QDialog(owner); };
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    // Return on the selected row opens its record like a double click.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(seen, "area|" + QString::number(n.area1));
}

// A missing birthplace of the mayor is a Fehler on the direct election, which is not shown at
// first.
TEST_F(CheckWindowTest, AllElectionTypesAndThePrintedList) {
    set("bew", n.mayor, "bew_gebort", "");
    TF_PRUEFUNG_WVS w(services);
    showActive(&w);
    EXPECT_EQ(label(&w, "Label_Ergebnis"), "Keine Fehler, keine Hinweise");
    // the direct election not shown has an error: the window says so
    auto* others = w.findChild<QLabel*>("Label_Weitere");
    // Label_Weitere names the unshown types that have errors.
    EXPECT_TRUE(others->isVisible());
    EXPECT_TRUE(label(&w, "Label_Weitere").contains("haben Fehler: Bürgermeisterwahl - Stadt Lüneburg."))
        << label(&w, "Label_Weitere").toStdString();
    // With all types shown, the note is hidden, the Fehler counts and the election-type column
    // appears.
    w.findChild<QCheckBox*>("cb_alle")->click();
    EXPECT_FALSE(others->isVisible());
    EXPECT_EQ(label(&w, "Label_Ergebnis"), "1 Fehler, keine Hinweise");
    EXPECT_FALSE(findings(&w)->isColumnHidden(1));
    // One deadline line per shown type.
    EXPECT_EQ(label(&w, "Label_Frist").count("Einreichung bis"), 2);

    QStringList printed;
    report::RenderedReport rendered;
    // The preview callback gets the template path and its data; the rows of q_pruefung are
    // recorded before the same data is rendered.
    w.setPreview([&](const QString& path, report::DataProvider& data) {
        printed << QFileInfo(path).fileName();
        auto rows = data.open("q_pruefung");
        while (rows->next())
            printed << rows->text("gewicht") + "|" + rows->text("bewerber") + "|" + rows->text("quelle");
        rendered = report::renderTemplate(path, data);
    });
    click(&w, "Drucken");
    // The printed list holds the one Fehler with its person and legal source.
    EXPECT_EQ(printed, QStringList({"rep_pruefung.xrpt", "Fehler|Schäfer, Hannelore|§ 21 Abs. 6 NKWG"}));

    // Two deadlines take two lines; the caption below moves down with them.
    ASSERT_GE(rendered.pageCount(), 1);
    // The caption "Ergebnis:" must start no higher than the lowest deadline line ends, allowing
    // 0.01 for rounding.
    double deadlinesEnd = 0, resultTop = -1;
    for (const report::PageItem& item : rendered.pages.at(0).items) {
        if (item.text.contains("Einreichung bis"))
            deadlinesEnd = std::max(deadlinesEnd, item.rect.bottom());
        if (item.text == "Ergebnis:")
            resultTop = item.rect.top();
    }
    EXPECT_GE(resultTop, deadlinesEnd - 0.01);
}

} // namespace
