/*
 * Builds the property form for the current selection: the report, a band or an element, with rows
 * chosen by band or element type. Each row pairs an editor widget with a getter, kept as a loader
 * that copies the model's value into the widget. It also has a setter that sends the new value
 * through DesignerModel::edit as one undo step. A new selection, or a change in its kind or type,
 * rebuilds all rows. Other report changes only rerun the loaders, with m_loading set so the
 * widgets' change signals are not written back.
 */
#include "reports/engine/designer_properties.h"

#include "reports/engine/condition.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::report {

namespace {

// A multi-line editor that reports when editing ends.
class TextEditor : public QPlainTextEdit {
public:
    // Called after the editor loses focus, so a multi-line text is committed once when the user
    // leaves it, not on every keystroke.
    std::function<void()> finished;
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        // The base handler runs first, so the editor's own focus handling is done before the
        // commit may change the report.
        QPlainTextEdit::focusOutEvent(e);
        if (finished)
            finished();
    }
};

// Writes links as "field=masterField" pairs joined by "; ", the form linksFrom reads back.
QString linksText(const QList<FieldLink>& links) {
    QStringList parts;
    for (const FieldLink& l : links)
        parts.append(l.field + QLatin1Char('=') + l.masterField);
    return parts.join(QLatin1String("; "));
}

// Splits at ';', drops empty parts and splits each part at its first '=', trimming both sides.
// Example: "id = orderId;;x" gives one link {id, orderId}. A part with no '=' or starting with '='
// (eq is then -1 or 0) is skipped.
QList<FieldLink> linksFrom(const QString& text) {
    QList<FieldLink> links;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            links.append(FieldLink{part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
    }
    return links;
}

} // namespace

PropertyPanel::PropertyPanel(DesignerModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("Eigenschaften"));
    auto* outer = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    QFont f = m_heading->font();
    f.setBold(true);
    m_heading->setFont(f);
    outer->addWidget(m_heading);
    auto* body = new QWidget(this);
    m_form = new QFormLayout(body);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    outer->addWidget(body);
    // The stretch keeps the rows at the top of the panel.
    outer->addStretch(1);
    // A new selection always rebuilds, since the rows depend on what is selected.
    connect(model, &DesignerModel::selectionChanged, this, &PropertyPanel::rebuild);
    connect(model, &DesignerModel::reportChanged, this, [this] {
        // the same kind of selection keeps its editors; only values change
        const DesignSelection s = m_model->selection();
        // Computed as in rebuild, so the comparison below matches the values rebuild stored.
        const Kind kind = s.band < 0 ? Kind::Report : s.element < 0 ? Kind::Band : Kind::Element;
        const int et = m_model->selectedElement() ? int(m_model->selectedElement()->type) : -1;
        const int bt = m_model->selectedBand() ? int(m_model->selectedBand()->type) : -1;
        // Rebuilding deletes and recreates every editor, which would take focus from a field being
        // typed in. So rows are rebuilt only when the kind, element type or band type differs,
        // such as after an undo that leaves another element type at the selected index. Otherwise
        // only their values are reloaded.
        if (kind != m_kind || et != m_elementType || bt != m_bandType)
            rebuild();
        else
            refresh();
    });
    rebuild();
}

void PropertyPanel::setDataNames(const QStringList& datasets, const QStringList& fields) {
    m_datasets = datasets;
    m_fields = fields;
    // Field and dataset names are copied into the choice editors when rows are built, so new names
    // take effect only through a rebuild.
    rebuild();
}

void PropertyPanel::clear() {
    // The loaders hold pointers to the row widgets, so they are dropped before removeRow deletes
    // those widgets.
    m_loaders.clear();
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
}

void PropertyPanel::refresh() {
    // While m_loading is set, commit ignores values, so setting a spin box or check box here does
    // not push an edit back into the model.
    m_loading = true;
    for (const auto& load : m_loaders)
        load();
    m_loading = false;
}

void PropertyPanel::addRow(const QString& label, const QString& name, Editor editor,
                           std::function<QVariant()> get, std::function<void(const QVariant&)> set,
                           const QList<Option>& options, double min, double max) {
    QWidget* w = nullptr;
    // Every editor writes through this wrapper, so values set by a loader are ignored and only
    // user edits reach set.
    auto commit = [this, set](const QVariant& v) {
        if (!m_loading)
            set(v);
    };
    switch (editor) {
    case Editor::Number: {
        auto* spin = new QDoubleSpinBox(this);
        spin->setDecimals(1);
        spin->setRange(min, max);
        spin->setSingleStep(1);
        // Without keyboard tracking, valueChanged fires when editing ends, not per keystroke, so
        // typing 12 commits 12 once instead of 1 and then 12.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [commit](double v) { commit(v); });
        m_loaders.append([spin, get] { spin->setValue(get().toDouble()); });
        w = spin;
        break;
    }
    case Editor::Text: {
        auto* edit = new QLineEdit(this);
        connect(edit, &QLineEdit::editingFinished, this, [edit, commit] { commit(edit->text()); });
        m_loaders.append([edit, get] {
            // The text is replaced only when it differs, so a line edit already showing the value
            // is left as it is.
            if (edit->text() != get().toString())
                edit->setText(get().toString());
        });
        w = edit;
        break;
    }
    case Editor::MultiLine: {
        auto* edit = new TextEditor(this);
        edit->setMinimumHeight(70);
        edit->setTabChangesFocus(true);
        // The text is committed when focus leaves; edit drops it when it equals the stored text.
        edit->finished = [edit, commit] { commit(edit->toPlainText()); };
        m_loaders.append([edit, get] {
            if (edit->toPlainText() != get().toString())
                edit->setPlainText(get().toString());
        });
        w = edit;
        break;
    }
    case Editor::Check: {
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::toggled, this, [commit](bool v) { commit(v); });
        m_loaders.append([box, get] { box->setChecked(get().toBool()); });
        w = box;
        break;
    }
    case Editor::Choice: {
        auto* combo = new QComboBox(this);
        for (const Option& o : options)
            combo->addItem(o.title, o.value);
        // activated fires for the user's choice, not for the setCurrentIndex in the loader, and
        // the item's data, not its title, is committed.
        connect(combo, &QComboBox::activated, this, [combo, commit] { commit(combo->currentData()); });
        // A value not among the options makes findData return -1, so the first option is shown.
        m_loaders.append([combo, get] { combo->setCurrentIndex(std::max(0, combo->findData(get()))); });
        w = combo;
        break;
    }
    case Editor::EditableChoice: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // NoInsert keeps typed text out of the list. The committed value is the current text, so
        // picking an option stores its title.
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const Option& o : options)
            combo->addItem(o.title);
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [combo, commit] { commit(combo->currentText()); });
        // Typing and then pressing Enter or leaving commits through editingFinished; picking from
        // the list commits through activated. Committing the same text twice adds no undo step,
        // because edit ignores changes that leave the report equal.
        connect(combo, &QComboBox::activated, this, [combo, commit] { commit(combo->currentText()); });
        m_loaders.append([combo, get] {
            if (combo->currentText() != get().toString())
                combo->setEditText(get().toString());
        });
        w = combo;
        break;
    }
    case Editor::Color: {
        auto* button = new QPushButton(this);
        connect(button, &QPushButton::clicked, this, [this, button, get, commit] {
            // The dialog starts at the current colour and offers alpha; cancelling returns an
            // invalid colour, which commits nothing.
            const QColor c = QColorDialog::getColor(
                get().value<QColor>(), this, QStringLiteral("Farbe wählen"), QColorDialog::ShowAlphaChannel);
            if (c.isValid())
                commit(c);
        });
        m_loaders.append([button, get] {
            const QColor c = get().value<QColor>();
            // The button shows the colour's name, or "keine" when the stored value is not a valid
            // colour.
            button->setText(c.isValid() ? c.name() : QStringLiteral("keine"));
        });
        w = button;
        break;
    }
    }
    w->setObjectName(name);
    w->setAccessibleName(label);
    auto* caption = new QLabel(label + QLatin1Char(':'), this);
    // The caption is the editor's buddy, so its label links to the editor.
    caption->setBuddy(w);
    m_form->addRow(caption, w);
}

void PropertyPanel::addElementRow(const QString& label, const QString& name, Editor editor, ElementGet get,
                                  ElementSet set, const QList<Option>& options, double min, double max) {
    addRow(
        label, name, editor,
        [this, get] {
            // The getter reads the selection at load time; with no element selected it yields an
            // invalid QVariant.
            const Element* e = m_model->selectedElement();
            return e ? get(*e) : QVariant();
        },
        [this, set, label](const QVariant& v) {
            // The selection is read when the value is committed, not when the row was built. edit
            // runs the change at once, so the lambda may capture s and v by reference.
            const DesignSelection s = m_model->selection();
            if (s.element < 0)
                return;
            // The undo text names the row, for example "Höhe (mm) ändern"; no merge id is passed,
            // so each commit is its own step.
            m_model->edit(QStringLiteral("%1 ändern").arg(label),
                          [&](Report& r) { set(r.bands[s.band].elements[s.element], v); });
        },
        options, min, max);
}

void PropertyPanel::addBandRow(const QString& label, const QString& name, Editor editor, BandGet get,
                               BandSet set, const QList<Option>& options, double min, double max) {
    addRow(
        label, name, editor,
        [this, get] {
            const Band* b = m_model->selectedBand();
            return b ? get(*b) : QVariant();
        },
        [this, set, label](const QVariant& v) {
            // Same pattern as the element rows, guarded on a selected band.
            const DesignSelection s = m_model->selection();
            if (s.band < 0)
                return;
            m_model->edit(QStringLiteral("%1 ändern").arg(label),
                          [&](Report& r) { set(r.bands[s.band], v); });
        },
        options, min, max);
}

void PropertyPanel::addReportRow(const QString& label, const QString& name, Editor editor, ReportGet get,
                                 ReportSet set, const QList<Option>& options, double min, double max) {
    addRow(
        label, name, editor, [this, get] { return get(m_model->report()); },
        [this, set, label](const QVariant& v) {
            // Report rows need no guard, since the report always exists.
            m_model->edit(QStringLiteral("%1 ändern").arg(label), [&](Report& r) { set(r, v); });
        },
        options, min, max);
}

void PropertyPanel::addConditionHint(std::function<QString()> condition) {
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("bedingung_hinweis"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #b00000"));
    // The hint is a loader, so it is evaluated again on every refresh, including right after the
    // condition text is committed.
    m_loaders.append([hint, condition] {
        QString error;
        Condition::parse(condition(), &error);
        // An empty error means the condition parsed; the label is then emptied and hidden.
        hint->setText(error.isEmpty() ? QString() : QStringLiteral("Bedingung fehlerhaft: %1").arg(error));
        hint->setVisible(!error.isEmpty());
    });
    // Added as a row spanning both columns, below the condition's editor.
    m_form->addRow(hint);
}

void PropertyPanel::rebuild() {
    clear();
    const DesignSelection s = m_model->selection();
    const Element* el = m_model->selectedElement();
    const Band* band = m_model->selectedBand();
    // Kind and types are kept so the reportChanged handler can tell a value change from a change
    // of what the rows are for; -1 means no element or band.
    m_kind = s.band < 0 ? Kind::Report : s.element < 0 ? Kind::Band : Kind::Element;
    m_elementType = el ? int(el->type) : -1;
    m_bandType = band ? int(band->type) : -1;
    if (m_kind == Kind::Report)
        addReportRows();
    else if (m_kind == Kind::Band)
        addBandRows(band);
    else
        addElementRows(el);
    // The new editors stay empty until the loaders fill them.
    refresh();
}

QList<PropertyPanel::Option> PropertyPanel::fieldChoices() const {
    QList<Option> options;
    // Each field name is both the option's title and its value.
    for (const QString& f : m_fields)
        options.append(Option{f, f});
    return options;
}

QList<PropertyPanel::Option> PropertyPanel::datasetChoices() const {
    // The leading empty option stands for no dataset.
    QList<Option> options{Option{QString(), QString()}};
    for (const QString& d : m_datasets)
        options.append(Option{d, d});
    return options;
}

void PropertyPanel::addReportRows() {
    m_heading->setText(QStringLiteral("Bericht"));
    addReportRow(
        QStringLiteral("Titel"), QStringLiteral("titel"), Editor::Text,
        [](const Report& r) { return r.title; },
        [](Report& r, const QVariant& v) { r.title = v.toString(); });
    // Page format and orientation are stored as the enums' int values, which the Choice loader
    // finds with findData.
    addReportRow(
        QStringLiteral("Papierformat"), QStringLiteral("format"), Editor::Choice,
        [](const Report& r) { return int(r.page.format); },
        [](Report& r, const QVariant& v) { r.page.format = PageFormat(v.toInt()); },
        {{QStringLiteral("DIN A4"), int(PageFormat::A4)},
         {QStringLiteral("DIN A5"), int(PageFormat::A5)},
         {QStringLiteral("Letter"), int(PageFormat::Letter)}});
    addReportRow(
        QStringLiteral("Ausrichtung"), QStringLiteral("ausrichtung"), Editor::Choice,
        [](const Report& r) { return int(r.page.orientation); },
        [](Report& r, const QVariant& v) { r.page.orientation = Orientation(v.toInt()); },
        {{QStringLiteral("Hochformat"), int(Orientation::Portrait)},
         {QStringLiteral("Querformat"), int(Orientation::Landscape)}});
    // Margins in millimetres, limited to 0 to 100 by the spin box.
    addReportRow(
        QStringLiteral("Rand links (mm)"), QStringLiteral("rand_links"), Editor::Number,
        [](const Report& r) { return r.page.marginLeft; },
        [](Report& r, const QVariant& v) { r.page.marginLeft = v.toDouble(); }, {}, 0, 100);
    addReportRow(
        QStringLiteral("Rand oben (mm)"), QStringLiteral("rand_oben"), Editor::Number,
        [](const Report& r) { return r.page.marginTop; },
        [](Report& r, const QVariant& v) { r.page.marginTop = v.toDouble(); }, {}, 0, 100);
    addReportRow(
        QStringLiteral("Rand rechts (mm)"), QStringLiteral("rand_rechts"), Editor::Number,
        [](const Report& r) { return r.page.marginRight; },
        [](Report& r, const QVariant& v) { r.page.marginRight = v.toDouble(); }, {}, 0, 100);
    addReportRow(
        QStringLiteral("Rand unten (mm)"), QStringLiteral("rand_unten"), Editor::Number,
        [](const Report& r) { return r.page.marginBottom; },
        [](Report& r, const QVariant& v) { r.page.marginBottom = v.toDouble(); }, {}, 0, 100);
    addReportRow(
        QStringLiteral("Schriftart"), QStringLiteral("schriftart"), Editor::Text,
        [](const Report& r) { return r.font.family; },
        [](Report& r, const QVariant& v) { r.font.family = v.toString(); });
    // Report font size in points, limited to 4 to 72.
    addReportRow(
        QStringLiteral("Schriftgröße (pt)"), QStringLiteral("schriftgroesse"), Editor::Number,
        [](const Report& r) { return r.font.size; },
        [](Report& r, const QVariant& v) { r.font.size = v.toDouble(); }, {}, 4, 72);
    addReportRow(
        QStringLiteral("Drucken wenn leer"), QStringLiteral("drucken_wenn_leer"), Editor::Check,
        [](const Report& r) { return r.printIfEmpty; },
        [](Report& r, const QVariant& v) { r.printIfEmpty = v.toBool(); });
}

void PropertyPanel::addBandRows(const Band* band) {
    const BandType t = band->type;
    m_heading->setText(QStringLiteral("Band: %1").arg(bandTypeTitle(t)));
    addBandRow(
        QStringLiteral("Name"), QStringLiteral("band_name"), Editor::Text,
        [](const Band& b) { return b.name; }, [](Band& b, const QVariant& v) { b.name = v.toString(); });
    addBandRow(
        QStringLiteral("Höhe (mm)"), QStringLiteral("band_hoehe"), Editor::Number,
        [](const Band& b) { return b.height; }, [](Band& b, const QVariant& v) { b.height = v.toDouble(); },
        {}, 0, 400);
    // Only bands that isDataBand reports as data bands get a dataset row.
    if (band->isDataBand())
        addBandRow(
            QStringLiteral("Datenquelle"), QStringLiteral("datenquelle"), Editor::EditableChoice,
            [](const Band& b) { return b.dataset; },
            [](Band& b, const QVariant& v) { b.dataset = v.toString().trimmed(); }, datasetChoices());
    if (t == BandType::SubDetail) {
        addBandRow(
            QStringLiteral("Hauptdatenquelle"), QStringLiteral("master"), Editor::EditableChoice,
            [](const Band& b) { return b.master; },
            [](Band& b, const QVariant& v) { b.master = v.toString().trimmed(); }, datasetChoices());
        // A SubDetail's links are edited as one line of text, converted by linksText and
        // linksFrom.
        addBandRow(
            QStringLiteral("Verknüpfung (Feld=Hauptfeld; …)"), QStringLiteral("verknuepfung"), Editor::Text,
            [](const Band& b) { return linksText(b.links); },
            [](Band& b, const QVariant& v) { b.links = linksFrom(v.toString()); });
    }
    if (t == BandType::GroupHeader || t == BandType::GroupFooter) {
        // Each field is offered as "[field]"; the editable combo commits its current text, so
        // choosing one stores that expression.
        QList<Option> exprOptions;
        for (const QString& f : m_fields)
            exprOptions.append(Option{QLatin1Char('[') + f + QLatin1Char(']'), QString()});
        addBandRow(
            QStringLiteral("Gruppieren nach"), QStringLiteral("ausdruck"), Editor::EditableChoice,
            [](const Band& b) { return b.expression; },
            [](Band& b, const QVariant& v) { b.expression = v.toString().trimmed(); }, exprOptions);
        addBandRow(
            QStringLiteral("Datenband"), QStringLiteral("datenband"), Editor::Text,
            [](const Band& b) { return b.dataBand; },
            [](Band& b, const QVariant& v) { b.dataBand = v.toString().trimmed(); });
    }
    // Page headers and footers get no keep-together or new-page rows.
    if (t != BandType::PageHeader && t != BandType::PageFooter) {
        addBandRow(
            QStringLiteral("Zusammenhalten"), QStringLiteral("zusammenhalten"), Editor::Check,
            [](const Band& b) { return b.keepTogether; },
            [](Band& b, const QVariant& v) { b.keepTogether = v.toBool(); });
        addBandRow(
            QStringLiteral("Neue Seite davor"), QStringLiteral("neue_seite"), Editor::Check,
            [](const Band& b) { return b.startNewPage; },
            [](Band& b, const QVariant& v) { b.startNewPage = v.toBool(); });
    }
    if (t == BandType::Detail)
        addBandRow(
            QStringLiteral("Auf Folgeseiten wiederholen"), QStringLiteral("folgeseiten_wiederholen"),
            Editor::Check, [](const Band& b) { return b.repeatOnNewPage; },
            [](Band& b, const QVariant& v) { b.repeatOnNewPage = v.toBool(); });
    if (band->isDataBand())
        addBandRow(
            QStringLiteral("Drucken wenn leer"), QStringLiteral("band_drucken_wenn_leer"), Editor::Check,
            [](const Band& b) { return b.printIfEmpty; },
            [](Band& b, const QVariant& v) { b.printIfEmpty = v.toBool(); });
    addBandRow(
        QStringLiteral("Bedingung"), QStringLiteral("band_bedingung"), Editor::Text,
        [](const Band& b) { return b.condition; },
        [](Band& b, const QVariant& v) { b.condition = v.toString().trimmed(); });
    // The hint reads the selected band's condition anew on each refresh.
    addConditionHint([this] {
        const Band* b = m_model->selectedBand();
        return b ? b->condition : QString();
    });
    if (t == BandType::PageHeader || t == BandType::PageFooter)
        addBandRow(
            QStringLiteral("Auf der ersten Seite"), QStringLiteral("erste_seite"), Editor::Check,
            [](const Band& b) { return b.printOnFirstPage; },
            [](Band& b, const QVariant& v) { b.printOnFirstPage = v.toBool(); });
    if (t == BandType::PageFooter)
        addBandRow(
            QStringLiteral("Auf der letzten Seite"), QStringLiteral("letzte_seite"), Editor::Check,
            [](const Band& b) { return b.printOnLastPage; },
            [](Band& b, const QVariant& v) { b.printOnLastPage = v.toBool(); });
    if (t == BandType::ColumnHeader)
        addBandRow(
            QStringLiteral("Auf jeder Seite"), QStringLiteral("jede_seite"), Editor::Check,
            [](const Band& b) { return b.everyPage; },
            [](Band& b, const QVariant& v) { b.everyPage = v.toBool(); });
}

void PropertyPanel::addElementRows(const Element* el) {
    const ElementType t = el->type;
    m_heading->setText(QStringLiteral("Element: %1").arg(elementTypeTitle(t)));
    addElementRow(
        QStringLiteral("Name"), QStringLiteral("element_name"), Editor::Text,
        [](const Element& e) { return e.name; },
        [](Element& e, const QVariant& v) { e.name = v.toString(); });
    // moveLeft and moveTop shift the rectangle and keep its size; setWidth and setHeight keep its
    // top-left, so each row changes one value only.
    addElementRow(
        QStringLiteral("Links (mm)"), QStringLiteral("x"), Editor::Number,
        [](const Element& e) { return e.rect.x(); },
        [](Element& e, const QVariant& v) { e.rect.moveLeft(v.toDouble()); }, {}, 0, 400);
    addElementRow(
        QStringLiteral("Oben (mm)"), QStringLiteral("y"), Editor::Number,
        [](const Element& e) { return e.rect.y(); },
        [](Element& e, const QVariant& v) { e.rect.moveTop(v.toDouble()); }, {}, 0, 400);
    addElementRow(
        QStringLiteral("Breite (mm)"), QStringLiteral("breite"), Editor::Number,
        [](const Element& e) { return e.rect.width(); },
        [](Element& e, const QVariant& v) { e.rect.setWidth(v.toDouble()); }, {}, 0, 400);
    addElementRow(
        QStringLiteral("Höhe (mm)"), QStringLiteral("hoehe"), Editor::Number,
        [](const Element& e) { return e.rect.height(); },
        [](Element& e, const QVariant& v) { e.rect.setHeight(v.toDouble()); }, {}, 0, 400);
    // Label, Text and RichText share one multi-line text row, labelled HTML for rich text.
    if (t == ElementType::Label || t == ElementType::Text || t == ElementType::RichText)
        addElementRow(
            t == ElementType::RichText ? QStringLiteral("HTML") : QStringLiteral("Text"),
            QStringLiteral("text"), Editor::MultiLine, [](const Element& e) { return e.text; },
            [](Element& e, const QVariant& v) { e.text = v.toString(); });
    if (t == ElementType::Field || t == ElementType::Picture)
        addElementRow(
            QStringLiteral("Feld"), QStringLiteral("feld"), Editor::EditableChoice,
            [](const Element& e) { return e.field; },
            [](Element& e, const QVariant& v) { e.field = v.toString().trimmed(); }, fieldChoices());
    if (t == ElementType::Field)
        addElementRow(
            QStringLiteral("Aggregat"), QStringLiteral("aggregat"), Editor::Choice,
            [](const Element& e) { return int(e.aggregate); },
            [](Element& e, const QVariant& v) { e.aggregate = Aggregate(v.toInt()); },
            {{QStringLiteral("keines"), int(Aggregate::None)},
             {QStringLiteral("Anzahl"), int(Aggregate::Count)},
             {QStringLiteral("Summe"), int(Aggregate::Sum)}});
    if (t == ElementType::Picture) {
        addElementRow(
            QStringLiteral("Datei"), QStringLiteral("datei"), Editor::Text,
            [](const Element& e) { return e.file; },
            [](Element& e, const QVariant& v) { e.file = v.toString().trimmed(); });
        addElementRow(
            QStringLiteral("Skalierung"), QStringLiteral("skalierung"), Editor::Choice,
            [](const Element& e) { return int(e.scale); },
            [](Element& e, const QVariant& v) { e.scale = PictureScale(v.toInt()); },
            {{QStringLiteral("einpassen"), int(PictureScale::Fit)},
             {QStringLiteral("strecken"), int(PictureScale::Stretch)},
             {QStringLiteral("Originalgröße"), int(PictureScale::None)}});
    }
    // The five system values are each titled by systemValueTitle and stored as their int.
    if (t == ElementType::SystemValue) {
        QList<Option> values;
        for (SystemValue v : {SystemValue::Date, SystemValue::Time, SystemValue::PageNumber,
                              SystemValue::PageCount, SystemValue::PageOfPages})
            values.append(Option{systemValueTitle(v), int(v)});
        addElementRow(
            QStringLiteral("Systemwert"), QStringLiteral("systemwert"), Editor::Choice,
            [](const Element& e) { return int(e.system); },
            [](Element& e, const QVariant& v) { e.system = SystemValue(v.toInt()); }, values);
    }
    // Font and alignment rows go to elements that isText reports, and to rich text.
    if (el->isText() || t == ElementType::RichText)
        addTextRows();
    if (el->isText() || t == ElementType::RichText || t == ElementType::Picture)
        addElementRow(
            QStringLiteral("Drucken wenn leer"), QStringLiteral("element_drucken_wenn_leer"), Editor::Check,
            [](const Element& e) { return e.printIfEmpty; },
            [](Element& e, const QVariant& v) { e.printIfEmpty = v.toBool(); });
    addElementRow(
        QStringLiteral("Bedingung"), QStringLiteral("bedingung"), Editor::Text,
        [](const Element& e) { return e.condition; },
        [](Element& e, const QVariant& v) { e.condition = v.toString().trimmed(); });
    addConditionHint([this] {
        const Element* e = m_model->selectedElement();
        return e ? e->condition : QString();
    });
    if (t == ElementType::Line)
        addElementRow(
            QStringLiteral("Richtung"), QStringLiteral("richtung"), Editor::Choice,
            [](const Element& e) { return int(e.direction); },
            [](Element& e, const QVariant& v) { e.direction = LineDirection(v.toInt()); },
            {{QStringLiteral("waagerecht"), int(LineDirection::Horizontal)},
             {QStringLiteral("senkrecht"), int(LineDirection::Vertical)},
             {QStringLiteral("schräg"), int(LineDirection::Diagonal)}});
    if (t == ElementType::Line || t == ElementType::Rectangle)
        addElementRow(
            QStringLiteral("Linienstärke (pt)"), QStringLiteral("linienstaerke"), Editor::Number,
            [](const Element& e) { return e.penWidth; },
            [](Element& e, const QVariant& v) { e.penWidth = v.toDouble(); }, {}, 0, 20);
    // Colour and background rows are added for every element type.
    addElementRow(
        QStringLiteral("Farbe"), QStringLiteral("farbe"), Editor::Color,
        [](const Element& e) { return e.color; },
        [](Element& e, const QVariant& v) { e.color = v.value<QColor>(); });
    addElementRow(
        QStringLiteral("Hintergrund"), QStringLiteral("hintergrund"), Editor::Color,
        [](const Element& e) { return e.background; },
        [](Element& e, const QVariant& v) { e.background = v.value<QColor>(); });
    // Lines and rectangles get no frame rows.
    if (t != ElementType::Line && t != ElementType::Rectangle)
        addFrameRows();
}

// Font, alignment and growth of an element that shows text.
void PropertyPanel::addTextRows() {
    addElementRow(
        QStringLiteral("Schriftart"), QStringLiteral("element_schriftart"), Editor::Text,
        [](const Element& e) { return e.font.family; },
        [](Element& e, const QVariant& v) { e.font.family = v.toString().trimmed(); });
    // The range starts at 0, which the label marks as the standard size.
    addElementRow(
        QStringLiteral("Schriftgröße (pt, 0: Standard)"), QStringLiteral("element_schriftgroesse"),
        Editor::Number, [](const Element& e) { return e.font.size; },
        [](Element& e, const QVariant& v) { e.font.size = v.toDouble(); }, {}, 0, 72);
    addElementRow(
        QStringLiteral("Fett"), QStringLiteral("fett"), Editor::Check,
        [](const Element& e) { return e.font.bold; },
        [](Element& e, const QVariant& v) { e.font.bold = v.toBool(); });
    addElementRow(
        QStringLiteral("Kursiv"), QStringLiteral("kursiv"), Editor::Check,
        [](const Element& e) { return e.font.italic; },
        [](Element& e, const QVariant& v) { e.font.italic = v.toBool(); });
    addElementRow(
        QStringLiteral("Unterstrichen"), QStringLiteral("unterstrichen"), Editor::Check,
        [](const Element& e) { return e.font.underline; },
        [](Element& e, const QVariant& v) { e.font.underline = v.toBool(); });
    addElementRow(
        QStringLiteral("Ausrichtung"), QStringLiteral("h_ausrichtung"), Editor::Choice,
        [](const Element& e) { return int(e.halign); },
        [](Element& e, const QVariant& v) { e.halign = HAlign(v.toInt()); },
        {{QStringLiteral("links"), int(HAlign::Left)},
         {QStringLiteral("zentriert"), int(HAlign::Center)},
         {QStringLiteral("rechts"), int(HAlign::Right)},
         {QStringLiteral("Blocksatz"), int(HAlign::Justify)}});
    addElementRow(
        QStringLiteral("Vertikal"), QStringLiteral("v_ausrichtung"), Editor::Choice,
        [](const Element& e) { return int(e.valign); },
        [](Element& e, const QVariant& v) { e.valign = VAlign(v.toInt()); },
        {{QStringLiteral("oben"), int(VAlign::Top)},
         {QStringLiteral("mittig"), int(VAlign::Center)},
         {QStringLiteral("unten"), int(VAlign::Bottom)}});
    addElementRow(
        QStringLiteral("Wächst mit dem Text"), QStringLiteral("waechst"), Editor::Check,
        [](const Element& e) { return e.canGrow; },
        [](Element& e, const QVariant& v) { e.canGrow = v.toBool(); });
    addElementRow(
        QStringLiteral("Zeilenumbruch"), QStringLiteral("umbruch"), Editor::Check,
        [](const Element& e) { return e.wordWrap; },
        [](Element& e, const QVariant& v) { e.wordWrap = v.toBool(); });
}

// The frame and the padding inside it, of every element but lines and rectangles.
void PropertyPanel::addFrameRows() {
    addElementRow(
        QStringLiteral("Rahmen"), QStringLiteral("rahmen"), Editor::Choice,
        [](const Element& e) {
            // Maps the four sides to a choice: all four give 2 (ringsum), bottom without top gives
            // 1 (unten), any other side set gives 3 (eigener), none gives 0. Example: only top and
            // right give 3.
            return e.frame.left && e.frame.top && e.frame.right && e.frame.bottom ? 2
                   : e.frame.bottom && !e.frame.top                               ? 1
                   : e.frame.any()                                                ? 3
                                                                                  : 0;
        },
        [](Element& e, const QVariant& v) {
            const int k = v.toInt();
            // Choosing "eigener" leaves the sides as they are, so a custom frame is kept.
            if (k == 3)
                return;
            // 0 clears every side, 1 sets only the bottom, 2 sets all four.
            e.frame.left = e.frame.right = e.frame.top = (k == 2);
            e.frame.bottom = k >= 1;
        },
        {{QStringLiteral("keiner"), 0},
         {QStringLiteral("unten"), 1},
         {QStringLiteral("ringsum"), 2},
         {QStringLiteral("eigener"), 3}});
    // Padding inside the frame in millimetres, limited to 0 to 50.
    addElementRow(
        QStringLiteral("Innenabstand (mm)"), QStringLiteral("innenabstand"), Editor::Number,
        [](const Element& e) { return e.padding; },
        [](Element& e, const QVariant& v) { e.padding = v.toDouble(); }, {}, 0, 50);
}

} // namespace tv::report
