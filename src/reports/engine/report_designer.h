#pragma once
// The modal report designer, titled with the template's path: band canvas,
// element palette, property panel, the datasets and fields of the data
// provider, undo and redo, save and preview.

#include "reports/engine/data_provider.h"
#include "reports/engine/designer_model.h"
#include "reports/engine/rendered_report.h"
#include "reports/engine/report_preview.h"

#include <QDialog>

#include <functional>

class QAction;
class QSplitter;
class QTreeWidget;

namespace tv::report {

class DesignCanvas;
class PropertyPanel;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens the template at `path`: an existing file is loaded (ReportError
    // when it cannot be read); an empty path or a missing file starts a new,
    // empty report that is saved under that path. `data` may be null (no
    // fields offered, no preview data).
    ReportDesigner(const QString& path, DataProvider* data, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    DesignerModel* model() { return m_model; }
    DesignCanvas* canvas() { return m_canvas; }

    // Saves to the bound path (asking for one when there is none); shows an
    // error message and returns false when that fails.
    bool save();
    bool saveAs();
    // Renders the report as designed over the provider's data.
    RenderedReport renderCurrent();
    void preview();
    // Adds an element from the palette to the selected band.
    void addFromPalette(ElementType type);

    // Replaceable dialogs (tests drive the designer without blocking).
    using FileChooser = std::function<QString(QWidget* parent, const QString& dir)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    // Asked when closing with unsaved changes: Save, Discard or Cancel
    // (QMessageBox::StandardButton).
    using CloseQuestion = std::function<int(QWidget* parent, const QString& text)>;
    void setCloseQuestion(CloseQuestion question) { m_question = std::move(question); }
    using PreviewHook = std::function<void(RenderedReport&)>;
    void setPreviewHook(PreviewHook hook) { m_previewHook = std::move(hook); }
    // Handed to the preview: what its "Speichern unter" proposes and tells.
    void setPreviewSaveOptions(ReportPreview::SaveOptions options) { m_previewSave = std::move(options); }

public slots:
    void done(int result) override;

private:
    void updateTitle();
    void fillFieldTree();
    void fitToScreen(QSplitter* split);

    DataProvider* m_data;
    DesignerModel* m_model;
    DesignCanvas* m_canvas = nullptr;
    PropertyPanel* m_properties = nullptr;
    QTreeWidget* m_fields = nullptr;
    FileChooser m_chooser;
    CloseQuestion m_question;
    PreviewHook m_previewHook;
    ReportPreview::SaveOptions m_previewSave;
};

} // namespace tv::report
