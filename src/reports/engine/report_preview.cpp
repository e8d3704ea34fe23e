/*
 * Shows a RenderedReport one page at a time in a PageView inside a scroll area, under a toolbar
 * for navigation, zoom, printing and saving. The dialog owns the report, and the view holds a
 * reference to it so that it can paint the current page. Every change of page or zoom ends in
 * updateControls, which sets the page label, the navigation buttons and the zoom box from m_page
 * and m_zoomMode. While a fitting zoom mode is active, an event filter on the scroll area's
 * viewport recomputes the zoom whenever the viewport is resized; a fixed zoom stays as it is.
 * Saving takes the export format from the file's extension, or else from the chosen filter, and
 * hands the path to exportReport.
 */
#include "reports/engine/report_preview.h"

#include "reports/engine/report_error.h"
#include "reports/engine/report_print.h"
#include "reports/engine/text_measure.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv::report {

// Paints one page of the report at the preview's zoom.
class PageView : public QWidget {
public:
    // The view keeps a reference rather than a copy. ReportPreview passes its own m_report, which
    // it has already filled by the time the view is built.
    explicit PageView(const RenderedReport& report, QWidget* parent) : QWidget(parent), m_report(report) {
        setObjectName(QStringLiteral("seite"));
        // paintEvent fills the whole widget itself, so Qt can skip erasing the background before
        // each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setPage(int page) {
        m_page = page;
        update();
    }
    void setZoom(double zoom) {
        m_zoom = zoom;
        // Pixels per millimetre at this zoom. For example, a 210 mm wide page at 96 logical dpi
        // and zoom 1.0 is int(793.7) = 793 px wide, plus 2 × 12 px of border, giving 817. The
        // fixed size is what makes the scroll area show scroll bars when the page is larger than
        // the viewport.
        const double pxPerMm = logicalDpiX() / mmPerInch * m_zoom;
        setFixedSize(QSize(int(m_report.pageSize.width() * pxPerMm) + 2 * border,
                           int(m_report.pageSize.height() * pxPerMm) + 2 * border));
        update();
    }
    double zoom() const { return m_zoom; }
    // Grey margin in pixels on each side of the sheet. fitWidth and fitPage subtract it as well,
    // so that a fitted page leaves it visible.
    static constexpr int border = 12;

protected:
    // Painting goes in this order: grey background, a shadow offset 3 px down and right, the white
    // sheet, and then the page. The clip keeps page content from spilling onto the border and the
    // shadow.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QRectF sheet(border, border, width() - 2 * border, height() - 2 * border);
        p.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(sheet, Qt::white);
        p.setClipRect(sheet);
        // The sheet rectangle follows from the widget size that setZoom fixed, so the page is
        // scaled to the current zoom through the target rectangle.
        m_report.paintPage(p, m_page, sheet);
    }

private:
    const RenderedReport& m_report;
    // This index is not checked here; ReportPreview clamps it before calling setPage.
    int m_page = 0;
    double m_zoom = 1.0;
};

namespace {

// The steps must stay in ascending order: zoomIn scans them forwards and zoomOut backwards. They
// also fill the zoom box.
const double zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// The tooltip doubles as the accessible name. SP_CustomBase marks "no icon", in which case the
// button shows only its text; with an icon, the text is shown beside it.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text, const QString& tip,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(bar->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    bar->addWidget(b);
    return b;
}

} // namespace

ReportPreview::ReportPreview(RenderedReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Vorschau")
                                            : QStringLiteral("Vorschau – %1").arg(m_report.title));
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* bar = new QToolBar(this);
    auto* printButton =
        toolButton(bar, QStringLiteral("Drucken"), QStringLiteral("Drucken"), QStringLiteral("Drucken"));
    auto* saveButton = toolButton(bar, QStringLiteral("Speichern"), QStringLiteral("Speichern unter …"),
                                  QStringLiteral("Speichern unter …"), QStyle::SP_DialogSaveButton);
    bar->addSeparator();
    m_first =
        toolButton(bar, QStringLiteral("ErsteSeite"), QStringLiteral("|<"), QStringLiteral("Erste Seite"));
    m_prev =
        toolButton(bar, QStringLiteral("VorigeSeite"), QStringLiteral("<"), QStringLiteral("Vorige Seite"));
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("SeiteVon"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_next = toolButton(bar, QStringLiteral("NaechsteSeite"), QStringLiteral(">"),
                        QStringLiteral("Nächste Seite"));
    m_last =
        toolButton(bar, QStringLiteral("LetzteSeite"), QStringLiteral(">|"), QStringLiteral("Letzte Seite"));
    bar->addSeparator();
    auto* zoomOutButton =
        toolButton(bar, QStringLiteral("Verkleinern"), QStringLiteral("–"), QStringLiteral("Verkleinern"));
    auto* zoomLabel = new QLabel(QStringLiteral(" Zoom: "), bar);
    bar->addWidget(zoomLabel);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("Zoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("Zoom"));
    // The negative data values mark the fitting modes, so applyZoomChoice can tell them apart from
    // real zoom factors. They are items 0 and 1, which updateControls selects by index.
    m_zoomBox->addItem(QStringLiteral("Seitenbreite"), -1.0);
    m_zoomBox->addItem(QStringLiteral("Ganze Seite"), -2.0);
    for (double z : zoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)), z);
    zoomLabel->setBuddy(m_zoomBox);
    bar->addWidget(m_zoomBox);
    auto* zoomInButton =
        toolButton(bar, QStringLiteral("Vergroessern"), QStringLiteral("+"), QStringLiteral("Vergrößern"));
    bar->addSeparator();
    auto* closeButton = toolButton(bar, QStringLiteral("Schliessen"), QStringLiteral("Schließen"),
                                   QStringLiteral("Schließen"), QStyle::SP_DialogCloseButton);

    // m_report has already been moved in by the initializer list, so the view refers to the
    // dialog's own copy.
    m_view = new PageView(m_report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Seiten"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(saveButton, &QToolButton::clicked, this, &ReportPreview::saveAs);
    // Neighbouring pages may be out of range (m_page - 1 on the first page); setCurrentPage clamps
    // them.
    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(m_report.pageCount() - 1); });
    connect(zoomInButton, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
    // activated is emitted only for a choice made by the user, not when updateControls sets the
    // index from code, so no loop arises.
    connect(m_zoomBox, &QComboBox::activated, this, [this] { applyZoomChoice(); });

    // the fitting zooms follow the visible area, whenever it changes size
    m_scroll->viewport()->installEventFilter(this);
    // The order matters here. The dialog gets its size first, setZoom(1.0) gives the view a size
    // inside the scroll area, and then fitWidth measures the viewport. Later resizes, including
    // the maximising in exec, are refitted through the event filter.
    resize(900, 700);
    m_view->setZoom(1.0);
    fitWidth();
    updateControls();
}

// Only resize events of the viewport are acted on. The event is still passed to the base class, so
// the viewport handles it as usual.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        // In Fixed mode the zoom is left alone when the viewport is resized.
        if (m_zoomMode == ZoomMode::Width)
            fitWidth();
        else if (m_zoomMode == ZoomMode::Page)
            fitPage();
    }
    return QDialog::eventFilter(watched, event);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::exec() {
    // Maximising resizes the viewport, and while a fitting mode is active the event filter refits
    // the page to the new size.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void ReportPreview::setCurrentPage(int page) {
    // last is at least 0, so the clamp stays valid with zero pages, where pageCount() - 1 would be
    // -1. With 5 pages, a request for 7 gives 4 and a request for -1 gives 0.
    const int last = std::max(0, m_report.pageCount() - 1);
    m_page = std::clamp(page, 0, last);
    m_view->setPage(m_page);
    // Each newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

double ReportPreview::zoom() const { return m_view->zoom(); }

// Any explicit zoom leaves the fitting modes, so later resizes no longer change it. The factor is
// held between 0.1 and 8.0.
void ReportPreview::setZoom(double zoom) {
    m_zoomMode = ZoomMode::Fixed;
    m_view->setZoom(std::clamp(zoom, 0.1, 8.0));
    updateControls();
}

// Takes the first step strictly above the current zoom. The 1e-6 tolerance keeps a zoom that
// equals a step from choosing that step again. From 1.0 this gives 1.25; from a fitted 1.1 it also
// gives 1.25; from 4.0 nothing happens.
void ReportPreview::zoomIn() {
    for (double z : zoomSteps)
        if (z > zoom() + 1e-6) {
            setZoom(z);
            return;
        }
}

// The mirror of zoomIn: scans the steps from the top for the first one strictly below the current
// zoom. From 1.0 this gives 0.75; at 0.25 or below nothing happens.
void ReportPreview::zoomOut() {
    for (int i = int(std::size(zoomSteps)) - 1; i >= 0; --i)
        if (zoomSteps[i] < zoom() - 1e-6) {
            setZoom(zoomSteps[i]);
            return;
        }
}

void ReportPreview::fitWidth() {
    m_zoomMode = ZoomMode::Width;
    // The width left for the page is the viewport minus both borders and 4 more pixels. With a 900
    // px viewport at 96 dpi and a 210 mm page: (900 - 24 - 4) / 793.7 ≈ 1.10.
    const double available = m_scroll->viewport()->width() - 2 * PageView::border - 4;
    const double pxPerMm = logicalDpiX() / mmPerInch;
    // The 0.1 floor covers a viewport narrower than the borders, where available would be zero or
    // negative.
    m_view->setZoom(std::max(0.1, available / (m_report.pageSize.width() * pxPerMm)));
    updateControls();
}

void ReportPreview::fitPage() {
    m_zoomMode = ZoomMode::Page;
    const QSize vp = m_scroll->viewport()->size();
    const double pxPerMm = logicalDpiX() / mmPerInch;
    // The smaller of the width and height ratios lets the whole page fit both ways. For a 900 ×
    // 600 px viewport, an A4 portrait page at 96 dpi gives zw ≈ 872 / 793.7 ≈ 1.10 and zh ≈ 572 /
    // 1122.5 ≈ 0.51, so the zoom is 0.51.
    const double zw = (vp.width() - 2 * PageView::border - 4) / (m_report.pageSize.width() * pxPerMm);
    const double zh = (vp.height() - 2 * PageView::border - 4) / (m_report.pageSize.height() * pxPerMm);
    m_view->setZoom(std::max(0.1, std::min(zw, zh)));
    updateControls();
}

void ReportPreview::applyZoomChoice() {
    const double z = m_zoomBox->currentData().toDouble();
    // Comparing with -1.0 and -2.0 exactly works because the item data holds these values exactly
    // as they were added.
    if (z == -1.0)
        fitWidth();
    else if (z == -2.0)
        fitPage();
    else
        setZoom(z);
}

void ReportPreview::updateControls() {
    const int count = m_report.pageCount();
    // With no pages, m_page is 0, so every navigation button below ends up disabled.
    m_pageLabel->setText(count == 0 ? QStringLiteral("Keine Seiten")
                                    : QStringLiteral("Seite %1 von %2").arg(m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    // Blocks the box's signals while it is adjusted from code, including the addItem and
    // setCurrentIndex calls below.
    const QSignalBlocker block(m_zoomBox);
    int index = m_zoomMode == ZoomMode::Width ? 0 : m_zoomMode == ZoomMode::Page ? 1 : -1;
    if (index < 0) {
        // A fixed zoom is matched by its rounded label. For example, 0.7501 matches the existing
        // "75 %" item. A value such as 1.1 has no item, so "110 %" is appended with its factor as
        // data and can be chosen again later.
        const QString text = QStringLiteral("%1 %").arg(qRound(zoom() * 100));
        index = m_zoomBox->findText(text);
        if (index < 0) {
            m_zoomBox->setEditable(false);
            m_zoomBox->addItem(text, zoom());
            index = m_zoomBox->count() - 1;
        }
    }
    m_zoomBox->setCurrentIndex(index);
}

// Page Up and Page Down turn pages, Ctrl+Home and Ctrl+End jump to the first and last page, and +
// and - zoom. Plain Home and End, and every other key, go to QDialog.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            // With no pages this asks for page -1, which setCurrentPage clamps to 0.
            setCurrentPage(m_report.pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_Plus: zoomIn(); return;
    case Qt::Key_Minus: zoomOut(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::print() {
    try {
        // A cancelled print dialog simply returns false, which is not used here; only a
        // ReportError, such as a printer that cannot be reached, is shown.
        printReportWithDialog(m_report, this);
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QStringLiteral("Drucken"), e.message());
    }
}

bool ReportPreview::saveTo(const QString& path) {
    try {
        // The notes returned by a successful export are shown to the user, one per line.
        const QStringList notes = exportReport(m_report, path);
        if (!notes.isEmpty())
            QMessageBox::information(this, QStringLiteral("Speichern unter"), notes.join(QLatin1Char('\n')));
    } catch (const ReportError& e) {
        QMessageBox::critical(this, QStringLiteral("Speichern unter"), e.message());
        return false;
    }
    // The saved callback runs only after a successful export; on failure the method has already
    // returned false.
    if (m_save.saved)
        m_save.saved(path);
    return true;
}

QString ReportPreview::startDirectory(ExportFormat format) const {
    // Without a callback this returns an empty string, and the file dialog then picks its own
    // directory.
    return m_save.startDirectory ? m_save.startDirectory(exportSuffix(format)) : QString();
}

// exportSuffix comes without a dot, so one is added here. For example, a directory
// "/home/u/Berichte", the name "Liste" and the suffix "pdf" give "/home/u/Berichte/Liste.pdf".
// With no directory only "Liste.pdf" is returned.
QString ReportPreview::proposedPath(ExportFormat format) const {
    const QString dir = startDirectory(format);
    if (m_save.proposedName.isEmpty())
        return dir;
    const QString name = m_save.proposedName + QLatin1Char('.') + exportSuffix(format);
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

void ReportPreview::saveAs() {
    const QList<ExportFormat> formats = exportFormats();
    QStringList filters;
    for (ExportFormat f : formats)
        filters.append(exportFilter(f));
    // The first format is the default. A replacement chooser cannot report a filter, so its paths
    // fall back to this first filter when they have no known extension.
    QString selected = filters.first();
    const QString start = proposedPath(formats.first());
    QString path;
    if (m_chooser) {
        path = m_chooser(this, start, filters.join(QLatin1String(";;")));
    } else {
        QFileDialog dialog(this, QStringLiteral("Speichern unter"), start, filters.join(QLatin1String(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Choosing another file type moves the dialog to that type's directory, unless the
        // user has gone somewhere else already, and gives the proposed name its extension.
        QString offered = startDirectory(formats.first());
        // The lambda captures locals by reference, which is valid because dialog.exec() runs and
        // returns within this scope.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
            // indexOf gives -1 for an unknown filter, which the max turns into the first format.
            const ExportFormat format = formats.value(std::max(int(filters.indexOf(filter)), 0));
            const QString next = startDirectory(format);
            if (dialog.directory() == QDir(offered) && !next.isEmpty())
                dialog.setDirectory(next);
            offered = next;
            const QStringList chosen = dialog.selectedFiles();
            // The extension is renamed only while the chosen file is still the proposed name, or
            // nothing is chosen. For example, "Liste.pdf" becomes "Liste.csv" when the CSV filter
            // is picked, but a name the user typed is kept.
            if (!m_save.proposedName.isEmpty() &&
                (chosen.isEmpty() || QFileInfo(chosen.first()).completeBaseName() == m_save.proposedName))
                dialog.selectFile(m_save.proposedName + QLatin1Char('.') + exportSuffix(format));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
        selected = dialog.selectedNameFilter();
    }
    if (path.isEmpty())
        return;
    ExportFormat format;
    // A path without a known extension gets the suffix of the chosen filter. For example,
    // "bericht" with the CSV filter becomes "bericht.csv". saveTo then works out the format from
    // this extension.
    if (!exportFormatForPath(path, &format)) {
        // no known extension: take the one of the chosen filter
        const int i = int(filters.indexOf(selected));
        path += QLatin1Char('.') + exportSuffix(formats.value(std::max(i, 0)));
    }
    saveTo(path);
}

} // namespace tv::report
