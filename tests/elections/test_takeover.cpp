/*
 * Tests the takeover chooser TF_AUSWAHL_WA, which copies an election type, an assembly or the
 * trusted persons of a direct election from another election type into the current one. The
 * chooser moves the shared t_wahlart cursor as entries are chosen and must leave it on the target.
 * Each field of a source is filled with its own name, and the copies are compared with the source
 * field by field through SQL. A Target window counts the callbacks the chooser makes after a copy.
 */
#include "fixture.h"

#include "elections/U_AUSWAHL_WA.h"
#include "elections/U_Stamm_Wahlart.h"
#include "elections/takeover.h"
#include "ui/takeover_target.h"

using namespace tv;
using namespace tv::test;

namespace {

// What each takeover copies, written out here rather than taken from the lists under test,
// so a field dropped from a list is noticed.
const QStringList kElectionTypeFields{"wahlart_bez",
                                      "wahlart_ausw",
                                      "amt",
                                      "wahlbereich",
                                      "wahljahr",
                                      "wahldatum",
                                      "wahldatum_dat",
                                      "stichwahldatum",
                                      "stichwahldatum_dat",
                                      "beh_bez_01",
                                      "beh_bez_02",
                                      "beh_bez_03",
                                      "beh_plz",
                                      "beh_ort",
                                      "beh_landkreis",
                                      "beh_wahlleitung",
                                      "beh_sachbearbeiter",
                                      "beh_tel",
                                      "beh_fax",
                                      "beh_mail"};
const QStringList kAssemblyFields{
    "vers_datum",     "vers_uhrzeit",    "vers_anschr_bez", "vers_anschr_str",     "vers_anschr_ort",
    "vers_einl_form", "vers_zahl_teiln", "vers_leiter",     "vers_schriftfuehrer", "vers_teiln_01",
    "vers_teiln_02",  "vers_art",        "vers_mitglieder"};
const QStringList kTrustedPersonsFields{"vt1_anrede",  "vt1_anrede_02",   "vt1_geschl",      "vt1_titel",
                                        "vt1_vorname", "vt1_nachname",    "vt1_name_zusatz", "vt1_strasse",
                                        "vt1_hsnr",    "vt1_hsnr_zusatz", "vt1_plz",         "vt1_ort",
                                        "vt1_tel",     "vt1_fax",         "vt1_mail",        "vt1_mobil",
                                        "vt2_anrede",  "vt2_anrede_02",   "vt2_geschl",      "vt2_titel",
                                        "vt2_vorname", "vt2_nachname",    "vt2_name_zusatz", "vt2_strasse",
                                        "vt2_hsnr",    "vt2_hsnr_zusatz", "vt2_plz",         "vt2_ort",
                                        "vt2_tel",     "vt2_fax",         "vt2_mail",        "vt2_mobil"};

// The window that started the takeover, noting what the chooser told it.
class Target : public QDialog, public TakeoverTarget {
public:
    // The record cases expect this count to be 1 after a copy and 0 after a refusal or a cancel.
    int records = 0;
    int entries = 0;
    void showTakenOverRecord() override { ++records; }
    void showTakenOverEntry() override { ++entries; }
};

class TakeoverTest : public ElectionsTest {
protected:
    // Fills every given field of the current entry with its own name, so a copy shows
    // which fields it carried.
    static void fillAll(Table* t, const QStringList& fields) {
        for (const QString& f : fields)
            t->setText(f, f);
    }

    QString fieldsOf(const QString& table, const QStringList& fields, const QString& where,
                     const QVariantList& binds) {
        // The columns of a row are joined by "|" and the rows by "#".
        return rows(QString("SELECT %1 FROM %2 WHERE %3").arg(fields.join(", "), table, where), binds)
            .join('#');
    }

    // A takeover's request as the target windows make it, with the current election type as
    // target.
    TakeoverRequest takeover(WindowMode what) {
        // The target is the current election type, so a preceding addType or gotoKey decides it.
        return {.what = what, .typeNr = dm.t_wahlart->text("nr"), .typeKey = dm.t_wahlart->key()};
    }
};

TEST_F(TakeoverTest, AnElectionTypeIsCopiedIntoANewEntryThatOnlySavingKeeps) {
    dm.t_wahlart->append();
    fillAll(dm.t_wahlart, kElectionTypeFields);
    dm.t_wahlart->setText("md_nr", md);
    // wahlbereich, wahlgeb_bez and wahlart_ausw overwrite their self-named values: "J" makes a
    // list election, and "Quelle" is the entry the chooser picks.
    dm.t_wahlart->setText("wahlbereich", "J");
    dm.t_wahlart->setText("wahlgeb_bez", "Altstadt");
    dm.t_wahlart->setText("wahlart_ausw", "Quelle");
    dm.t_wahlart->post();
    const QString source = dm.t_wahlart->text("nr");
    const QString target = addType("Ratswahl");
    addArea(source, "1");
    addAssembly(source);

    host.add<TF_AUSWAHL_WA>("TF_AUSWAHL_WA", services);
    // Scripts the chooser: check the request, pick "Quelle" and press Button1.
    host.uses["TF_AUSWAHL_WA"] = [this](QDialog* chooser) {
        EXPECT_EQ(host.requested<TakeoverRequest>().what, WindowMode::TakeoverElectionType);
        EXPECT_EQ(host.requested<TakeoverRequest>().typeNr, dm.t_wahlart->text("nr"));
        choose(chooser, "dbcb_1", "Quelle");
        click(chooser, "Button1");
    };
    TF_Stamm_Wahlart w(services);
    showActive(&w);
    // The window opens on the type added last, Ratswahl.
    ASSERT_EQ(dm.t_wahlart->text("nr"), target);
    const QString contextLine = label(&w, "StatusBar1");

    click(&w, "import");
    EXPECT_EQ(label(&w, "StatusBar1"), contextLine); // the copy is not saved yet
    EXPECT_EQ(
        enabled(&w, {"neu", "aendern", "Speichern", "Abbrechen", "loeschen", "import", "Beenden", "dbcb_1"}),
        "Speichern Abbrechen");
    // The copied name shows, while the election area stays empty, since wahlgeb_bez is not in the
    // copied list.
    EXPECT_EQ(w.findChild<QLineEdit*>("wahlart_text")->text(), "wahlart_bez");
    EXPECT_EQ(w.findChild<QLineEdit*>("wahlgebiet_text")->text(), "");
    EXPECT_EQ(label(&w, "Label13"), "Art der Vertretung:");
    EXPECT_EQ(label(&w, "Label29"), "Muss noch erfasst werden !");
    // Cancelling drops the unsaved copy and goes back to the target.
    click(&w, "Abbrechen");
    EXPECT_EQ(rows("SELECT count(*) FROM wahlart"), QStringList{"2"});
    EXPECT_EQ(dm.t_wahlart->text("nr"), target);

    click(&w, "import");
    type(&w, "wahlgebiet_text", "Neustadt");
    // The question about defining an area is refused, so saving ends after it.
    prompter.answers = {false};
    click(&w, "Speichern");
    EXPECT_EQ(prompter.messages.value(0), "Für diese Wahlart ist noch kein Wahlbereich definiert!\rMöchten "
                                          "Sie jetzt einen Wahlbereich anlegen ? ");
    const QString copy = rows("SELECT max(nr) FROM wahlart").value(0);
    QStringList compared = kElectionTypeFields;
    compared.removeAll("wahlart_ausw"); // rebuilt on saving
    EXPECT_EQ(fieldsOf("wahlart", compared, "nr = ?", {copy}),
              fieldsOf("wahlart", compared, "nr = ?", {source}));
    // The copy belongs to this organisation and keeps the typed area; wahlart_ausw is rebuilt from
    // the copied wahlart_bez and that area as "wahlart_bez - Neustadt", and wa_nr_txt holds the
    // new number.
    EXPECT_EQ(fieldsOf("wahlart", {"md_nr", "wahlgeb_bez", "wahlart_ausw", "wa_nr_txt"}, "nr = ?", {copy}),
              md + "|Neustadt|wahlart_bez - Neustadt|" + copy);
    // Areas and assemblies are not copied, so the new type has none of either.
    EXPECT_EQ(rows("SELECT (SELECT count(*) FROM wahlbereich WHERE wahlart_nr = ?1) + (SELECT count(*) FROM "
                   "vers WHERE wa_nr = ?1)",
                   {copy}),
              QStringList{"0"});
}

// The assembly and the trusted persons of a direct election are copied the same way:
// the first record of the source into a new record of the target, or a message.
TEST_F(TakeoverTest, ARecordOfTheSourceIsCopiedToTheTargetOrTheChooserSaysThereIsNone) {
    // mode names the case in traces. The copied fields must equal the source, the notCopied fields
    // must stay empty, and nothing is the message for a source without records.
    struct Case {
        QString mode;
        WindowMode what;
        Table* table;
        QStringList copied, notCopied;
        QString nothing;
    };
    const Case cases[] = {
        {"vers",
         WindowMode::TakeoverAssembly,
         dm.t_vers,
         kAssemblyFields,
         {"vers_wber"},
         "Für diese Wahlart wurde noch keine Daten erfasst!"},
        {"vtp_dw",
         WindowMode::TakeoverTrustedPersonsDirect,
         dm.t_vtp,
         kTrustedPersonsFields,
         {"wk_nr"},
         "Für diese Wahlart wurde noch keine Vertrauensperson erfasst!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        prompter.messages.clear();
        // The types are "N" and named per case, so the chooser shows entries such as "Quelle vers
        // - Stadt".
        const QString source = addType("Quelle " + c.mode, "N");
        const QString empty = addType("Leer " + c.mode, "N");
        const QString target = addType("Ziel " + c.mode, "N");
        c.table->setFilter(Filter::eq("wa_nr", source));
        c.table->append();
        // Both the copied and the not-copied fields are filled, so the target shows which of them
        // the copy carried.
        fillAll(c.table, c.copied + c.notCopied);
        c.table->setText("wa_nr", source);
        c.table->post();
        // gotoKey makes the target current, so takeover() names it.
        ASSERT_TRUE(dm.t_wahlart->gotoKey(target.toLongLong()));
        Target window;
        TF_AUSWAHL_WA chooser(services, &window, takeover(c.what));
        chooser.show();
        choose(&chooser, "dbcb_1", "Leer " + c.mode + " - Stadt");
        click(&chooser, "Button1");
        // An empty source gives the message; the chooser stays open, makes no callback, and leaves
        // the target current with its table filtered to the target and empty.
        EXPECT_EQ(prompter.messages, QStringList{c.nothing});
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(window.records, 0);
        EXPECT_EQ(dm.t_wahlart->text("nr"), target);
        EXPECT_EQ(c.table->filter().text(), Filter::eq("wa_nr", target).text());
        EXPECT_TRUE(c.table->isEmpty());

        choose(&chooser, "dbcb_1", "Quelle " + c.mode + " - Stadt");
        click(&chooser, "Button1");
        // The source with one record: the chooser closes and makes one callback, the copied fields
        // match, the notCopied fields stay empty, and the table sits on the new target row.
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(window.records, 1);
        const QString name = c.table->sqlName();
        EXPECT_EQ(fieldsOf(name, c.copied, "wa_nr = ?", {target}),
                  fieldsOf(name, c.copied, "wa_nr = ?", {source}));
        EXPECT_EQ(fieldsOf(name, c.notCopied, "wa_nr = ?", {target}), "");
        EXPECT_EQ(dm.t_wahlart->text("nr"), target);
        EXPECT_EQ(c.table->filter().text(), Filter::eq("wa_nr", target).text());
        EXPECT_EQ(c.table->text("wa_nr"), target);
    }
}

TEST_F(TakeoverTest, TrustedPersonsOfADirectElectionComeOnlyFromDirectElections) {
    addType("Ratswahl", "J");
    addType("Landratswahl", "N", "99");
    const QString target = addType("Bürgermeisterwahl", "N");
    {
        // Ratswahl is a list election and Landratswahl belongs to organisation 99, so the list
        // holds only this organisation's one direct election, the target itself. The list is
        // already filled before the chooser is shown.
        TF_AUSWAHL_WA chooser(services, nullptr, takeover(WindowMode::TakeoverTrustedPersonsDirect));
        auto* list = chooser.findChild<QComboBox*>("dbcb_1");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->itemText(0), "Bürgermeisterwahl - Stadt");
        click(&chooser, "Button2");
    }
    // Button2 brings back the organisation's filter, which holds Ratswahl and Bürgermeisterwahl.
    EXPECT_EQ(dm.t_wahlart->recordCount(), 2); // the organisation's list again
    EXPECT_EQ(dm.t_wahlart->text("nr"), target);
}

TEST_F(TakeoverTest, CancellingWritesNothingAndKeepsTheTarget) {
    const QString source = addType("Kreiswahl", "N");
    addAssembly(source);
    const QString target = addType("Ratswahl", "N");
    // Row counts of wahlart and vers, compared again at the end.
    const QStringList before = rows("SELECT count(*) FROM wahlart UNION ALL SELECT count(*) FROM vers");
    for (WindowMode mode : {WindowMode::TakeoverElectionType, WindowMode::TakeoverAssembly}) {
        Target window;
        TF_AUSWAHL_WA chooser(services, &window, takeover(mode));
        chooser.show();
        choose(&chooser, "dbcb_1", "Kreiswahl - Stadt");
        // Choosing an entry already moves t_wahlart to the source; Button2 moves it back to the
        // target, out of edit, with no callbacks.
        EXPECT_EQ(dm.t_wahlart->text("nr"), source);
        click(&chooser, "Button2");
        EXPECT_EQ(dm.t_wahlart->text("nr"), target) << int(mode);
        EXPECT_FALSE(dm.t_wahlart->isEditing());
        EXPECT_EQ(window.records + window.entries, 0);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM wahlart UNION ALL SELECT count(*) FROM vers"), before);
}

} // namespace
