#pragma once

#include "ui/record_editing.h"

namespace tv {

// "Tessavon - Benutzer": the users of user.db. Browsing here does not change the active
// user: the row current when the window opened is current again when it closes.
class TF_Stamm_User : public RecordEditingWindow {
    Q_OBJECT
public:
    explicit TF_Stamm_User(Services services, QWidget* owner = nullptr);
};

} // namespace tv
