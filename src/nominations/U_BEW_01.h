#pragma once

#include "core/window_mode.h"
#include "nominations/candidates.h"
#include "ui/record_editing.h"
#include "ui/takeover_target.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tv {

class DbEdit;
class DbGrid;

// The candidates of the current election type: "Bewerber - Kommunalwahlen" works on one
// electoral area at a time and gives each candidate a list position; "Bewerber -
// Direktwahlen" holds the one candidate of a direct election. Both are this window, with
// the kind of election as its parameter.
//
// The list position and the birth date are boxes of their own, written into the record on
// saving; so is the state chosen in the state chooser. Saving a changed candidate carries
// the personal data over to the same person's other candidacies (see candidates.h).
class TF_BEW_01 : public RecordEditingWindow, public TakeoverTarget {
    Q_OBJECT
public:
    using Request = CandidateRequest;
    TF_BEW_01(Services services, QWidget* owner, ElectionKind kind, Request request);

    ElectionKind kind() const { return m_kind; }

    void dbcb_3Click();              // area chosen (list elections)
    void DBGrid_1DblClick();         // candidate list: on to the person page
    void TabSheet1Show();            // person page shown
    void dbcb_4Click();              // state chosen
    void DBEdit4Change();            // street typed: the street list follows
    void dbcb_5Click();              // place of the street help chosen
    void DBLookupListBox1DblClick(); // street taken into the address
    void Button1Click();             // "Ausblenden"

    void showTakenOverRecord() override;

protected:
    void initNewRecord() override;
    void initEdit() override;
    void fillDerivedFields() override;
    void afterSave() override;
    bool deleteCurrent() override;
    void afterDelete() override {}
    void importClick() override;
    void focusFirstEntryField() override;
    void modeChanged(Mode mode) override;

private:
    QWidget* buildHeader();
    QWidget* buildListPage();
    QWidget* buildPersonPage();
    QWidget* buildStreetHelp();
    QWidget* buildAdditionalPage();
    void FormActivate(const Request& request);
    void showRequestedCandidate(qint64 key); // the person page on it, when it is there
    QString electionTypeNr() const;
    void filterCandidatesToArea();
    void checkListPositions();
    void loadUnboundBoxes();
    void clearUnboundBoxes();
    // Sets the state chooser to the row with this key; without such a row it is cleared.
    void showState(const QString& key);
    void showStreetHelp();
    bool isList() const { return m_kind == ElectionKind::List; }

    ElectionKind m_kind;
    bool m_noAreas = false;
    bool m_stateChosen = false;
    bool m_positionChanged = false; // by the save in progress
    QStringList m_identityBefore;   // noted at "Ändern"; empty outside a change

    DbLookupCombo* m_areaChooser = nullptr;
    QTabWidget* m_pages;
    QWidget* m_listPage;
    QWidget* m_personPage;
    DbGrid* m_grid;
    QLineEdit* m_listPosition = nullptr;
    QLineEdit* m_dayMonth;
    QLineEdit* m_year;
    DbEdit* m_firstName;
    DbEdit* m_street;
    DbEdit* m_houseNumber;
    DbEdit* m_phone;
    DbLookupCombo* m_stateChooser;
    QLineEdit* m_stateKey;
    QLineEdit* m_nationality;
    QLabel* m_euHint;
    QGroupBox* m_streetHelp;
    DbLookupCombo* m_placeChooser;
    DbGrid* m_streets;
};

class TF_BEW_KW_01 : public TF_BEW_01 {
    Q_OBJECT
public:
    explicit TF_BEW_KW_01(Services services, QWidget* owner = nullptr, Request request = {})
        : TF_BEW_01(services, owner, ElectionKind::List, request) {}
};

class TF_BEW_DW_01 : public TF_BEW_01 {
    Q_OBJECT
public:
    explicit TF_BEW_DW_01(Services services, QWidget* owner = nullptr, Request request = {})
        : TF_BEW_01(services, owner, ElectionKind::Direct, request) {}
};

} // namespace tv
