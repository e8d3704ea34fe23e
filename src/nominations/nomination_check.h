#pragma once

// The check of the nominations against the election law before they are handed in. Every
// rule is one row of checkRules(): what it requires, its weight, its legal source, the text
// of a finding and how to put it right. The check window, the election-type window's status
// area, the printed list and tessavon-cli all run checkNominations().

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tv {

class DmLt;

namespace report {
class MemoryDataProvider;
}

// "Fehler": the election committee would reject the nomination; "Hinweis": to be checked.
enum class Weight { Error, Hint };
QString weightText(Weight weight); // "Fehler", "Hinweis"

// The window in which a finding is put right.
enum class FixIn { Organisation, Party, ElectionType, Areas, Area, Assembly, TrustedPersons, Candidate };

enum class RuleId {
    Deadline,
    ElectionDay,
    Territory,
    NoAreas,
    AreaName,
    Organisation,
    PartyName,
    Assembly,
    AssemblyDate,
    AssemblyAfterDeadline,
    AssemblyTooEarly,
    Participants,
    AssemblyChair,
    MinuteTaker,
    SwornParticipants,
    Seats,
    TerritoryAreas,
    ListSize,
    EmptyArea,
    PositionFault,
    PositionGap,
    DirectCount,
    CandidateData,
    ListAge,
    DirectMinimumAge,
    DirectMaximumAge,
    Citizenship,
    EuDocument,
    EuResidence,
    EuResidencePeriod,
    PersonTwice,
    PersonOnTwoDirectElections,
    PersonOnDirectElectionsWithinYear,
    TrustedPersons,
};

struct Rule {
    RuleId id;
    Weight weight;
    const char* title;       // the rule's name
    const char* source;      // where the law says so
    const char* requirement; // what the rule asks for, as the help lists it
    const char* text;        // the finding; %1, %2 … are its details
    const char* remedy;      // how to put it right
    FixIn fixIn;
};

const QList<Rule>& checkRules();
const Rule& rule(RuleId id);
// The rules as the help's table: per rule its title, weight, what it requires and its source,
// in the table's order. The help topic of the check holds exactly this table.
QString checkRulesHtml();

struct Finding {
    RuleId rule = RuleId::Deadline;
    Weight weight = Weight::Error;
    FixIn fixIn = FixIn::ElectionType;
    QString typeNr; // wahlart.nr; empty for the organisation's and the party's data
    QString typeName;
    QString areaNr; // wahlber_nr; empty outside a list election's area
    QString areaName;
    qint64 areaKey = -1;
    qint64 candidateKey = -1;
    QString position; // bew_nr
    QString person;   // "Nachname, Vorname"
    QString problem;
    QString remedy;

    QString areaText() const;   // "1 Altstadt"
    QString personText() const; // "3 Özdemir, Gül"
};

// The submission deadline of an election type; end is invalid while the election day is
// not a date.
struct Deadline {
    QString typeNr;
    QString typeName;
    QDateTime end;
};

struct CheckResult {
    QList<Deadline> deadlines; // one per election type checked, in their order
    QList<Finding> findings;   // "Fehler" first, then by election type, area and position
    int errors = 0;
    int hints = 0;
};

// A date typed as TT.MM.JJ or TT.MM.JJJJ (two-digit years are 20JJ); invalid otherwise.
QDate parseDate(const QString& text);
// Completed years on day. One born on 29 February is a year older on 1 March in common years.
int ageOn(const QDate& birth, const QDate& day);
// 18:00 local time on the 55th day before the election day.
QDateTime submissionDeadline(const QDate& electionDay);
// "Einreichung bis 20.07.2026, 18:00 Uhr — noch 37 Tage", "… — abgelaufen", or that the
// election day is missing.
QString deadlineText(const Deadline& deadline, const QDateTime& now);
// Whether the deadline has passed at now (an unknown deadline has not).
bool deadlinePassed(const Deadline& deadline, const QDateTime& now);
// "2 Fehler, 1 Hinweis"; "Keine Fehler, keine Hinweise".
QString summaryText(const CheckResult& result);

// The current election type of t_wahlart, or with all every election type of the active
// organisation (t_mandant's current row), in the table's order; empty when there is none.
QStringList typesToCheck(DmLt& dm, bool all);

// Checks the nominations of the election types against every rule. Reads each table once
// through statements of its own: no shared cursor moves, no filter changes.
CheckResult checkNominations(DmLt& dm, const QStringList& typeNrs, const QDateTime& now);

// A finding as one line: weight, election type, area, person, problem, remedy, by tabs.
QString findingLine(const Finding& finding);

// The printed list: the dataset q_pruefung_kopf (one row: organisation, wahlart, frist,
// ergebnis, stand) and q_pruefung (a row per finding: gewicht, wahlart, wahlbereich, bewerber,
// befund, abhilfe, regel, quelle).
std::unique_ptr<report::MemoryDataProvider> checkReportData(DmLt& dm, const CheckResult& result,
                                                            const QDateTime& now);
// The template of the printed list in the standard report directory; delivered there first
// when an older installation lacks it.
QString checkReportPath(DmLt& dm);

} // namespace tv
