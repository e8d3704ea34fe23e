#pragma once

#include "reports/forms_window.h"

namespace tv {

// "Direktwahlen Niedersachsen - Formblätter": the official forms of a direct election, each
// run at once over the candidates of the election type.
class TF_FORM_NDS_DW : public FormsWindow {
    Q_OBJECT
public:
    explicit TF_FORM_NDS_DW(Services services, QWidget* owner = nullptr);
};

} // namespace tv
