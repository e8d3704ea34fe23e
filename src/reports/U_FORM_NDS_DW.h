#pragma once

#include "reports/forms_window.h"

namespace tv {

// "Direktwahlen Niedersachsen - Formblätter": the official forms of a direct election, each
// run at once over the candidates of the election type.
class TF_FORM_NDS_DW : public FormsWindow {
    Q_OBJECT
public:
    explicit TF_FORM_NDS_DW(Services services, QWidget* owner = nullptr);

    void Button052659Click();
    void Button052667Click();
    void Button052667WorkClick();

private:
    // Filters the candidates of the type by `block`; runs the template when some remain and
    // shows `nobody` otherwise (or runs anyway when `nobody` is empty).
    void runOverCandidates(const Filter& block, const QString& templateName, const QString& nobody = {});
};

} // namespace tv
