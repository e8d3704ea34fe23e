#pragma once

#include "ui/record_editing.h"
#include "ui/takeover_target.h"

class QLineEdit;
class QTabWidget;

namespace tv {

class DbEdit;
class DbRadioGroup;

// "Angaben zur Mitgliederversammlung": the one assembly (vers.DB) of the election type
// current in t_wahlart that chose its candidates. "Neu" and "Übernahme" are offered only
// while the election type has none. The kinds of assembly and participant shown depend on
// the party edition (ctx_party_code); the forms print the stored texts.
class TF_STAMM_VERS : public RecordEditingWindow, public TakeoverTarget {
    Q_OBJECT
public:
    explicit TF_STAMM_VERS(Services services, QWidget* owner = nullptr);

    void LMDSpeedButton11Click(); // "Übernahme - Wahlbereiche"

    void showTakenOverRecord() override;

protected:
    void initNewRecord() override;
    void fillDerivedFields() override;
    bool deleteCurrent() override;
    void afterDelete() override {}
    void importClick() override;
    void focusFirstEntryField() override;
    void modeChanged(Mode mode) override;

private:
    QWidget* buildFirstPage();
    QWidget* buildSecondPage();

    QString m_electionTypeNr;
    QTabWidget* m_pages;
    DbEdit* m_areas;
    DbEdit* m_venue;
};

} // namespace tv
