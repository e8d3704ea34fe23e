#pragma once

#include "core/services.h"

#include <QDialog>

namespace tv {

// "Auswahl - Benutzer": choosing a user makes it the active user and closes the window.
// The choice is not stored; the next start begins with the first user again.
class TF_Auswahl_User : public QDialog {
    Q_OBJECT
public:
    explicit TF_Auswahl_User(Services services, QWidget* owner = nullptr);
    void done(int result) override; // rewrites the module and user line, also without a choice

private:
    Services m_s;
};

} // namespace tv
