#pragma once

#include "core/services.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tv {

class ExportTargetRequester;

// "Tessavon-P - Dateiauswahl (Export)": where a master-data export or a backup is written.
// The name is proposed by the job in ctx_mode; an existing file is replaced only when the
// user says so. The target goes to the window that opened the chooser (an
// ExportTargetRequester), and only when "Weiter" confirms it.
class TF_EXPORT_VERZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_EXPORT_VERZ(Services services, QWidget* owner = nullptr);

    QString directory() const { return m_dir; }
    void setDirectory(const QString& dir);

    void WeiterClick();
    void AbbrechenClick() { reject(); }

private:
    void FormActivate();

    Services m_s;
    ExportTargetRequester* m_requester;
    QString m_dir;
    QComboBox* m_drives;
    QLabel* m_dirLabel;
    QListWidget* m_dirList;
    QListWidget* m_fileList;
    QLineEdit* m_name;
};

} // namespace tv
