#pragma once

// The program's export dialog: where the rows of its request go (directory and file
// name) and, for the free export, in which format (CSV, .xlsx, .xls, HTML), which fields in
// which order under which captions, with which separator and whether with a header line. A
// handover offers only its CSV layout. The dialog writes the file itself when the user
// starts the export and answers with what it wrote; closing it writes nothing.

#include "core/interaction.h"
#include "core/services.h"
#include "exchange/export_request.h"
#include "exchange/free_export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace tv {

struct Handover;

class ExportDialog : public QDialog, public AnsweringWindow {
    Q_OBJECT
public:
    using Request = ExportRequest;
    ExportDialog(Services services, QWidget* owner, Request request);

    QVariant answer() const override; // an ExportResult once the file is written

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
    Request m_request;
    std::optional<ExportResult> m_result;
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
void runCsvHandover(Services s, QWidget* owner, const Handover& handover);

} // namespace tv
