#pragma once

#include "core/services.h"

#include <QDialog>

namespace tv {

// "Wahl wechseln": activates another election module of the marked land; the Election
// store is re-pointed to the module's data directory.
class TF_WAHL_WECHSELN : public QDialog {
    Q_OBJECT
public:
    explicit TF_WAHL_WECHSELN(Services services, QWidget* owner = nullptr);
    void WeiterClick();

private:
    Services m_s;
};

} // namespace tv
