#pragma once

// The program's export dialog: where the rows of the export query go (directory and file
// name) and, for the free export, in which format (CSV, .xlsx, .xls, HTML), which fields in
// which order under which captions, with which separator and whether with a header line. A
// handover offers only its CSV layout. The dialog writes the file itself when the user
// starts the export; closing it writes nothing.

#include "core/services.h"
#include "exchange/export_request.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace tv {

struct Handover;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportDialog(Services services, QWidget* owner = nullptr);

    void ExportierenClick();
    void AbbrechenClick() { reject(); }
    ExportSettings settings() const;

private:
    QWidget* buildFieldPage();
    void addField();
    void removeField();
    void moveField(int step);
    void appendField(const QString& field, const QString& caption);
    void formatChanged();
    void browse();

    Services m_s;
    ExportRequester* m_requester;
    ExportRequest m_request;
    QLineEdit* m_dir;
    QLineEdit* m_name;
    QComboBox* m_format;
    QLineEdit* m_separator;
    QCheckBox* m_header;
    QListWidget* m_available;
    QTableWidget* m_chosen;
};

// The common steps of the CSV handovers: the selection, the export dialog with the proposed
// name, and only when the file was written the log and the protocol question. owner is the
// window that opens the dialog.
void runCsvHandover(Services s, QWidget* owner, ExportRequester& requester, const Handover& handover);

} // namespace tv
