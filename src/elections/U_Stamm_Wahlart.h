#pragma once

#include "ui/record_editing.h"
#include "ui/takeover_target.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tv {

// "Stammdaten - Wahlart(en)": the election types of the active organisation, and the hub of
// election setup. Its status rows tell whether areas, trusted persons, candidates and the
// assembly of the election type are there, and their buttons open those windows.
// Browsing here does not change the active election type: it is current again, with its
// kind in ctx_wahlbereich, when the window closes.
class TF_Stamm_Wahlart : public RecordEditingWindow, public TakeoverTarget {
    Q_OBJECT
public:
    explicit TF_Stamm_Wahlart(Services services, QWidget* owner = nullptr);

    void Button1Click(); // "Wahlbereiche erfassen"
    void Button2Click(); // "Vertrauenspersonen erfassen"
    void Button3Click(); // "Bewerber erfassen"
    void Button4Click(); // "Angaben erfassen" (assembly)
    void Button5Click(); // "Wahlvorschläge prüfen"

    void showTakenOverRecord() override;
    void showTakenOverEntry() override;

protected:
    void initNewRecord() override;
    void fillDerivedFields() override;
    void afterSave() override;
    bool deleteCurrent() override;
    void afterDelete() override;
    void importClick() override;
    void focusFirstEntryField() override;
    void restoreContextRow() override;
    void modeChanged(Mode mode) override;

private:
    QWidget* buildElectionPage();
    QWidget* buildAuthorityPage();
    QGroupBox* buildStatusPanel();
    void dbcb_1Click();
    // ctx_wahlbereich from the election type under the cursor, and its kind presented.
    void refreshKind();
    void presentKind(const QString& kind);
    void computeStatusRows();
    void showCheck();
    QString currentNr() const;

    DbLookupCombo* m_chooser;
    QTabWidget* m_pages;
    QLineEdit* m_wahlart;
    QLineEdit* m_gemeinde;
    QCheckBox* m_direct;
    QLabel* m_amtLabel;
    QLabel* m_amtNote;
    QGroupBox* m_status;
    QLabel* m_areasCaption;
    QLabel* m_areasStatus;
    QLabel* m_assemblyStatus;
    QLabel* m_candidatesStatus;
    QLabel* m_trustedStatus;
    QPushButton* m_areasButton;
    QLabel* m_checkStatus;
    QLabel* m_deadline;
    DbEdit* m_seats;
    QLabel* m_seatsLabel;
    DbEdit* m_areaCount;
    QLabel* m_areaCountLabel;
    bool m_newEntryShown = false; // "Neu" presented a list election that is not stored yet
    bool m_savingNew = false;     // the save in progress stores a new election type
};

} // namespace tv
