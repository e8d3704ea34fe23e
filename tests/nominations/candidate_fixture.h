/*
 * Extends the elections fixture for candidate tests: SetUp registers the takeover chooser with the
 * test window host and writes the party names into stamm, refreshing t_stamm so the new values
 * show. addPerson writes a candidate row straight into bew with a fixed person and returns its
 * key, and field reads one column of that row back by key. openWindow builds the list or the
 * direct variant of the candidate window and waits until it is active, since the keyboard helpers
 * rely on focus.
 */
#pragma once

// Election types with areas and candidates written straight into the tables, and the
// candidate windows and the takeover chooser made by the tests' window host.
#include "../elections/fixture.h"

#include "nominations/U_AUSWAHL_WA_WBER_BEW.h"
#include "nominations/U_BEW_01.h"

#include <QComboBox>
#include <QTabWidget>
#include <memory>

namespace tv::test {

class CandidatesTest : public ElectionsTest {
protected:
    void SetUp() override {
        ElectionsTest::SetUp();
        host.add<TF_AUSWAHL_WA_WBER_BEW>("TF_AUSWAHL_WA_WBER_BEW", services);
        // Written by SQL, so t_stamm must be refreshed before the values show.
        dm.tvw_stamm.exec("UPDATE stamm SET p_bez = 'Offene Partei Kommunal', p_bez_kurz = 'OPK'");
        dm.t_stamm->refresh();
    }

    // A candidate with the nine identifying values of one person (Hans Meyer) and more.
    qint64 addPerson(const QString& waNr, const QString& wkNr, const QString& position = {},
                     const QString& surname = "Meyer") {
        // wk_nr is also stored as bew_wk_nr, the position defaults to empty, and the selection
        // text is "surname, Hans", e.g. "Meyer, Hans".
        return insert("bew",
                      {"wa_nr", "wk_nr", "bew_wk_nr", "bew_nr", "bew_anrede", "bew_vorname", "bew_nachname",
                       "bew_strasse", "bew_hsnr", "bew_plz", "bew_ort", "bew_gebdat", "bew_geb_tag_monat",
                       "bew_geb_jahr", "bew_tel_p", "bew_staat_schl", "bew_pass_dat_verl", "bew_partei_kurz",
                       "bew_auswahl"},
                      {waNr, wkNr, wkNr, position, "Herr", "Hans", surname, "Hauptstraße", "1", "30159",
                       "Hannover", "03.07.1967", "03.07.", "1967", "0511 1", "000", "01.01.20", "OPK",
                       surname + ", Hans"});
    }

    QString field(qint64 key, const QString& name) {
        // Yields an empty string when no row has that key.
        return rows(QString("SELECT %1 FROM bew WHERE nr = ?").arg(name), {key}).value(0);
    }

    // Opens the candidate window of the current election type, as the menu does.
    std::unique_ptr<TF_BEW_01> openWindow(ElectionKind kind, const CandidateRequest& request = {}) {
        std::unique_ptr<TF_BEW_01> w;
        // ElectionKind::List gets TF_BEW_KW_01; any other kind gets TF_BEW_DW_01.
        if (kind == ElectionKind::List)
            w = std::make_unique<TF_BEW_KW_01>(services, nullptr, request);
        else
            w = std::make_unique<TF_BEW_DW_01>(services, nullptr, request);
        w->show();
        w->activateWindow();
        // EXPECT rather than ASSERT because this function returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    static void setText(QWidget* window, const QString& name, const QString& text) {
        auto* edit = window->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        // Selecting everything first makes the typed text replace what was there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static void setSalutation(QWidget* window, const QString& text) {
        auto* combo = window->findChild<QComboBox*>("bew_anrede");
        ASSERT_NE(combo, nullptr);
        combo->setEditText(text);
    }

    static QString boxText(QWidget* window, const QString& name) {
        auto* edit = window->findChild<QLineEdit*>(name);
        // A missing field yields a text naming it, so a comparison fails readably instead of
        // crashing.
        return edit ? edit->text() : QString("<no %1>").arg(name);
    }

    static const QStringList& toolbar() {
        static const QStringList names = {"neu",      "aendern", "Speichern", "Abbrechen",
                                          "loeschen", "import",  "Beenden"};
        return names;
    }
};

} // namespace tv::test
