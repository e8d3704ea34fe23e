#pragma once

#include "ui/record_editing.h"

namespace tv {

// "Tessavon-P - Programmeinstellungen": the street-directory setting stamm.str_verz
// ("J"/"N") in the single row of stamm.DB. Two states, as the party window.
class TF_STAMM_PROG : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_STAMM_PROG(Services services, QWidget* owner = nullptr);

protected:
    void initEdit() override;
};

} // namespace tv
