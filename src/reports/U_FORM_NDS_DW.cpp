#include "reports/U_FORM_NDS_DW.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/chooser_frame.h"

#include <QGridLayout>

namespace tv {

TF_FORM_NDS_DW::TF_FORM_NDS_DW(Services services, QWidget* owner)
    : FormsWindow(services, owner, QStringLiteral("F_FORM_NDS_DW"),
                  QStringLiteral("Direktwahlen Niedersachsen - Formblätter"), kFormsDirectHelp) {
    const QString single = QStringLiteral("Einzeldruck - Report");
    const QString blank = QStringLiteral("Einzeldruck - Blankoformular (PDF)");
    const QString minutes = QStringLiteral(
        "Niederschrift über die Versammlung zur Aufstellung der Bewerberin/des Bewerbers (Anlage 11a)\n");

    QGridLayout* official = addGroup(QStringLiteral("Amtliche Formulare:"), QStringLiteral("GroupBox1"));
    addForm(official, QStringLiteral("052/659"), QStringLiteral("b052659"),
            QStringLiteral("Wahlvorschlag (Anlage 5a)"), [this] { Button052659Click(); });
    addForm(official, QStringLiteral("052/661"), QStringLiteral("b052661"),
            QStringLiteral("Zustimmungserklärung zur Aufnahme in den Wahlvorschlag (Anlage 8a)"), {},
            {{single, QStringLiteral("b052661_einzel"),
              [this] { runOverCandidates(typeBlock(m_s.dm), QStringLiteral("\\rep_052661.qr2")); }},
             {blank, QStringLiteral("b052661_pdf"), [this] { openPartyBlank(QStringLiteral("052661")); }}},
            QStringLiteral("Mehfachauswahl !"));
    addForm(official, QStringLiteral("052/6615"), QStringLiteral("b0526615"),
            QStringLiteral("Zustimmungserklärung und Versicherung an Eides Statt (Anlage 9a)"), {},
            {{single, QStringLiteral("b0526615_einzel"),
              [this] {
                  runOverCandidates(typeBlock(m_s.dm) && euCitizensBlock(),
                                    QStringLiteral("\\rep_0526615.qr2"),
                                    QStringLiteral("Bewerber ist kein Unionsbürger!"));
              }},
             {blank, QStringLiteral("b0526615_pdf"), [this] { openPartyBlank(QStringLiteral("0526615")); }}});
    addForm(official, QStringLiteral("052/662"), QStringLiteral("b052662"),
            QStringLiteral("Bescheinigung der Wählbarkeit (Anlage 10a)"), {},
            {{single, QStringLiteral("b052662_einzel"),
              [this] { runOverCandidates(typeBlock(m_s.dm), QStringLiteral("\\rep_052662.qr2")); }},
             {blank, QStringLiteral("b052662_pdf"), [this] { openBlank(QStringLiteral("\\052662.pdf")); }}},
            QStringLiteral("Mehrfachauswahl !"));
    addForm(official, QStringLiteral("052/667"), QStringLiteral("b052667_bew"),
            minutes + QStringLiteral("(Formblatt mit Übernahme aller Daten)"),
            [this] { Button052667Click(); });
    addForm(official, QStringLiteral("052/667"), QStringLiteral("b052667_work"),
            minutes +
                QStringLiteral("(Formblatt ohne Übernahme der Daten - Arbeitsversion für die Versammlung)"),
            [this] { Button052667WorkClick(); });
    addForm(official, QStringLiteral("052/668"), QStringLiteral("b052668"),
            QStringLiteral("Versicherung an Eides Statt (Anlage 12)"),
            [this] { swornDeclaration(QStringLiteral("\\rep_052668.qr2")); });

    QGridLayout* extra = addGroup(QStringLiteral("Zusatzformulare:"), QStringLiteral("GroupBox2"));
    addForm(extra, QStringLiteral("052/671"), QStringLiteral("b052671"),
            QStringLiteral("Bescheinigung über die Parteimitgliedschaft der Bewerberin/des Bewerbers"),
            [this] {
                runOverCandidates(typeBlock(m_s.dm) && membersBlock(), QStringLiteral("\\rep_052671.qr2"),
                                  QStringLiteral("Bewerber ist nicht als Parteimitglied definiert!"));
            });
    addForm(
        extra, QStringLiteral("052/672"), QStringLiteral("b052672"),
        QStringLiteral("Bescheinigung des Eingangs eines Wahlvorschlags - zur Vorlage bei Ihrer Wahlbehörde"),
        [this] {
            // the receipt names the trusted person of this election, not the current row of another
            m_s.dm.t_vtp->setFilter(typeBlock(m_s.dm));
            run(QStringLiteral("\\rep_052672.qr2"));
        });
    addForm(extra, QStringLiteral("052/673"), QStringLiteral("b052673"),
            QStringLiteral("Erklärung für parteilose Bewerber"), [this] {
                runOverCandidates(typeBlock(m_s.dm) && nonMembersBlock(), QStringLiteral("\\rep_052673.qr2"),
                                  QStringLiteral("Bewerber wurde nicht als parteilos definiert!"));
            });
    addStatuteGroup();
    finishLayout();
}

void TF_FORM_NDS_DW::runOverCandidates(const Filter& block, const QString& templateName,
                                       const QString& nobody) {
    m_s.dm.t_bew->setFilter(block);
    if (!nobody.isEmpty() && m_s.dm.t_bew->isEmpty()) {
        m_s.prompter.information(nobody);
        return;
    }
    run(templateName);
}

void TF_FORM_NDS_DW::Button052659Click() {
    m_s.dm.t_vtp->setFilter(typeBlock(m_s.dm));
    runOverCandidates(typeBlock(m_s.dm), QStringLiteral("\\rep_052659.qr2"));
}

void TF_FORM_NDS_DW::Button052667Click() {
    m_s.dm.t_vers->setFilter(typeBlock(m_s.dm));
    runOverCandidates(typeBlock(m_s.dm), QStringLiteral("\\rep_052667_bew.qr2"));
}

void TF_FORM_NDS_DW::Button052667WorkClick() {
    m_s.dm.t_vers->setFilter(typeBlock(m_s.dm));
    run(QStringLiteral("\\rep_052667_work.qr2"));
}

} // namespace tv
