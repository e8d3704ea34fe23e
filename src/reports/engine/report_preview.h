#pragma once
// The modal preview of a rendered report: pages, navigation, zoom, printing
// and saving in the export formats.

#include "reports/engine/exporters.h"
#include "reports/engine/rendered_report.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace tv::report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(RenderedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the dialog maximised and modal; returns when it is closed.
    int exec() override;

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    double zoom() const; // 1.0: 100 %
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    const RenderedReport& report() const { return m_report; }

    // Writes the report to a file in the format of its extension and tells where it went;
    // shows an error message and returns false when that fails.
    bool saveTo(const QString& path);

    // Where "Speichern unter" starts for a file with the given suffix ("pdf", "csv"). Without
    // it the file dialog starts where it likes.
    using StartDirectory = std::function<QString(const QString& suffix)>;
    void setStartDirectory(StartDirectory directory) { m_save.startDirectory = std::move(directory); }
    QString startDirectory(ExportFormat format) const;
    // What "Speichern unter" proposes and what follows a save.
    struct SaveOptions {
        StartDirectory startDirectory;
        QString proposedName; // without extension: what the report is, for whom, of when
        std::function<void(const QString& path)> saved; // tells the user where the file went
    };
    void setSaveOptions(SaveOptions options) { m_save = std::move(options); }
    // The file the dialog offers for the format: the proposed name in the start directory,
    // or the start directory alone when no name is proposed.
    QString proposedPath(ExportFormat format) const;

    // Asks for a file name (a file dialog unless replaced, e.g. in tests); `start` is the
    // proposed path.
    using FileChooser = std::function<QString(QWidget* parent, const QString& start, const QString& filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

public slots:
    void print();
    void saveAs();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateControls();
    void applyZoomChoice();

    RenderedReport m_report;
    int m_page = 0;
    enum class ZoomMode { Fixed, Width, Page } m_zoomMode = ZoomMode::Width;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    FileChooser m_chooser;
    SaveOptions m_save;
};

} // namespace tv::report
