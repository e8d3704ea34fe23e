#pragma once

#include "reports/forms_window.h"

namespace tv {

// "Kommunalwahlen Niedersachsen - Formblätter": the official forms of a list election.
// Forms over one area run at once when the type has one area and ask for the area when it
// has several.
class TF_FORM_NDS_KW : public FormsWindow {
    Q_OBJECT
public:
    explicit TF_FORM_NDS_KW(Services services, QWidget* owner = nullptr);

    void Einzeldruck052561Click();
    void Einzeldruck052562Click();
    void Button0525615Click();
    void Button052562Click();
};

} // namespace tv
