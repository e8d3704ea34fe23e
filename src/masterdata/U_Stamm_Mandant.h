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
    void afterDelete() override {}
};

} // namespace tv
