#pragma once

#include "ui/record_editing.h"

class QLabel;

namespace tv {

// "Straßenbestand - Straßen": the streets of the place chosen in the place chooser, and the
// import of a street list into that place.
class TF_STAMM_STR : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_STAMM_STR(Services services, QWidget* owner = nullptr);

    void dbcb_1Click(); // a place chosen

protected:
    void importClick() override;
    void fillDerivedFields() override;
    void modeChanged(Mode mode) override;

private:
    void FormCreate();

    DbLookupCombo* m_places;
    QLabel* m_notice;
};

} // namespace tv
