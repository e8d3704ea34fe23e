/*
 * Editing window for the trusted-persons record (`t_vtp`) of an election type, in a list-election
 * or a direct-election kind. The list kind puts an area chooser above two identical person panels.
 * The table is filtered by `trustedPersonsFilter` to the type and, for lists, to the current
 * area's number. `FormActivate` decides at opening what is shown: `m_showing` stays false until a
 * filter is set, and `m_noArea` locks "Neu", import and the chooser when the type has no areas.
 * Saving writes the type, the area number and the derived salutations. On closing, the list kind
 * removes its filter.
 */
#include "nominations/U_WVS_VTP.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "ui/db_controls.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tv {

TF_WVS_VTP::TF_WVS_VTP(Services services, ElectionKind kind, QWidget* owner, Request request)
    : RecordEditingWindow(services, services.dm.t_vtp, owner, Toolbar{.uebernahme = true}), m_kind(kind) {
    const bool list = kind == ElectionKind::List;
    setObjectName(list ? QStringLiteral("F_WVS_VTP_KW") : QStringLiteral("F_WVS_VTP_DW"));
    setWindowTitle(list ? QStringLiteral("Vertrauenspersonen - Kommunalwahlen")
                        : QStringLiteral("Vertrauenspersonen - Direktwahlen"));
    setHelpContext(this, 1031);

    if (list) {
        auto* p_1 = new QGroupBox(this);
        p_1->setObjectName(QStringLiteral("p_1"));
        auto* row = new QFormLayout(p_1);
        m_areas =
            new DbLookupCombo(&m_s.dm.ds_wahlbereich, QStringLiteral("auswahl"), QStringLiteral("nr"), p_1);
        m_areas->setObjectName(QStringLiteral("dbcb_1"));
        m_areas->setMinimumWidth(400);
        paintInfoBackground(m_areas);
        row->addRow(QStringLiteral("Auswahl - Wahlbereich:"), m_areas);
        body()->addWidget(p_1);
        // Choosing an area applies the filter for that area.
        connect(m_areas, &DbLookupCombo::chosen, this,
                [this] { guard(m_s.prompter, [this] { dbcb_1Click(); }); });
    }

    auto* persons = new QHBoxLayout;
    persons->addWidget(
        buildPerson(QStringLiteral("vt1_"), QStringLiteral("1. Vertrauensperson:"), "p_2", "dbcb_2"));
    persons->addWidget(
        buildPerson(QStringLiteral("vt2_"), QStringLiteral("2. Vertrauensperson:"), "p_3", "dbcb_3"));
    body()->addLayout(persons);
    body()->addStretch(1);
    // The salutation box of person 1 gets the focus first.
    setFirstEntryField(m_salutation1);

    // Fixed at opening and used for the area and record filters. The saved type number, in
    // contrast, is read afresh.
    m_electionTypeNr = m_s.dm.t_wahlart->text(QStringLiteral("nr"));
    FormActivate(request);

    statusBar()->setAlignment(Qt::AlignCenter);
    paintInfoBackground(statusBar());
    resize(920, list ? 480 : 420);
    windowCreated();
}

// The same boxes for both persons. The mobile number has no box: only takeovers and the
// forms use it.
QGroupBox* TF_WVS_VTP::buildPerson(const QString& prefix, const QString& title, const char* panelName,
                                   const char* salutationName) {
    DataSource* ds = &m_s.dm.ds_vtp;
    auto* panel = new QGroupBox(title, this);
    panel->setObjectName(QLatin1String(panelName));
    auto* form = new QFormLayout(panel);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Field names are the prefix plus the field, for example "vt1_" and "strasse" give
    // "vt1_strasse".
    auto edit = [&](const char* field) { return new DbEdit(ds, prefix + QLatin1String(field), panel); };
    auto addBox = [&](const QString& caption, const char* field) {
        return addField(form, caption, ds, prefix + QLatin1String(field));
    };

    auto* salutation = new DbComboBox(ds, prefix + QStringLiteral("anrede"),
                                      {QStringLiteral("Frau"), QStringLiteral("Herr")}, panel);
    salutation->setObjectName(QLatin1String(salutationName));
    salutation->setFixedWidth(90);
    // Only the first call sets it, so it holds person 1's box.
    if (!m_salutation1)
        m_salutation1 = salutation;
    form->addRow(QStringLiteral("Anrede:"), salutation);
    addBox(QStringLiteral("Titel:"), "titel");
    addBox(QStringLiteral("Vorname:"), "vorname");
    addBox(QStringLiteral("Familienname:"), "nachname");
    addBox(QStringLiteral("Namenszusatz:"), "name_zusatz")->setToolTip(QStringLiteral("von, van u. ä."));

    auto* street = new QHBoxLayout;
    auto* streetBox = edit("strasse");
    street->addWidget(streetBox, 1);
    for (const auto& [field, hint] :
         {std::pair{"hsnr", "Hausnummer"}, {"hsnr_zusatz", "Hausnummer - Zusatz"}}) {
        auto* box = edit(field);
        box->setFixedWidth(60);
        box->setToolTip(QString::fromUtf8(hint));
        box->setAccessibleName(QString::fromUtf8(hint));
        street->addWidget(box);
    }
    addField(form, QStringLiteral("Strasse/Nr./Nr.-Zusatz:"), street, streetBox);

    auto* place = new QHBoxLayout;
    auto* postcode = edit("plz");
    postcode->setFixedWidth(70);
    auto* town = edit("ort");
    town->setAccessibleName(QStringLiteral("Ort"));
    place->addWidget(postcode);
    place->addWidget(town, 1);
    // The caption is attached to the postcode box.
    addField(form, QStringLiteral("PLZ, Ort:"), place, postcode);

    addBox(QStringLiteral("Telefon:"), "tel");
    addBox(QStringLiteral("Fax.:"), "fax");
    addBox(QStringLiteral("E-Mail:"), "mail");

    // Only person 1 limits its names, address and contacts to 50 characters.
    QList<std::pair<const char*, int>> limits{{"hsnr", 10}, {"hsnr_zusatz", 10}, {"fax", 50}};
    if (prefix == QLatin1String("vt1_"))
        limits << std::pair{"vorname", 50} << std::pair{"nachname", 50} << std::pair{"name_zusatz", 50}
               << std::pair{"strasse", 50} << std::pair{"ort", 50} << std::pair{"tel", 50}
               << std::pair{"mail", 50};
    for (const auto& [field, limit] : limits)
        panel->findChild<DbEdit*>(prefix + QLatin1String(field))->setTypingLimit(limit);
    addEntryPanel(panel);
    return panel;
}

// ---------------------------------------------------------------- opening

// A list-election window opened from the main menu shows the first area of the election
// type; opened for an area (from the election-type or area window) it shows the area the
// caller noted in ctx_wb_pos. A direct-election window always shows its election type.
void TF_WVS_VTP::FormActivate(WindowMode mode) {
    DmLt& dm = m_s.dm;
    // A direct-election window shows its type whatever the mode.
    if (m_kind == ElectionKind::Direct) {
        showArea();
        return;
    }
    const bool fromArea = mode == WindowMode::Area;
    // Modes other than menu and area leave nothing shown, with `m_showing` false.
    if (mode != WindowMode::Menu && !fromArea)
        return;
    Table* areas = dm.t_wahlbereich;
    areas->setFilter(Filter::eq(QStringLiteral("wahlart_nr"), m_electionTypeNr));
    // With no area, only the message appears; nothing is shown, and new records and imports stay
    // locked.
    if (areas->isEmpty()) {
        m_noArea = true;
        m_s.prompter.information(QStringLiteral("Für diese Wahlart wurde noch kein Wahlbereich definiert!\r"
                                                "Vertrauenspersonen werden je Wahlbereich erfasst."));
        return;
    }
    if (fromArea)
        areas->gotoKey(dm.ctx_wb_pos.toLongLong());
    showArea();
}

QString TF_WVS_VTP::areaNr() const {
    Table* areas = m_s.dm.t_wahlbereich;
    // Direct elections, and types without an area, give an empty area number.
    if (m_kind == ElectionKind::Direct || areas->isEmpty())
        return {};
    return areas->text(QStringLiteral("wahlber_nr"));
}

void TF_WVS_VTP::showArea() {
    // From now on the window counts as showing records.
    m_showing = true;
    table()->setFilter(trustedPersonsFilter(m_kind, m_electionTypeNr, areaNr()));
    syncMode();
}

void TF_WVS_VTP::dbcb_1Click() { showArea(); }

// ---------------------------------------------------------------- state

void TF_WVS_VTP::modeChanged(Mode mode) {
    const bool editing = mode == Mode::Editing;
    // Counts as having no record also when nothing is shown yet.
    const bool noRecord = mode == Mode::Empty || !m_showing;
    // "Neu" needs a shown, empty selection and a defined area. Before any area is shown, it stays
    // off while import may be on.
    toolbarButton(QStringLiteral("neu"))->setEnabled(noRecord && m_showing && !m_noArea);
    toolbarButton(QStringLiteral("import"))->setEnabled(noRecord && !editing && !m_noArea);
    // With nothing shown, editing and deleting are also off.
    if (!m_showing) {
        toolbarButton(QStringLiteral("aendern"))->setEnabled(false);
        toolbarButton(QStringLiteral("loeschen"))->setEnabled(false);
    }
    // The area cannot be changed while a record is being edited.
    if (m_areas)
        m_areas->setEnabled(!editing && !m_noArea);
}

// ---------------------------------------------------------------- save and delete

void TF_WVS_VTP::fillDerivedFields() {
    Table* vtp = table();
    vtp->setText(QStringLiteral("wa_nr"), m_s.dm.t_wahlart->text(QStringLiteral("nr")));
    // Only list elections store an area number.
    if (m_kind == ElectionKind::List)
        vtp->setText(QStringLiteral("wk_nr"), areaNr());
    for (const QString& person : {QStringLiteral("vt1_"), QStringLiteral("vt2_")})
        deriveSalutation(vtp, person);
}

bool TF_WVS_VTP::deleteCurrent() {
    if (!m_s.prompter.deletionYesNo(QStringLiteral("Datensatz wirklich löschen ?")))
        return false;
    table()->remove();
    return true;
}

// ---------------------------------------------------------------- takeover

// The chooser copies into the election type (and area) current now and returns the shared
// cursors to it. A list-election window then shows its own area again: the chooser leaves
// vtp.db on every area of the election type.
void TF_WVS_VTP::importClick() {
    DmLt& dm = m_s.dm;
    TakeoverRequest request{.what = WindowMode::TakeoverTrustedPersonsDirect,
                            .typeNr = dm.t_wahlart->text(QStringLiteral("nr")),
                            .typeKey = dm.t_wahlart->key()};
    if (m_kind == ElectionKind::Direct) {
        openWindow(window_id::TF_AUSWAHL_WA, request);
        return;
    }
    request.what = WindowMode::TakeoverTrustedPersonsList;
    request.areaNr = areaNr();
    request.areaKey = dm.t_wahlbereich->key();
    // The area key is also passed through `ctx_wb_pos`.
    dm.ctx_wb_pos = QString::number(request.areaKey);
    openWindow(window_id::TF_AUSWAHL_WA_WBER, request);
    // Shows the area again only if one was shown before the chooser opened.
    if (m_showing)
        showArea();
}

void TF_WVS_VTP::showTakenOverRecord() {
    // A taken-over record counts as shown, so the toolbar follows its mode.
    m_showing = true;
    syncMode();
}

// ---------------------------------------------------------------- closing

// The list-election window leaves vtp.db unfiltered; the direct-election window leaves it
// on its election type.
void TF_WVS_VTP::restoreContextRow() {
    // The list kind removes its filter before the base class restores the context row.
    if (m_kind == ElectionKind::List)
        table()->setFiltered(false);
    RecordEditingWindow::restoreContextRow();
}

} // namespace tv
