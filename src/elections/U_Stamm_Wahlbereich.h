#pragma once

#include "store/filter.h"
#include "ui/record_editing.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class DbEdit;

// "Stammdaten - Wahlbereich(e)" (or "Wahlkreis(e)", by land): the electoral areas of the
// election type current in t_wahlart. It keeps the references to an area consistent: the
// designation goes into the candidates, a new number into the candidates and trusted
// persons, and they are deleted with their area. A new area is started only once its
// number has been accepted: not empty and not yet used in the election type.
class TF_Stamm_Wahlbereich : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_Stamm_Wahlbereich(Services services, QWidget* owner = nullptr);

    void Button1Click(); // "NR - Ändern"
    void Button2Click(); // "Vertrauenspersonen erfassen"
    void Button3Click(); // "Bewerber erfassen"

    // Leaving the number box of a new area: the number is accepted, or the entry ends with
    // a message. False when refused.
    bool wahlbereich_nr_textExit();

protected:
    void initNewRecord() override;
    void initEdit() override;
    bool checkBeforeSave() override;
    void fillDerivedFields() override;
    bool deleteCurrent() override;
    void afterDelete() override;
    void focusFirstEntryField() override;
    void modeChanged(Mode mode) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void applyWording();
    void showNumber();
    void computeStatusRows();
    Filter currentAreaFilter(const char* electionTypeField);
    void returnToRememberedArea();
    void openForArea(const QString& id, const QVariant& request);

    QString m_electionTypeNr;
    bool m_noElectionType = false;
    bool m_shown = false;
    bool m_checkingNumber = false;
    DbLookupCombo* m_chooser;
    QLabel* m_chooserLabel;
    QLabel* m_numberLabel;
    QLabel* m_designationLabel;
    QLineEdit* m_number;
    QLineEdit* m_newNumber;
    QPushButton* m_renumber;
    DbEdit* m_designation;
    QGroupBox* m_status;
    QLabel* m_trustedStatus;
    QLabel* m_candidatesStatus;
};

} // namespace tv
