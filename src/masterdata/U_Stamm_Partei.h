#pragma once

#include "ui/record_editing.h"

namespace tv {

// "Stammdaten - Parteibezeichnung": the designation and logo of the party in the single row
// of stamm.DB. Two states: viewing ("Ändern", "Beenden") and editing.
class TF_Stamm_Partei : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_Stamm_Partei(Services services, QWidget* owner = nullptr);

    void LadenClick();
    void LeerenClick();
};

} // namespace tv
