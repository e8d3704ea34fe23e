#pragma once

#include "core/services.h"

#include <QDialog>

class QLineEdit;
class QListWidgetItem;
class QRadioButton;
class QWidget;

namespace tv {

class FileLists;

// "Tessavon-P - Dateiauswahl (Import)": picks the spreadsheet file an import reads, from the
// import directory or any other. The job comes in ctx_mode; the member jobs also choose
// between adding to the member file and building it anew. The choice goes to the window that
// opened the chooser through the data module's importChoice, confirmed only by "Weiter".
class TF_IMPORT_VERZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_IMPORT_VERZ(Services services, QWidget* owner = nullptr);

    QString directory() const;
    void setDirectory(const QString& dir); // fills the directory and file lists

    void WeiterClick();
    void AbbrechenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void FileClick(QListWidgetItem* item);

    Services m_s;
    FileLists* m_lists;
    QLineEdit* m_file;
    QWidget* m_memberChoice;
    QRadioButton* m_add;
    QRadioButton* m_rebuild;
};

} // namespace tv
