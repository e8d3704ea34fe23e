// The carry-over of a changed candidate's data to the same person's other candidacies.
#include "candidate_fixture.h"

#include "core/dm_lt.h"
#include "nominations/candidates.h"

using namespace tv;
using namespace tv::test;

namespace {

// Written out here, not taken from the code: every field a change carries over ...
const QStringList kCarried{
    "bew_anrede",        "bew_anrede_02",     "bew_geschl",      "bew_titel",          "bew_auswahl",
    "bew_vorname",       "bew_nachname",      "bew_name_zusatz", "bew_strasse",        "bew_hsnr",
    "bew_hsnr_zusatz",   "bew_plz",           "bew_ort",         "bew_gebdat",         "bew_geb_tag_monat",
    "bew_geb_jahr",      "bew_gebort",        "bew_beruf",       "bew_staat",          "bew_staat_schl",
    "bew_staat_angeh",   "bew_partei_mitgl",  "bew_tel_d",       "bew_tel_p",          "bew_fax",
    "bew_mail",          "bew_pass_art",      "bew_pass_nr",     "bew_pass_dat_ausst", "bew_pass_beh_ausst",
    "bew_pass_dat_verl", "bew_pass_beh_verl", "bew_wohnsitz_dat"};
// ... and every field that belongs to the candidacy, not to the person.
const QStringList kKept{"wa_nr", "wk_nr",  "bew_wk_nr",  "wk_bez",
                        "md_nr", "bew_nr", "bew_partei", "bew_partei_kurz"};

class CarryOverTest : public CandidatesTest {
protected:
    // Changes the candidate with this key as the window's "Ändern" and "Speichern" do.
    void change(qint64 key, const QMap<QString, QString>& values) {
        dm.t_bew->setFilter(Filter());
        ASSERT_TRUE(dm.t_bew->gotoKey(key));
        const QStringList before = identityOf(dm.t_bew);
        dm.t_bew->edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            dm.t_bew->setText(it.key(), it.value());
        saveCandidate(dm, before);
    }

    QStringList fields(qint64 key, const QStringList& names) {
        return rows(QString("SELECT %1 FROM bew WHERE nr = ?").arg(names.join(", ")), {key})
            .value(0)
            .split('|');
    }
};

TEST_F(CarryOverTest, EveryPersonalFieldReachesTheOtherCandidacyAndNoCandidacyFieldDoes) {
    ASSERT_EQ(kCarried.size(), 33);
    const QString list = addType("Rat");
    const QString direct = addType("Bürgermeister", "N");
    const qint64 council = addPerson(list, "1", "4");
    const qint64 mayor = addPerson(direct, "");
    dm.tvw_work.exec("UPDATE bew SET md_nr = 'M', wk_bez = 'B', bew_partei = 'P' WHERE nr = ?", {mayor});
    const QStringList keptBefore = fields(mayor, kKept);

    QMap<QString, QString> changed;
    QStringList expected;
    for (const QString& f : kCarried) {
        changed[f] = f + "-neu"; // a distinct value in every field
        expected << f + "-neu";
    }
    for (const QString& f : kKept)
        changed[f] = f + "-anders";
    change(council, changed);

    EXPECT_EQ(fields(mayor, kCarried), expected);
    EXPECT_EQ(fields(mayor, kKept), keptBefore);
}

// Only the same person is reached: a record whose surname, first name and birth date were
// all empty (one started with only a list position) identifies nobody.
TEST_F(CarryOverTest, ARecordWithoutNameAndBirthDateReachesNobody) {
    struct Case {
        const char* field; // the one identifying value both records hold; none for ""
        bool carried;
    } cases[] = {
        {"", false},           {"bew_strasse", false}, {"bew_nachname", true},
        {"bew_vorname", true}, {"bew_gebdat", true},
    };
    const QString list = addType("Rat");
    const QString other = addType("Kreistag");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        dm.tvw_work.exec("DELETE FROM bew");
        QStringList names{"wa_nr", "wk_nr", "bew_nr"};
        QVariantList first{list, "1", "1"}, second{other, "2", "5"};
        if (*c.field) {
            names << c.field;
            first << "Wert";
            second << "Wert";
        }
        const qint64 changedKey = insert("bew", names, first);
        const qint64 stranger = insert("bew", names, second);
        change(changedKey, {{"bew_nachname", "Neu"}, {"bew_tel_p", "0511 9"}});
        EXPECT_EQ(fields(changedKey, {"bew_tel_p"}), QStringList{"0511 9"});
        EXPECT_EQ(fields(stranger, {"bew_tel_p"}), QStringList{c.carried ? "0511 9" : ""});
        EXPECT_EQ(fields(stranger, {"wa_nr", "wk_nr", "bew_nr"}), (QStringList{other, "2", "5"}));
    }
}

} // namespace
