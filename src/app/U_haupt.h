#pragma once

#include "core/services.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace tv {

class DbImage;

// The main window: land, party and the active context, and the menu that opens every
// other window. It holds no data of its own.
class TF_Haupt : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Haupt(Services services, QWidget* parent = nullptr);

    // Report functions the menu hands over to the report layer: the design of a template
    // (full path; trusted-person letters need the letter table first) and the letter runs.
    std::function<void(const QString& path, bool trustedPersonLetter)> designTemplate;
    std::function<void(bool candidates, int number)> runLetter;
    // Hands a document to the program the desktop associates with it.
    std::function<bool(const QString& path)> openDocument;

    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

    // Menu handlers, named after their entries.
    void AktiveWahlartWechselnClick();
    void WahlmodulWechselnClick();
    void BenutzerWechselnClick();
    void AssistentClick();
    void StrassenClick();
    void WahlkreiseClick();
    void VertrauenspersonenClick();
    void BewerberDatenClick();
    void MitgliederversammlungClick();
    void PruefungClick();
    void BriefClick(bool candidates, int number);
    void FormulareClick();
    void ExportClick();
    void ImportClick();
    void ReportsMenuShow();
    void DesignLetterClick(bool list, bool candidates, int number);
    void HelpDocumentClick(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool listContext() const;
    bool directContext() const;
    bool hasActiveElectionType();
    void open(const QString& id);
    void filterAreasToActiveType();
    void buildMenu();
    void buildBody();
    void showStatusLines();
    QAction* addAction(QMenu* menu, const QString& text, const QString& name, std::function<void()> handler);

    Services m_s;
    QLabel* m_status1 = nullptr;
    QLabel* m_status2 = nullptr;
    QLabel* m_title = nullptr;
    DbImage* m_wappen = nullptr;
};

} // namespace tv
