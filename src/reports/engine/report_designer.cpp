/*
 * A modal report designer dialog built around one DesignerModel, which holds the report, its path,
 * the selection and the undo stack. A toolbar, an element palette, a scrollable band canvas, a
 * field tree and a property panel all read from and edit that model. The model's modifiedChanged
 * and pathChanged signals keep the window title current. Save, save-as, preview and closing go
 * through replaceable hooks (file chooser, close question, preview hook), so they can run without
 * blocking dialogs. Preview renders the model's report with renderReport and shows any ReportError
 * as a message.
 */
#include "reports/engine/report_designer.h"

#include "reports/engine/designer_canvas.h"
#include "reports/engine/designer_properties.h"
#include "reports/engine/renderer.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_preview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv::report {

namespace {

// The tree of datasets and fields; a field is dragged onto the canvas.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only child items, which are fields, produce drag data. An empty selection or a top-level
    // dataset item returns null, and the drag does not start. The payload is the "dataset.field"
    // reference kept in UserRole, set both under the canvas's mime type and as bracketed text; for
    // example "orders.total" becomes "[orders.total]".
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* data = new QMimeData;
        const QString ref = items.first()->data(0, Qt::UserRole).toString();
        data->setData(QLatin1String(DesignCanvas::FieldMimeType), ref.toUtf8());
        data->setText(QLatin1Char('[') + ref + QLatin1Char(']'));
        return data;
    }
    // Offering only the canvas's mime type limits the tree to being a source of field references.
    QStringList mimeTypes() const override { return {QLatin1String(DesignCanvas::FieldMimeType)}; }
};

} // namespace

// Order matters here: the model must load before any widget reads it, the property panel must
// exist before fillFieldTree passes it names, and the signals are connected only after every
// widget is built.
ReportDesigner::ReportDesigner(const QString& path, DataProvider* data, QWidget* parent)
    : QDialog(parent), m_data(data), m_model(new DesignerModel(this)) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // This runs before any widget is built, so a throw leaves the constructor and reaches the
    // caller with no designer created.
    m_model->open(path); // throws for an unreadable file

    // actions
    auto* bar = new QToolBar(this);
    // Each action created here is owned by the dialog and added to the toolbar. An empty key
    // sequence means no shortcut, and SP_CustomBase marks "no icon".
    auto action = [&](const QString& name, const QString& text, const QKeySequence& key,
                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        bar->addAction(a);
        return a;
    };
    QAction* saveAction = action(QStringLiteral("Speichern"), QStringLiteral("Speichern"), QKeySequence::Save,
                                 QStyle::SP_DialogSaveButton);
    QAction* saveAsAction =
        action(QStringLiteral("SpeichernUnter"), QStringLiteral("Speichern unter …"), QKeySequence());
    bar->addSeparator();
    // These actions come from the model's undo stack, so they enable, disable and relabel
    // themselves as commands are pushed, undone and redone.
    QAction* undoAction = m_model->undoStack()->createUndoAction(this, QStringLiteral("Rückgängig"));
    undoAction->setObjectName(QStringLiteral("Rueckgaengig"));
    undoAction->setShortcut(QKeySequence::Undo);
    bar->addAction(undoAction);
    QAction* redoAction = m_model->undoStack()->createRedoAction(this, QStringLiteral("Wiederholen"));
    redoAction->setObjectName(QStringLiteral("Wiederholen"));
    // Redo answers to Ctrl+Y as well as the platform's standard Redo key.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    bar->addAction(redoAction);
    QAction* deleteAction = action(QStringLiteral("Loeschen"), QStringLiteral("Löschen"), QKeySequence());
    bar->addSeparator();
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("BandEinfuegen"));
    bandButton->setText(QStringLiteral("Band einfügen"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // Each entry appends a band of that type through the model; the returned index is not used
    // here.
    for (BandType t : {BandType::Title, BandType::PageHeader, BandType::ColumnHeader, BandType::GroupHeader,
                       BandType::Detail, BandType::SubDetail, BandType::GroupFooter, BandType::Summary,
                       BandType::PageFooter})
        bandMenu->addAction(bandTypeTitle(t), this, [this, t] { m_model->addBand(t); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addSeparator();
    QAction* previewAction =
        action(QStringLiteral("Vorschau"), QStringLiteral("Vorschau"), QKeySequence(Qt::Key_F9));
    bar->addSeparator();
    auto* zoomLabel = new QLabel(QStringLiteral(" Zoom: "), bar);
    bar->addWidget(zoomLabel);
    auto* zoom = new QComboBox(bar);
    zoom->setObjectName(QStringLiteral("Zoom"));
    // The item data holds the zoom factor, for example 125 becomes 1.25.
    for (int z : {75, 100, 125, 150, 200, 300})
        zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // The combo starts on 125 %. The canvas zoom only changes when the user activates an entry
    // (see the activated connection below).
    zoom->setCurrentIndex(2);
    zoomLabel->setBuddy(zoom);
    bar->addWidget(zoom);
    bar->addSeparator();
    QAction* closeAction = action(QStringLiteral("Schliessen"), QStringLiteral("Schließen"), QKeySequence());

    // palette
    auto* palette = new QToolBar(this);
    palette->setObjectName(QStringLiteral("Palette"));
    palette->setOrientation(Qt::Vertical);
    palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (ElementType t :
         {ElementType::Label, ElementType::Field, ElementType::Text, ElementType::RichText,
          ElementType::Picture, ElementType::Line, ElementType::Rectangle, ElementType::SystemValue}) {
        // Each palette entry goes through addFromPalette, which chooses the target band. Its
        // object name is "palette_" followed by the element key.
        QAction* a = palette->addAction(elementTypeTitle(t), this, [this, t] { addFromPalette(t); });
        a->setObjectName(QStringLiteral("palette_") + elementTypeKey(t));
        a->setToolTip(QStringLiteral("%1 in das gewählte Band einfügen").arg(elementTypeTitle(t)));
    }

    // canvas
    m_canvas = new DesignCanvas(m_model, this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Mid);

    // fields and properties
    m_fields = new FieldTree(this);
    m_fields->setObjectName(QStringLiteral("Datenfelder"));
    m_fields->setAccessibleName(QStringLiteral("Datenquellen und Felder"));
    m_fields->setHeaderLabel(QStringLiteral("Datenquellen und Felder"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    // The property panel edits the same model as the canvas, so both show the same selection and
    // changes.
    m_properties = new PropertyPanel(m_model, this);
    auto* propertyScroll = new QScrollArea(this);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setWidget(m_properties);
    auto* side = new QSplitter(Qt::Vertical, this);
    side->addWidget(m_fields);
    side->addWidget(propertyScroll);
    side->setStretchFactor(1, 2);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(palette);
    split->addWidget(scroll);
    split->addWidget(side);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 1);
    // The canvas gives way on a small screen; the palette and the property panel stay.
    side->setMinimumWidth(320);
    split->setCollapsible(0, false);
    split->setCollapsible(2, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    // This must come after m_properties is created, because fillFieldTree hands the names to the
    // property panel.
    fillFieldTree();

    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    connect(saveAsAction, &QAction::triggered, this, [this] { saveAs(); });
    connect(deleteAction, &QAction::triggered, m_model, &DesignerModel::removeSelected);
    connect(previewAction, &QAction::triggered, this, &ReportDesigner::preview);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
    connect(zoom, &QComboBox::activated, this,
            [this, zoom] { m_canvas->setZoom(zoom->currentData().toDouble()); });
    // Double-clicking a field inserts it into the selected band, or else into the first data band.
    // Unlike addFromPalette, it never falls back to band 0 and never creates a band; with no data
    // band, nothing happens. Dataset items are ignored.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item->parent())
            return;
        int band = m_model->selection().band;
        if (band < 0)
            for (int i = 0; i < m_model->report().bands.size() && band < 0; ++i)
                if (m_model->report().bands.at(i).isDataBand())
                    band = i;
        if (band >= 0)
            m_model->addElement(band, ElementType::Field, QPointF(), item->data(0, Qt::UserRole).toString());
    });
    connect(m_model, &DesignerModel::modifiedChanged, this, &ReportDesigner::updateTitle);
    connect(m_model, &DesignerModel::pathChanged, this, &ReportDesigner::updateTitle);
    updateTitle();
    fitToScreen(split);
    m_canvas->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

// Nine tenths of the screen the designer opens on (a title bar and the desktop's panels
// stay visible); the canvas takes what the palette and the property panel leave.
void ReportDesigner::fitToScreen(QSplitter* split) {
    // The screen is taken from the parent, then this dialog, then the primary screen, with a fixed
    // 1366x738 when there is no screen at all. Example: an available 1920x1040 gives 1728x936. The
    // side column then gets max(340, 432) = 432, and the canvas gets 1728 - 150 - 432 = 1146 (at
    // least 200).
    const QWidget* anchor = parentWidget() ? parentWidget() : this;
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1366, 738);
    const QSize size = available * 0.9;
    resize(size);
    const int palette = 150;
    const int side = std::max(340, size.width() / 4);
    split->setSizes({palette, std::max(200, size.width() - palette - side), side});
}

void ReportDesigner::updateTitle() {
    // A report without a path shows "(neuer Bericht)". A trailing " *" marks unsaved changes.
    const QString path = m_model->path().isEmpty() ? QStringLiteral("(neuer Bericht)")
                                                   : QDir::toNativeSeparators(m_model->path());
    setWindowTitle(QStringLiteral("Report - Designer – %1%2")
                       .arg(path, m_model->isModified() ? QStringLiteral(" *") : QString()));
}

// Rebuilds the tree from the provider. Dataset rows are enabled only, so they cannot be selected
// or dragged. Field rows carry "dataset.field" in UserRole, and the same references go to the
// property panel. With a null provider, the tree and the panel's name lists are empty.
void ReportDesigner::fillFieldTree() {
    m_fields->clear();
    QStringList datasets, fields;
    if (m_data) {
        for (const QString& ds : m_data->datasetNames()) {
            datasets.append(ds);
            auto* top = new QTreeWidgetItem(m_fields, {ds});
            top->setFlags(Qt::ItemIsEnabled);
            for (const QString& f : m_data->fieldNames(ds)) {
                auto* item = new QTreeWidgetItem(top, {f});
                item->setData(0, Qt::UserRole, ds + QLatin1Char('.') + f);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
                fields.append(ds + QLatin1Char('.') + f);
            }
        }
    }
    m_fields->expandAll();
    m_properties->setDataNames(datasets, fields);
}

// The target band is chosen in this order: the selected band, then the first data band, then band
// 0, then a new Detail band when the report has none. Field and Picture elements are preset to the
// first field of the band's dataset when the band has a dataset and the provider lists fields for
// it; otherwise the reference stays empty.
void ReportDesigner::addFromPalette(ElementType type) {
    int band = m_model->selection().band;
    if (band < 0) {
        for (int i = 0; i < m_model->report().bands.size() && band < 0; ++i)
            if (m_model->report().bands.at(i).isDataBand())
                band = i;
        if (band < 0 && !m_model->report().bands.isEmpty())
            band = 0;
    }
    if (band < 0)
        band = m_model->addBand(BandType::Detail);
    QString field;
    if (type == ElementType::Field || type == ElementType::Picture) {
        const QString ds = m_model->report().bands.at(band).dataset;
        if (!ds.isEmpty() && m_data && !m_data->fieldNames(ds).isEmpty())
            field = ds + QLatin1Char('.') + m_data->fieldNames(ds).first();
    }
    m_model->addElement(band, type, QPointF(), field);
    m_canvas->setFocus();
}

// With no bound path, this delegates to saveAs. A ReportError from the model becomes a message box
// and a false result, which done() uses to keep the dialog open.
bool ReportDesigner::save() {
    if (m_model->path().isEmpty())
        return saveAs();
    try {
        m_model->save();
        return true;
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QStringLiteral("Speichern"), e.message());
        return false;
    }
}

// A replaced chooser gets only the template's folder, while the file dialog is given the full
// current path. An empty result means cancel. A name without a suffix gets ".xrpt", so "monthly"
// becomes "monthly.xrpt", but "monthly.txt" keeps its suffix.
bool ReportDesigner::saveAs() {
    const QString dir = m_model->path().isEmpty() ? QString() : QFileInfo(m_model->path()).absolutePath();
    QString path = m_chooser ? m_chooser(this, dir)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Speichern unter"),
                                                            m_model->path().isEmpty() ? dir : m_model->path(),
                                                            QStringLiteral("Berichtsvorlagen (*.xrpt)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".xrpt");
    try {
        m_model->save(path);
        return true;
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QStringLiteral("Speichern unter"), e.message());
        return false;
    }
}

// The base directory is the template's folder, so relative picture files resolve next to it. For a
// new report, source stays empty. Without a provider, a local provider is used that lists no
// datasets or fields and opens only null cursors. It lives only for the duration of the
// renderReport call.
RenderedReport ReportDesigner::renderCurrent() {
    RenderOptions options;
    if (!m_model->path().isEmpty())
        options.baseDir = QFileInfo(m_model->path()).absolutePath();
    options.source = m_model->path();
    class NoData : public DataProvider {
    public:
        QStringList datasetNames() const override { return {}; }
        QStringList fieldNames(const QString&) const override { return {}; }
        std::unique_ptr<Cursor> open(const QString&, const QList<FieldCondition>&) override {
            return nullptr;
        }
        std::unique_ptr<Cursor> current(const QString&) override { return nullptr; }
    } none;
    return renderReport(m_model->report(), m_data ? *m_data : none, options);
}

// A preview hook receives the rendered report instead of a preview dialog being shown. Otherwise
// the report is moved into a modal ReportPreview. Only ReportError is caught and shown here.
void ReportDesigner::preview() {
    try {
        RenderedReport rendered = renderCurrent();
        if (m_previewHook) {
            m_previewHook(rendered);
            return;
        }
        ReportPreview dialog(std::move(rendered), this);
        dialog.setSaveOptions(m_previewSave);
        dialog.exec();
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QStringLiteral("Vorschau"), e.message());
    }
}

// QDialog routes accept() and reject() here, so the close action and Escape also pass through this
// check. Cancel, or a Save that fails, keeps the designer open. Any other answer closes it without
// saving.
void ReportDesigner::done(int result) {
    if (m_model->isModified()) {
        const QString text = QStringLiteral("Die Änderungen an „%1“ speichern?")
                                 .arg(m_model->path().isEmpty() ? QStringLiteral("neuer Bericht")
                                                                : QDir::toNativeSeparators(m_model->path()));
        int answer;
        if (m_question) {
            answer = m_question(this, text);
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Report - Designer"), text,
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
            // The standard buttons are relabelled in German. Save is the default, so Enter saves.
            box.button(QMessageBox::Save)->setText(QStringLiteral("Speichern"));
            box.button(QMessageBox::Discard)->setText(QStringLiteral("Verwerfen"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
            box.setDefaultButton(QMessageBox::Save);
            answer = box.exec();
        }
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Save && !save())
            return;
    }
    QDialog::done(result);
}

} // namespace tv::report
