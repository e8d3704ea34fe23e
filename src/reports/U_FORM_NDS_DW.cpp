/*
 * Builds the direct-election forms window from two groups of form buttons plus the statute group.
 * Each button or entry holds a form code and either runs that form or opens its blank PDF. The
 * helpers form and blankOf turn a code into a click handler. finishLayout is called last, after
 * every group has been added.
 */
#include "reports/U_FORM_NDS_DW.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/chooser_frame.h"

#include <QGridLayout>

namespace tv {

TF_FORM_NDS_DW::TF_FORM_NDS_DW(Services services, QWidget* owner)
    : FormsWindow(services, owner, QStringLiteral("F_FORM_NDS_DW"),
                  QStringLiteral("Direktwahlen Niedersachsen - Formblätter"), kFormsDirectHelp) {
    // Each call returns a new callable for its code. code points at a string literal, so keeping
    // the pointer stays valid for as long as the window exists.
    auto form = [this](const char* code) { return [this, code] { runForm(QLatin1String(code)); }; };
    auto blankOf = [this](const char* code) { return [this, code] { openFormBlank(QLatin1String(code)); }; };
    const QString single = QStringLiteral("Einzeldruck - Report");
    const QString blank = QStringLiteral("Einzeldruck - Blankoformular (PDF)");
    // Shared title of both 052/667 rows. Its trailing newline puts each variant's text on a line
    // of its own.
    const QString minutes = QStringLiteral(
        "Niederschrift über die Versammlung zur Aufstellung der Bewerberin/des Bewerbers (Anlage 11a)\n");

    QGridLayout* official = addGroup(QStringLiteral("Amtliche Formulare:"), QStringLiteral("GroupBox1"));
    addForm(official, QStringLiteral("052/659"), QStringLiteral("b052659"),
            QStringLiteral("Wahlvorschlag (Anlage 5a)"), form("052659"));
    // The button's own action is empty here. The work lies in its two entries: the report run of
    // 052661 or its blank PDF.
    addForm(official, QStringLiteral("052/661"), QStringLiteral("b052661"),
            QStringLiteral("Zustimmungserklärung zur Aufnahme in den Wahlvorschlag (Anlage 8a)"), {},
            {{single, QStringLiteral("b052661_einzel"), form("052661")},
             {blank, QStringLiteral("b052661_pdf"), blankOf("052661")}},
            QStringLiteral("Mehfachauswahl !"));
    addForm(official, QStringLiteral("052/6615"), QStringLiteral("b0526615"),
            QStringLiteral("Zustimmungserklärung und Versicherung an Eides Statt (Anlage 9a)"), {},
            {{single, QStringLiteral("b0526615_einzel"), form("0526615")},
             {blank, QStringLiteral("b0526615_pdf"), blankOf("0526615")}});
    addForm(official, QStringLiteral("052/662"), QStringLiteral("b052662"),
            QStringLiteral("Bescheinigung der Wählbarkeit (Anlage 10a)"), {},
            {{single, QStringLiteral("b052662_einzel"), form("052662")},
             {blank, QStringLiteral("b052662_pdf"), blankOf("052662")}},
            QStringLiteral("Mehrfachauswahl !"));
    // Both 052/667 rows share a number but run different codes. 052667_bew takes over all data,
    // while 052667_work is the empty working copy. The two rows also have distinct object names.
    addForm(official, QStringLiteral("052/667"), QStringLiteral("b052667_bew"),
            minutes + QStringLiteral("(Formblatt mit Übernahme aller Daten)"), form("052667_bew"));
    addForm(official, QStringLiteral("052/667"), QStringLiteral("b052667_work"),
            minutes +
                QStringLiteral("(Formblatt ohne Übernahme der Daten - Arbeitsversion für die Versammlung)"),
            form("052667_work"));
    addForm(official, QStringLiteral("052/668"), QStringLiteral("b052668"),
            QStringLiteral("Versicherung an Eides Statt (Anlage 12)"), form("052668"));

    QGridLayout* extra = addGroup(QStringLiteral("Zusatzformulare:"), QStringLiteral("GroupBox2"));
    addForm(extra, QStringLiteral("052/671"), QStringLiteral("b052671"),
            QStringLiteral("Bescheinigung über die Parteimitgliedschaft der Bewerberin/des Bewerbers"),
            form("052671"));
    addForm(
        extra, QStringLiteral("052/672"), QStringLiteral("b052672"),
        QStringLiteral("Bescheinigung des Eingangs eines Wahlvorschlags - zur Vorlage bei Ihrer Wahlbehörde"),
        form("052672"));
    addForm(extra, QStringLiteral("052/673"), QStringLiteral("b052673"),
            QStringLiteral("Erklärung für parteilose Bewerber"), form("052673"));
    addStatuteGroup();
    finishLayout();
}

} // namespace tv
