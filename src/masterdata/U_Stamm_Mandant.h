#pragma once

#include "ui/record_editing.h"

namespace tv {

// "Stammdaten - Parteiorganisationen": the organisations of mandant.db with address,
// contact data and signature. Deleting an organisation deletes all its election data.
class TF_Stamm_Mandant : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_Stamm_Mandant(Services services, QWidget* owner = nullptr);

    void LadenClick();
    void LeerenClick();

protected:
    void fillDerivedFields() override;
    bool deleteCurrent() override;
    // No message after the last row; the window is repainted once the questions are gone,
    // which writes its context line again (the current organisation may be another now).
    void afterDelete() override { refreshView(); }
};

} // namespace tv
