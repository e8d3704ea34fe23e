#pragma once

#include "core/services.h"
#include "nominations/nomination_check.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace tv {

namespace report {
class DataProvider;
}

// "Prüfung der Wahlvorschläge": everything that would get the nominations of the current
// election type (or of every type of the organisation) rejected or queried, with the
// submission deadline. A double click or Enter on a finding opens the window where it is put
// right, on that record; the list is checked again when that window closes.
class TF_PRUEFUNG_WVS : public QDialog {
    Q_OBJECT
public:
    explicit TF_PRUEFUNG_WVS(Services services, QWidget* owner = nullptr);

    // Shows the printed list's preview; the modal preview unless replaced (tests).
    using Preview = std::function<void(const QString& path, report::DataProvider& data)>;
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    const CheckResult& result() const { return m_result; }

    void cb_alleClick();    // "alle Wahlarten der Organisation"
    void PruefenClick();    // "Erneut prüfen"
    void DruckenClick();    // "Drucken"
    void BefundeDblClick(); // a finding chosen

private:
    void runCheck();
    void showResult();
    void showDetails(); // the finding chosen, whole
    void openFinding(const Finding& finding);
    void openWindowFor(const Finding& finding);
    void openCandidateWindow(const Finding& finding, bool list);
    void openTrustedPersonsWindow(const Finding& finding, bool list);
    bool makeTypeCurrent(const QString& typeNr);

    Services m_s;
    Preview m_preview;
    CheckResult m_result;
    QStringList m_othersWithErrors; // types not shown whose nominations have a "Fehler"
    QDateTime m_checkedAt;
    QCheckBox* m_all;
    QLabel* m_types;
    QLabel* m_deadlines;
    QLabel* m_summary;
    QLabel* m_others;
    QTreeWidget* m_findings;
    QLabel* m_details;
};

} // namespace tv
