#pragma once

#include "core/services.h"
#include "core/user_files.h"

#include <QDialog>

class QGridLayout;

namespace tv {

// "TESSAVON (P) - Importfunktionen": reads the master data of the election authority (list
// and direct elections) and restores a backed-up election type. The file is chosen in the
// import file chooser.
class TF_IMPORT_WVS : public QDialog {
    Q_OBJECT
public:
    explicit TF_IMPORT_WVS(Services services, QWidget* owner = nullptr);

    void StammKwClick();
    void StammDwClick();
    void RuecksichernClick();

private:
    // Opens the chooser for the job; the chosen file, or empty when not confirmed.
    QString chooseFile(FileJob job);

    Services m_s;
};

} // namespace tv
