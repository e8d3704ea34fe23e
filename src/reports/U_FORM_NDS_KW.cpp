/*
 * Builds the municipal-election forms window. Its buttons send each form code down one of four
 * paths: runPerArea, runForm, openFormBlank, or a chooser window opened through the host. Single
 * prints of 052/561 and 052/562 open the area-and-candidate chooser with a CandidateRun. The
 * 052/5615 button and both of its report entries open the area chooser with an AreaRun. The
 * 052/562 button itself passes a CandidateRun with true, which differs from its single-print entry
 * only in that flag.
 */
#include "reports/U_FORM_NDS_KW.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/chooser_frame.h"

#include <QGridLayout>

namespace tv {

namespace {

// Shared title of both 052/567 rows. The newline puts each variant's text on a second line.
const QString kMinutesTitle = QStringLiteral(
    "Niederschrift über die Versammlung zur Aufstellung der Bewerberinnen/Bewerber (Anlage 11)\n");

} // namespace

TF_FORM_NDS_KW::TF_FORM_NDS_KW(Services services, QWidget* owner)
    : FormsWindow(services, owner, QStringLiteral("F_FORM_NDS_KW"),
                  QStringLiteral("Kommunalwahlen Niedersachsen - Formblätter"), kFormsListHelp) {
    // dispatch hands the code to runPerArea. It serves the batch entries and the 052559, 052571,
    // 052572 and 052573 buttons.
    auto dispatch = [this](const char* code) { return [this, code] { runPerArea(QLatin1String(code)); }; };
    auto form = [this](const char* code) { return [this, code] { runForm(QLatin1String(code)); }; };
    auto blankOf = [this](const char* code) { return [this, code] { openFormBlank(QLatin1String(code)); }; };
    const QString single = QStringLiteral("Einzeldruck - Report");
    const QString batch = QStringLiteral("Stapeldruck - Report");
    const QString blank = QStringLiteral("Einzeldruck - Blankoformular (PDF)");

    QGridLayout* official = addGroup(QStringLiteral("Amtliche Formulare:"), QStringLiteral("GroupBox1"));
    addForm(official, QStringLiteral("052/559"), QStringLiteral("b052559"),
            QStringLiteral("Wahlvorschlag (Anlage 5)"), dispatch("052559"));
    addForm(official, QStringLiteral("052/561"), QStringLiteral("b052561"),
            QStringLiteral("Zustimmungserklärung zur Aufnahme in den Wahlvorschlag (Anlage 8)"), {},
            {{single, QStringLiteral("b052561_einzel"), [this] { Einzeldruck052561Click(); }},
             {batch, QStringLiteral("b052561_stapel"), dispatch("052561")},
             {blank, QStringLiteral("b052561_pdf"), blankOf("052561")}},
            QStringLiteral("Mehfachauswahl !"));
    // The report entries print the same forms as the button itself.
    addForm(official, QStringLiteral("052/5615"), QStringLiteral("b0525615"),
            QStringLiteral("Zustimmungserklärung und Versicherung an Eides Statt (Anlage 9)"),
            [this] { Button0525615Click(); },
            {{single, QStringLiteral("b0525615_einzel"), [this] { Button0525615Click(); }},
             {batch, QStringLiteral("b0525615_stapel"), [this] { Button0525615Click(); }},
             {blank, QStringLiteral("b0525615_pdf"), blankOf("0525615")}});
    addForm(
        official, QStringLiteral("052/562"), QStringLiteral("b052562"),
        QStringLiteral("Bescheinigung der Wählbarkeit (Anlage 10)"), [this] { Button052562Click(); },
        {{single, QStringLiteral("b052562_einzel"), [this] { Einzeldruck052562Click(); }},
         {batch, QStringLiteral("b052562_stapel"), dispatch("052562")},
         {blank, QStringLiteral("b052562_pdf"), blankOf("052562")}},
        QStringLiteral("Mehrfachauswahl !"));
    addForm(official, QStringLiteral("052/567"), QStringLiteral("b052567_bew"),
            kMinutesTitle + QStringLiteral("(Formblatt mit Übernahme aller Daten)"), form("052567_bew"));
    // This row has no action of its own. Its two entries run the cover and closing sheets
    // (052567_work) and the per-candidate insert (052567_einlage).
    addForm(official, QStringLiteral("052/567"), QStringLiteral("b052567_work"),
            kMinutesTitle +
                QStringLiteral("(Formblatt ohne Übernahme der Daten - Arbeitsversion für die Versammlung)"),
            {},
            {{QStringLiteral("Deckblatt und Schlussblatt der Niederschrift"),
              QStringLiteral("b052567_deckblatt"), form("052567_work")},
             {QStringLiteral("Einlegeblatt - Bewerber"), QStringLiteral("b052567_einlage"),
              form("052567_einlage")}},
            QStringLiteral("Mehrfachauswahl !"));
    addForm(official, QStringLiteral("052/568"), QStringLiteral("b052568"),
            QStringLiteral("Versicherung an Eides statt (Anlage 12)"), form("052568"));

    QGridLayout* extra = addGroup(QStringLiteral("Zusatzformulare:"), QStringLiteral("GroupBox2"));
    addForm(extra, QStringLiteral("052/571"), QStringLiteral("b052571"),
            QStringLiteral("Bescheinigung über die Parteimitgliedschaft von Bewerberinnen/Bewerbern"),
            dispatch("052571"));
    addForm(
        extra, QStringLiteral("052/572"), QStringLiteral("b052572"),
        QStringLiteral("Bescheinigung des Eingangs eines Wahlvorschlags - zur Vorlage bei Ihrer Wahlbehörde"),
        dispatch("052572"));
    addForm(extra, QStringLiteral("052/573"), QStringLiteral("b052573"),
            QStringLiteral("Erklärung für parteilose Bewerber"), dispatch("052573"));
    addStatuteGroup();
    finishLayout();
}

void TF_FORM_NDS_KW::Einzeldruck052561Click() {
    // The area filter is set before the chooser opens, so an election type without areas gets a
    // message instead of an empty chooser.
    m_s.dm.t_wahlbereich->setFilter(areasOfTypeBlock(m_s.dm));
    if (m_s.dm.t_wahlbereich->isEmpty()) {
        m_s.prompter.information(QStringLiteral("Kein Wahlbereich definiert!"));
        return;
    }
    openWith(m_s.host, window_id::TF_AUSWAHL_WBER_BEW, CandidateRun{QStringLiteral("052561")}, this);
}

void TF_FORM_NDS_KW::Einzeldruck052562Click() {
    // This opens the chooser without first checking for areas. The chooser's "Weiter" does nothing
    // while its area list is empty.
    openWith(m_s.host, window_id::TF_AUSWAHL_WBER_BEW, CandidateRun{QStringLiteral("052562")}, this);
}

void TF_FORM_NDS_KW::Button0525615Click() {
    // The button and both of its report entries come here, so 052/5615 reports always go through
    // the area chooser.
    openWith(m_s.host, window_id::TF_AUSWAHL_WBER, AreaRun{QStringLiteral("0525615"), {}}, this);
}

void TF_FORM_NDS_KW::Button052562Click() {
    // true sets the second CandidateRun field. That field is what separates this button from the
    // single-print entry for the same code.
    openWith(m_s.host, window_id::TF_AUSWAHL_WBER_BEW, CandidateRun{QStringLiteral("052562"), true}, this);
}

} // namespace tv
