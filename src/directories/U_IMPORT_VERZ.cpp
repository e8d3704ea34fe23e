/*
 * A file chooser for imports. FileLists supplies the directory and file lists, a read-only line
 * shows the file picked, and for the member job a pair of radio buttons chooses between adding and
 * rebuilding. FormActivate, run at the end of construction, decides whether that choice is shown
 * and fills the lists from the job's start directory. Selecting a file writes its name into the
 * line. "Weiter" joins that name with the directory into an ImportChoice, remembers the directory
 * for the job and accepts; answer() hands the choice to the caller. Cancelling leaves m_choice
 * empty.
 */
#include "directories/U_IMPORT_VERZ.h"

#include "core/dm_lt.h"
#include "core/user_files.h"
#include "exchange/import_choice.h"
#include "ui/file_lists.h"
#include "ui/file_places.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/window_parts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

TF_IMPORT_VERZ::TF_IMPORT_VERZ(Services services, QWidget* owner, Request request)
    : QDialog(owner), m_s(services), m_request(std::move(request)) {
    setObjectName(QStringLiteral("F_IMPORT_VERZ"));
    setWindowTitle(QStringLiteral("Tessavon-P - Dateiauswahl (Import)"));
    setHelpContext(this, 1053);

    FileLists::Options places;
    places.patterns = importFilePatterns();
    places.patternCaption = QStringLiteral("Tabellen");
    m_lists = new FileLists(this, m_s.prompter, places);

    auto* form = new QFormLayout;
    m_lists->addPlaceRows(form);

    auto* fileBox = new QVBoxLayout;
    QListWidget* files = m_lists->files();
    files->setMinimumHeight(140);
    fileBox->addWidget(files);
    fileBox->addWidget(
        new QLabel(QStringLiteral("Wählen Sie aus der Dateiliste die zu importierende Datei."), this));
    auto* fileCaption = new QLabel(QStringLiteral("&Dateiliste:"), this);
    fileCaption->setBuddy(files);
    form->addRow(fileCaption, fileBox);

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setReadOnly(true);
    form->addRow(QStringLiteral("Zu importierende Datei:"), m_file);

    m_memberChoice = new QWidget(this);
    m_memberChoice->setObjectName(QStringLiteral("rg_1"));
    auto* choiceLayout = new QVBoxLayout(m_memberChoice);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    m_add = new QRadioButton(QStringLiteral("Datensätze hinzufügen"), m_memberChoice);
    m_add->setObjectName(QStringLiteral("rb_hinzufuegen"));
    m_rebuild = new QRadioButton(QStringLiteral("Mitgliederdatei neu aufbauen"), m_memberChoice);
    m_rebuild->setObjectName(QStringLiteral("rb_neu_aufbauen"));
    auto* group = new QButtonGroup(m_memberChoice);
    group->addButton(m_add);
    group->addButton(m_rebuild);
    m_add->setChecked(true);
    choiceLayout->addWidget(m_add);
    choiceLayout->addWidget(m_rebuild);
    form->addRow(QString(), m_memberChoice);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    addNextCancelRow(
        layout, this, m_s.prompter, [this] { WeiterClick(); }, [this] { AbbrechenClick(); }, "Weiter",
        "Abbrechen");

    // Without this, a name left from the old directory would be joined with the new directory in
    // WeiterClick. Qt calls slots in the order they were connected, so the clear runs before the
    // lambda below selects a single file.
    connect(m_lists, &FileLists::directoryChanged, m_file, &QLineEdit::clear);
    // The only file of the folder (the backup just written) needs no choosing.
    connect(m_lists, &FileLists::directoryChanged, this, [this] {
        // Selecting the item fires itemSelectionChanged, so FileClick puts its name into the line
        // without a click.
        if (m_lists->files()->count() == 1)
            m_lists->files()->item(0)->setSelected(true);
    });
    // Selection, not the current item: a list getting the focus makes its first file current
    // without anybody having chosen it.
    connect(files, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_lists->files()->selectedItems();
        // An empty selection passes nullptr, which empties the line, so "Weiter" then reports that
        // no file was chosen.
        FileClick(chosen.isEmpty() ? nullptr : chosen.first());
    });
    // a double click (or Enter) on a file chooses it and goes on
    connect(files, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Selecting first puts this item's name into the line before WeiterClick reads it.
        item->setSelected(true);
        guard(m_s.prompter, [this] { WeiterClick(); });
    });

    resize(560, 600);
    // Runs last because it needs m_lists and m_memberChoice to exist.
    FormActivate();
}

void TF_IMPORT_VERZ::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_lists->files()->setFocus(Qt::OtherFocusReason);
}

void TF_IMPORT_VERZ::FormActivate() {
    // An empty job compares unequal to Members, so the choice is hidden for requests without a job
    // as well as for the street job.
    m_memberChoice->setVisible(m_request.job == FileJob::Members);
    // where the job last read or wrote (the restore where the backup went), at first the
    // module's import directory
    setDirectory(existingDirectory(m_request.job ? startDirectory(*m_request.job, m_s.dm.ctx_import_dir)
                                                 : m_s.dm.ctx_import_dir));
}

QString TF_IMPORT_VERZ::directory() const { return m_lists->directory(); }

void TF_IMPORT_VERZ::setDirectory(const QString& dir) { m_lists->setDirectory(dir); }

void TF_IMPORT_VERZ::FileClick(QListWidgetItem* item) { m_file->setText(item ? item->text() : QString()); }

void TF_IMPORT_VERZ::WeiterClick() {
    if (m_file->text().isEmpty()) {
        m_s.prompter.information(QStringLiteral("Es wurde keine Importdatei ausgewählt!"));
        return;
    }
    // The path is the listed directory plus the name in the line, e.g. "C:/imp" and "a.xls" give
    // "C:/imp/a.xls".
    m_choice = ImportChoice{QDir(directory()).filePath(m_file->text()),
                            m_memberChoice->isVisibleTo(this) && m_rebuild->isChecked()};
    if (m_request.job)
        rememberDirectory(*m_request.job, directory());
    accept();
}

// Set only by WeiterClick, so after cancelling the caller gets an empty QVariant.
QVariant TF_IMPORT_VERZ::answer() const { return m_choice ? QVariant::fromValue(*m_choice) : QVariant(); }

void TF_IMPORT_VERZ::AbbrechenClick() { reject(); }

} // namespace tv
