/*
 * Implements the designer's document. Each change copies the whole report, applies the change to
 * the copy and pushes a SnapshotCommand that holds the report and the selection before and after.
 * QUndoStack::push runs the command's redo, so the change reaches m_report only through restore,
 * which clamps the selection and emits the signals. Keyboard edits pass a merge id so repeated
 * steps collapse into one. Mouse drags call restore directly between beginDrag and endDrag and
 * record one command at the end.
 */
#include "reports/engine/designer_model.h"

#include "reports/engine/report_io.h"

#include <QFileInfo>

namespace tv::report {

namespace {

// One undo step stored as two full report snapshots; undo and redo both replace the model's report
// through restore instead of reversing a single change.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerModel* model, const QString& text, Report before, DesignSelection selBefore,
                    Report after, DesignSelection selAfter, int mergeId)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after)),
          m_selBefore(selBefore), m_selAfter(selAfter), m_id(mergeId) {}

    void undo() override { m_model->restore(m_before, m_selBefore); }
    void redo() override { m_model->restore(m_after, m_selAfter); }
    int id() const override { return m_id; }
    // QUndoStack calls this only for a following command with the same non-negative id. The merge
    // happens only when the new command starts from the selection this one ends on, so repeated
    // moves of one element fuse. Selecting another element and moving it starts a fresh step; the
    // merged command keeps its own before state and takes the newer after state.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const SnapshotCommand*>(other);
        if (o->m_selBefore != m_selAfter)
            return false;
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }

private:
    DesignerModel* m_model;
    Report m_before, m_after;
    DesignSelection m_selBefore, m_selAfter;
    int m_id;
};

// Default size in millimetres (width, height) of a new element; a line starts with zero height.
QSizeF defaultSize(ElementType t) {
    switch (t) {
    case ElementType::Line: return {60, 0};
    case ElementType::Rectangle: return {40, 20};
    case ElementType::Picture: return {30, 20};
    case ElementType::RichText: return {80, 15};
    case ElementType::Text: return {80, 5};
    default: return {40, 5};
    }
}

} // namespace

DesignerModel::DesignerModel(QObject* parent) : QObject(parent) {
    m_report = Report::blank();
    // The modified flag mirrors the undo stack's clean state, so undoing back to the last save
    // reports unmodified again.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

void DesignerModel::open(const QString& path) {
    Report r;
    bool isNew = true;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // r is filled before any member changes, so when loading throws, the model keeps its
        // current report, path and undo history.
        r = loadReport(path); // throws: an unreadable file is never replaced by a blank one
        isNew = false;
    } else {
        r = Report::blank();
        // A new report is titled after the file name without directory and suffixes; an empty path
        // gives an empty title.
        r.title = QFileInfo(path).completeBaseName();
    }
    m_report = r;
    m_path = path;
    m_new = isNew;
    m_sel = DesignSelection();
    m_undo.clear();
    m_undo.setClean();
    emit reportChanged();
    emit selectionChanged();
    emit pathChanged(m_path);
}

void DesignerModel::save(const QString& path) {
    const QString target = path.isEmpty() ? m_path : path;
    // Members change only after saveReport returns, so a failed write leaves the path and the new
    // flag as they were.
    saveReport(m_report, target);
    m_new = false;
    if (target != m_path) {
        m_path = target;
        emit pathChanged(m_path);
    }
    m_undo.setClean();
}

void DesignerModel::select(int band, int element) {
    // The request is clamped first; an unchanged selection emits nothing.
    const DesignSelection s = clamp(DesignSelection{band, element});
    if (s == m_sel)
        return;
    m_sel = s;
    emit selectionChanged();
}

// Keeps a selection valid for the current report. With two bands, {5, 0} becomes {-1, -1}; {1, 7}
// on a band of three elements becomes {1, -1}.
DesignSelection DesignerModel::clamp(DesignSelection s) const {
    if (s.band < 0 || s.band >= m_report.bands.size())
        return DesignSelection();
    if (s.element < -1 || s.element >= m_report.bands.at(s.band).elements.size())
        s.element = -1;
    return s;
}

const Band* DesignerModel::selectedBand() const {
    return m_sel.band >= 0 ? &m_report.bands.at(m_sel.band) : nullptr;
}

const Element* DesignerModel::selectedElement() const {
    const Band* b = selectedBand();
    return b && m_sel.element >= 0 ? &b->elements.at(m_sel.element) : nullptr;
}

// Called from undo and redo; the snapshot's selection may no longer fit, for example after undoing
// an insert, so it is clamped.
void DesignerModel::restore(const Report& report, const DesignSelection& selection) {
    m_report = report;
    const DesignSelection s = clamp(selection);
    const bool selChanged = !(s == m_sel);
    m_sel = s;
    emit reportChanged();
    if (selChanged)
        emit selectionChanged();
}

void DesignerModel::edit(const QString& text, const std::function<void(Report&)>& change, int mergeId) {
    Report after = m_report;
    change(after);
    // A change that leaves the report equal pushes nothing, so committing an unchanged value adds
    // no undo step.
    if (after == m_report)
        return;
    m_undo.push(new SnapshotCommand(this, text, m_report, m_sel, after, m_sel, mergeId));
}

int DesignerModel::addElement(int band, ElementType type, QPointF pos, const QString& field) {
    if (band < 0 || band >= m_report.bands.size())
        return -1;
    Element e;
    e.type = type;
    e.name = m_report.uniqueElementName(type);
    e.rect = QRectF(pos, defaultSize(type));
    e.field = field;
    switch (type) {
    case ElementType::Label: e.text = QStringLiteral("Beschriftung"); break;
    case ElementType::Text:
        e.text = field.isEmpty() ? QStringLiteral("Text") : QLatin1Char('[') + field + QLatin1Char(']');
        break;
    case ElementType::RichText: e.text = QStringLiteral("<p>Formatierter <b>Text</b></p>"); break;
    case ElementType::SystemValue: e.system = SystemValue::Date; break;
    default: break;
    }
    const double width = m_report.page.contentWidth();
    // With a content width of 180, a Text element 80 wide placed at x 150 would end at 230, so it
    // moves to x 100; an element wider than the content goes to x 0.
    if (e.rect.right() > width)
        e.rect.moveLeft(std::max(0.0, width - e.rect.width()));
    Report after = m_report;
    after.bands[band].elements.append(e);
    Band& b = after.bands[band];
    // The band grows to hold the element: placed at y 8 with height 5 in a 10 mm band, the band
    // becomes 13 mm.
    if (e.rect.bottom() > b.height)
        b.height = e.rect.bottom();
    const int index = int(b.elements.size()) - 1;
    m_undo.push(new SnapshotCommand(this, QStringLiteral("%1 einfügen").arg(elementTypeTitle(type)), m_report,
                                    m_sel, after, DesignSelection{band, index}, -1));
    return index;
}

void DesignerModel::removeSelected() {
    const DesignSelection s = m_sel;
    if (s.band < 0)
        return;
    if (s.element < 0) {
        removeBand(s.band);
        return;
    }
    Report after = m_report;
    after.bands[s.band].elements.removeAt(s.element);
    m_undo.push(new SnapshotCommand(this, QStringLiteral("Element löschen"), m_report, s, after,
                                    DesignSelection{s.band, -1}, -1));
}

void DesignerModel::moveSelected(double dx, double dy) {
    const DesignSelection s = m_sel;
    if (s.band < 0 || s.element < 0)
        return;
    edit(
        QStringLiteral("Element verschieben"),
        [&](Report& r) {
            QRectF& rect = r.bands[s.band].elements[s.element].rect;
            // Coordinates stop at zero. Merge id 1 makes a run of arrow presses one undo step.
            rect.moveTo(std::max(0.0, rect.x() + dx), std::max(0.0, rect.y() + dy));
        },
        1);
}

void DesignerModel::resizeSelected(double dw, double dh) {
    const DesignSelection s = m_sel;
    if (s.band < 0 || s.element < 0)
        return;
    edit(
        QStringLiteral("Elementgröße ändern"),
        [&](Report& r) {
            QRectF& rect = r.bands[s.band].elements[s.element].rect;
            // Width and height stop at zero; merge id 2 keeps resizes apart from moves.
            rect.setWidth(std::max(0.0, rect.width() + dw));
            rect.setHeight(std::max(0.0, rect.height() + dh));
        },
        2);
}

int DesignerModel::addBand(BandType type) {
    Report after = m_report;
    Band b;
    b.type = type;
    b.name = after.uniqueBandName(type);
    b.height = type == BandType::Title ? 20 : 10;
    if (type == BandType::SubDetail || type == BandType::GroupHeader || type == BandType::GroupFooter) {
        for (const Band& d : after.bands)
            if (d.type == BandType::Detail) {
                // A SubDetail takes the dataset of the first Detail band as its master.
                if (type == BandType::SubDetail)
                    b.master = d.dataset;
                break;
            }
    }
    // after the last band that comes before it
    int at = 0;
    const int order = bandTypeOrder(type);
    // The band goes after the last band whose type order is not above its own. With orders 0, 2, 5
    // and a new band of order 2, it is inserted at index 2.
    for (int i = 0; i < after.bands.size(); ++i)
        if (bandTypeOrder(after.bands.at(i).type) <= order)
            at = i + 1;
    after.bands.insert(at, b);
    m_undo.push(new SnapshotCommand(this, QStringLiteral("Band einfügen"), m_report, m_sel, after,
                                    DesignSelection{at, -1}, -1));
    return at;
}

void DesignerModel::removeBand(int band) {
    if (band < 0 || band >= m_report.bands.size())
        return;
    Report after = m_report;
    after.bands.removeAt(band);
    // The selection falls back to the report, since the deleted index may now name another band or
    // none.
    m_undo.push(new SnapshotCommand(this, QStringLiteral("Band löschen"), m_report, m_sel, after,
                                    DesignSelection(), -1));
}

void DesignerModel::beginDrag() {
    m_dragging = true;
    m_dragStart = m_report;
    m_dragStartSel = m_sel;
}

void DesignerModel::dragTo(const Report& report, const DesignSelection& selection) {
    if (!m_dragging)
        return;
    // Intermediate drag states are shown through restore but push no command.
    restore(report, selection);
}

void DesignerModel::endDrag(const QString& text) {
    if (!m_dragging)
        return;
    m_dragging = false;
    // A drag that ends where it began, such as a click without movement, records no step.
    if (m_report == m_dragStart)
        return;
    const Report after = m_report;
    const DesignSelection sel = m_sel;
    m_report = m_dragStart; // the command's redo applies the change again
    m_undo.push(new SnapshotCommand(this, text, m_dragStart, m_dragStartSel, after, sel, -1));
}

} // namespace tv::report
