/*
 * Builds the export dialog and runs the CSV handover through it. The constructor lays out the
 * target fields. Then it sets up either the fixed handover layout, with the field page hidden and
 * format, separator and header disabled, or the free export with the remembered settings, and only
 * after that connects the signals. The field page moves upper-cased names from the request's
 * fields into a two-column table of field and editable caption; settings() reads that table, or
 * the request's fields in a handover. ExportierenClick checks the input, writes through
 * writeExport, stores the result for answer() and accepts. runCsvHandover asks for that result
 * and, only when a file was written, reports lossy rows, logs the file and opens the protocol
 * window with the same rows.
 */
#include "exchange/export_dialog.h"
#include "core/window_ids.h"

#include "core/dm_lt.h"
#include "core/user_files.h"
#include "exchange/handover.h"
#include "ui/guarded.h"
#include "ui/help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// Order of the format combo box: an item's index is its position here, so the combo's current
// index and kFormats.indexOf or kFormats.value translate between the two.
const QList<ExportFileFormat> kFormats{ExportFileFormat::Csv, ExportFileFormat::Xlsx, ExportFileFormat::Xls,
                                       ExportFileFormat::Html};

// Creates a button owned by parent whose object name is set apart from its label, so the label can
// carry an ellipsis or umlaut without changing the name.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

ExportDialog::ExportDialog(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_EXPORT_DIALOG"));
    setWindowTitle(QStringLiteral("Tessavon-P - Export"));
    setHelpContext(this, 1064);
    // ExportierenClick dereferences m_request.rows, so a request without rows gets an empty query
    // instead of a null pointer.
    if (!m_request.rows)
        m_request.rows = std::make_shared<const Query>();
    // The proposed path is split: its absolute directory fills the directory field and its file
    // name fills the name field.
    const QFileInfo proposed(m_request.proposedPath);

    auto* fileBox = new QGroupBox(QStringLiteral("Zieldatei:"), this);
    auto* fileForm = new QFormLayout(fileBox);
    m_dir = new QLineEdit(QDir::toNativeSeparators(proposed.absolutePath()), fileBox);
    m_dir->setObjectName(QStringLiteral("Verzeichnis"));
    auto* browseButton = button(fileBox, "Durchsuchen", QStringLiteral("Durchsuchen ..."));
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(m_dir, 1);
    dirRow->addWidget(browseButton);
    auto* dirLabel = new QLabel(QStringLiteral("&Verzeichnis:"), fileBox);
    dirLabel->setBuddy(m_dir);
    fileForm->addRow(dirLabel, dirRow);
    m_name = new QLineEdit(proposed.fileName(), fileBox);
    m_name->setObjectName(QStringLiteral("Dateiname"));
    fileForm->addRow(QStringLiteral("&Dateiname:"), m_name);
    m_format = new QComboBox(fileBox);
    m_format->setObjectName(QStringLiteral("Format"));
    // Items are added in kFormats order, which makes each combo index equal to the kFormats index
    // of the same format.
    for (ExportFileFormat f : kFormats)
        m_format->addItem(exportFormatTitle(f));
    fileForm->addRow(QStringLiteral("&Format:"), m_format);
    m_separator = new QLineEdit(QStringLiteral(";"), fileBox);
    m_separator->setObjectName(QStringLiteral("Trennzeichen"));
    // One character at most: settings() uses only the first character and falls back to ';' when
    // the field is empty.
    m_separator->setMaxLength(1);
    m_separator->setMaximumWidth(40);
    fileForm->addRow(QStringLiteral("&Trennzeichen:"), m_separator);
    m_header = new QCheckBox(QStringLiteral("Spaltenüberschriften als erste Zeile"), fileBox);
    m_header->setObjectName(QStringLiteral("Kopfzeile"));
    fileForm->addRow(QString(), m_header);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileBox);
    QWidget* fieldPage = buildFieldPage();
    layout->addWidget(fieldPage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* start = button(this, "Exportieren", QStringLiteral("Exportieren"));
    start->setDefault(true);
    auto* cancel = button(this, "Abbrechen", QStringLiteral("Abbrechen"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // A handover keeps its fixed layout and only directory and name stay editable. Hiding the
    // field page leaves m_chosen empty, and settings() then takes the request's fields instead.
    // formatChanged is not called, so the proposed name keeps the extension it came with.
    if (m_request.handover) {
        // The receivers read exactly this layout.
        fieldPage->hide();
        for (QWidget* w : {static_cast<QWidget*>(m_format), static_cast<QWidget*>(m_separator),
                           static_cast<QWidget*>(m_header)})
            w->setEnabled(false);
        resize(560, sizeHint().height());
    } else {
        const ExportSettings remembered = loadFreeExportSettings(m_request.fields);
        // indexOf always finds the remembered format, because loadFreeExportSettings only yields
        // one of the four values listed in kFormats.
        m_format->setCurrentIndex(int(kFormats.indexOf(remembered.format)));
        m_separator->setText(QString(remembered.separator));
        m_header->setChecked(remembered.header);
        // Each remembered field becomes a table row. A missing caption (value past the end gives
        // an empty string) makes appendField use the upper-cased field name.
        for (int i = 0; i < remembered.fields.size(); ++i)
            appendField(remembered.fields[i], remembered.captions.value(i));
        // Called by hand because the signal is connected only afterwards. It sets the separator
        // and header state for the remembered format and gives the proposed name that format's
        // extension; for example, a remembered Xlsx turns "Liste.csv" into "Liste.xlsx".
        formatChanged();
        resize(720, 620);
    }

    // Connected last, so the setup above can set the index without running formatChanged a second
    // time.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { formatChanged(); });
    connectGuarded(browseButton, &QPushButton::clicked, this, m_s.prompter, [this] { browse(); });
    connectGuarded(start, &QPushButton::clicked, this, m_s.prompter, [this] { ExportierenClick(); });
    connectGuarded(cancel, &QPushButton::clicked, this, m_s.prompter, [this] { AbbrechenClick(); });
}

// Builds the field page: offered fields on the left, the add, remove and move buttons in the
// middle, and the chosen table on the right at a 2:3 stretch. The constructor builds it in both
// modes, so m_available and m_chosen exist even when a handover hides the page.
QWidget* ExportDialog::buildFieldPage() {
    auto* box = new QGroupBox(QStringLiteral("Felder und Spaltenüberschriften:"), this);
    auto* row = new QHBoxLayout(box);

    auto* left = new QVBoxLayout;
    auto* availableLabel = new QLabel(QStringLiteral("Ve&rfügbare Felder:"), box);
    m_available = new QListWidget(box);
    m_available->setObjectName(QStringLiteral("VerfuegbareFelder"));
    // a list is announced by its own name, not by its caption
    m_available->setAccessibleName(QStringLiteral("Verfügbare Felder"));
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    availableLabel->setBuddy(m_available);
    // Offered names are shown upper-cased; the table, and through it the saved settings, receive
    // these upper-cased texts.
    for (const QString& f : m_request.fields)
        m_available->addItem(f.toUpper());
    left->addWidget(availableLabel);
    left->addWidget(m_available);

    auto* middle = new QVBoxLayout;
    auto* add = button(box, "Hinzufuegen", QStringLiteral("&Hinzufügen >"));
    auto* remove = button(box, "Entfernen", QStringLiteral("< &Entfernen"));
    auto* up = button(box, "NachOben", QStringLiteral("Nach &oben"));
    auto* down = button(box, "NachUnten", QStringLiteral("Nach &unten"));
    middle->addStretch(1);
    for (QPushButton* b : {add, remove, up, down})
        middle->addWidget(b);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    auto* chosenLabel = new QLabel(QStringLiteral("E&xportierte Felder (Überschrift änderbar):"), box);
    // Column 0 holds the field name and is made read-only in appendField, and column 1 holds the
    // editable caption; settings() reads both per row.
    m_chosen = new QTableWidget(0, 2, box);
    m_chosen->setObjectName(QStringLiteral("ExportierteFelder"));
    m_chosen->setAccessibleName(QStringLiteral("Exportierte Felder"));
    m_chosen->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Spaltenüberschrift")});
    m_chosen->horizontalHeader()->setStretchLastSection(true);
    m_chosen->setColumnWidth(0, 170);
    m_chosen->verticalHeader()->hide();
    // Whole-row single selection, so currentRow names exactly one field for removeField and
    // moveField.
    m_chosen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_chosen->setSelectionMode(QAbstractItemView::SingleSelection);
    chosenLabel->setBuddy(m_chosen);
    right->addWidget(chosenLabel);
    right->addWidget(m_chosen);

    row->addLayout(left, 2);
    row->addLayout(middle);
    row->addLayout(right, 3);
    connect(add, &QPushButton::clicked, this, [this] { addField(); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { addField(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeField(); });
    connect(up, &QPushButton::clicked, this, [this] { moveField(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveField(1); });
    return box;
}

// Appends one row at the end with the upper-cased, non-editable field name. An empty caption is
// replaced by that name, so a new row starts with a caption. If the user clears a caption later,
// exportCaption falls back to the upper-cased field name.
void ExportDialog::appendField(const QString& field, const QString& caption) {
    const int row = m_chosen->rowCount();
    m_chosen->insertRow(row);
    auto* name = new QTableWidgetItem(field.toUpper());
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    m_chosen->setItem(row, 0, name);
    m_chosen->setItem(row, 1, new QTableWidgetItem(caption.isEmpty() ? field.toUpper() : caption));
}

// Appends each selected offered field with its default caption. The table is not checked first, so
// adding a field twice gives two rows.
void ExportDialog::addField() {
    for (QListWidgetItem* item : m_available->selectedItems())
        appendField(item->text(), QString());
}

// currentRow is -1 when no row is current, and then nothing is removed.
void ExportDialog::removeField() {
    const int row = m_chosen->currentRow();
    if (row >= 0)
        m_chosen->removeRow(row);
}

// Swaps the current row with its neighbour step rows away by taking both items of each column out
// and setting them back crosswise. Example: with rows A, B, C, B current and step -1, the target
// is 0 and the rows become B, A, C. With step -1 at the top (target -1), or step 1 at the bottom
// (target equals rowCount), it returns unchanged.
void ExportDialog::moveField(int step) {
    const int row = m_chosen->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_chosen->rowCount())
        return;
    for (int c = 0; c < 2; ++c) {
        QTableWidgetItem* a = m_chosen->takeItem(row, c);
        QTableWidgetItem* b = m_chosen->takeItem(target, c);
        m_chosen->setItem(row, c, b);
        m_chosen->setItem(target, c, a);
    }
    // Making the moved row's caption cell current keeps the same field selected, so the next click
    // moves it again.
    m_chosen->setCurrentCell(target, 1);
}

// Looks up the chosen format, and value falls back to CSV for index -1. Separator and header are
// enabled only for CSV outside a handover, because writeExport uses them only for CSV; the other
// formats always write the captions.
void ExportDialog::formatChanged() {
    const ExportFileFormat f = kFormats.value(m_format->currentIndex(), ExportFileFormat::Csv);
    const bool csv = f == ExportFileFormat::Csv;
    m_separator->setEnabled(csv && !m_request.handover);
    m_header->setEnabled(csv && !m_request.handover);
    // A non-empty name gets the format's extension in place of its own, e.g. "Liste.csv" becomes
    // "Liste.html". An empty name stays empty, so ExportierenClick still asks for one.
    if (!m_name->text().isEmpty())
        m_name->setText(withExtension(m_name->text(), exportFormatSuffix(f)));
}

// The chooser starts at the directory typed so far. Cancelling returns an empty string, which
// leaves the field as it was.
void ExportDialog::browse() {
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Verzeichnis wählen"),
                                                          QDir::fromNativeSeparators(m_dir->text()));
    if (!dir.isEmpty())
        m_dir->setText(QDir::toNativeSeparators(dir));
}

// Collects what writeExport needs. In a handover it returns the request's fields with the
// ExportSettings defaults. Otherwise it reads the format, the separator (first character, ';' when
// empty), the header flag and the table rows in display order, with the field from column 0 and
// the caption from column 1.
ExportSettings ExportDialog::settings() const {
    ExportSettings s;
    if (m_request.handover) {
        s.fields = m_request.fields;
        return s; // CSV, ";" and no header line
    }
    s.format = kFormats.value(m_format->currentIndex(), ExportFileFormat::Csv);
    s.separator = m_separator->text().isEmpty() ? QLatin1Char(';') : m_separator->text().at(0);
    s.header = m_header->isChecked();
    for (int r = 0; r < m_chosen->rowCount(); ++r) {
        s.fields << m_chosen->item(r, 0)->text();
        s.captions << m_chosen->item(r, 1)->text();
    }
    return s;
}

// The settings are read first, but nothing is written until a name and at least one field are
// present. Each missing one gets its own message and the dialog stays open.
void ExportDialog::ExportierenClick() {
    const ExportSettings s = settings();
    if (m_name->text().trimmed().isEmpty()) {
        m_s.prompter.information(QStringLiteral("Geben Sie einen Dateinamen an!"));
        return;
    }
    if (s.fields.isEmpty()) {
        m_s.prompter.information(QStringLiteral("Wählen Sie mindestens ein Feld für den Export aus!"));
        return;
    }
    // The trimmed name gets the format's extension and is joined to the directory; for example,
    // directory "C:\Export", name "Liste" and HTML give "C:/Export/Liste.html".
    const QString path = QDir(QDir::fromNativeSeparators(m_dir->text()))
                             .filePath(withExtension(m_name->text().trimmed(), exportFormatSuffix(s.format)));
    // If writeExport throws, none of the following lines run: no settings are saved, nothing is
    // announced, m_result stays empty and accept is not reached.
    const QList<int> lossy = writeExport(*m_request.rows, s, path);
    if (m_request.handover) {
        announceWrittenFile(m_s.prompter, FileJob::Handover,
                            QStringLiteral("Die Übergabedatei wurde geschrieben."), path);
    } else {
        // Only the free export remembers its settings, and only after the file was written.
        saveFreeExportSettings(s);
        announceWrittenFile(m_s.prompter, FileJob::FreeExport,
                            QStringLiteral("Der Export wurde geschrieben."), path);
    }
    // Set before accept, so answer() already holds the path and the lossy rows when the opener
    // reads it.
    m_result = ExportResult{path, lossy};
    accept();
}

// An empty QVariant means the dialog closed without writing a file.
QVariant ExportDialog::answer() const { return m_result ? QVariant::fromValue(*m_result) : QVariant(); }

// The selection is made once and shared, so the rows the dialog writes are the same rows the lossy
// numbers refer to and the protocol prints.
void runCsvHandover(Services s, QWidget* owner, const Handover& handover) {
    ExportRequest request;
    request.rows = std::make_shared<const Query>(handoverSelection(s.dm, handover));
    // planHandover leaves the CSV receivers' paths without an extension; withExtension appends
    // ".csv", or replaces an existing extension.
    request.proposedPath = withExtension(handover.exportPath, QStringLiteral("csv"));
    request.handover = true;
    request.fields = handoverColumns(handover.receiver);
    const std::optional<ExportResult> done =
        ask<ExportResult>(s.host, window_id::ExportDialog, request, owner);
    if (!done)
        return; // no file: nothing to log, no protocol to offer
    // lossyRows are 1-based rows of request.rows; exportedRecords turns them into the candidates'
    // names for the message.
    if (!done->lossyRows.isEmpty())
        s.prompter.information(lossyRecordsMessage(exportedRecords(*request.rows, done->lossyRows)));
    // Logged only once a file was written, and before the protocol window opens.
    writeExportLog(s.dm, done->writtenPath, handover.kindText);
    openWith(s.host, window_id::TF_DRUCK_PROTOKOLL, ProtocolRequest{handover.protocol, request.rows}, owner);
}

} // namespace tv
