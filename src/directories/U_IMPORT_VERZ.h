#pragma once

#include "core/interaction.h"
#include "core/services.h"
#include "exchange/import_choice.h"

#include <QDialog>

class QLineEdit;
class QListWidgetItem;
class QRadioButton;
class QWidget;

namespace tv {

class FileLists;

// "Tessavon-P - Dateiauswahl (Import)": picks the spreadsheet file an import reads, from the
// import directory or any other, for the job of its request; the member jobs also choose
// between adding to the member file and building it anew. The answer is the choice, given
// only by "Weiter".
class TF_IMPORT_VERZ : public QDialog, public AnsweringWindow {
    Q_OBJECT
public:
    using Request = ImportRequest;
    TF_IMPORT_VERZ(Services services, QWidget* owner, Request request);

    QVariant answer() const override; // an ImportChoice, or nothing before "Weiter"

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
    Request m_request;
    std::optional<ImportChoice> m_choice;
    FileLists* m_lists;
    QLineEdit* m_file;
    QWidget* m_memberChoice;
    QRadioButton* m_add;
    QRadioButton* m_rebuild;
};

} // namespace tv
