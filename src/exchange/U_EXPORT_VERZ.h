#pragma once

#include "core/services.h"

#include <QDialog>

class QLineEdit;
class QListWidgetItem;

namespace tv {

class ExportTargetRequester;
class FileLists;

// "Tessavon-P - Dateiauswahl (Export)": where a master-data export or a backup is written.
// The name is proposed by the job in ctx_mode; an existing file is replaced only when the
// user says so. The target goes to the window that opened the chooser (an
// ExportTargetRequester), and only when "Weiter" confirms it.
class TF_EXPORT_VERZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_EXPORT_VERZ(Services services, QWidget* owner = nullptr);

    QString directory() const;
    void setDirectory(const QString& dir);

    void WeiterClick();
    void AbbrechenClick() { reject(); }

private:
    void FormActivate();

    Services m_s;
    ExportTargetRequester* m_requester;
    FileLists* m_lists;
    QLineEdit* m_name;
};

} // namespace tv
