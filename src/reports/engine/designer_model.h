#pragma once
// The designer's document: the report being edited, its path, the selection
// and the undo stack. Every change is one undo step (a snapshot of the
// report before and after), so the canvas, the property panel and the tests
// all change the report the same way.

#include "reports/engine/report_model.h"

#include <QObject>
#include <QPointF>
#include <QUndoStack>

#include <functional>

namespace tv::report {

struct DesignSelection {
    int band = -1;    // -1: the report (page settings)
    int element = -1; // -1: the band itself
    bool operator==(const DesignSelection&) const = default;
};

class DesignerModel : public QObject {
    Q_OBJECT
public:
    explicit DesignerModel(QObject* parent = nullptr);

    // Opens a template: an existing file is loaded (ReportError when it cannot
    // be read); an empty path or a missing file starts a new, empty report
    // bound to that path.
    void open(const QString& path);
    // Writes the report to its path (or to `path`, which it is then bound
    // to); throws ReportError.
    void save(const QString& path = QString());
    QString path() const { return m_path; }
    bool isNew() const { return m_new; }
    bool isModified() const { return !m_undo.isClean(); }

    const Report& report() const { return m_report; }
    QUndoStack* undoStack() { return &m_undo; }

    DesignSelection selection() const { return m_sel; }
    void select(int band, int element = -1);
    const Band* selectedBand() const;
    const Element* selectedElement() const;

    // One undoable change; `mergeId` >= 0 merges repeated changes of the same
    // kind on the same selection (keyboard moves) into one step.
    void edit(const QString& text, const std::function<void(Report&)>& change, int mergeId = -1);

    // Adds an element of the type to a band at a position (mm), selects it.
    int addElement(int band, ElementType type, QPointF pos = QPointF(), const QString& field = QString());
    void removeSelected();
    void moveSelected(double dxMm, double dyMm);   // keyboard
    void resizeSelected(double dwMm, double dhMm); // keyboard
    int addBand(BandType type);
    void removeBand(int band);

    // Mouse drags: changes shown at once, one undo step when finished.
    void beginDrag();
    void dragTo(const Report& report, const DesignSelection& selection);
    void endDrag(const QString& text);
    bool dragging() const { return m_dragging; }

    // Applied by the undo commands.
    void restore(const Report& report, const DesignSelection& selection);

signals:
    void reportChanged();
    void selectionChanged();
    void modifiedChanged(bool modified);
    void pathChanged(const QString& path);

private:
    DesignSelection clamp(DesignSelection s) const;

    Report m_report;
    QString m_path;
    bool m_new = true;
    DesignSelection m_sel;
    QUndoStack m_undo;
    bool m_dragging = false;
    Report m_dragStart;
    DesignSelection m_dragStartSel;
};

} // namespace tv::report
