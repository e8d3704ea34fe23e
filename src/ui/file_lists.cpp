/*
 * Builds the drive, path, directory and file widgets of a file dialog and keeps them showing one
 * directory. Choosing a drive, activating a directory entry, confirming or leaving the path edit
 * and browsing all end in setDirectory, which refills both lists, selects the matching drive and
 * emits directoryChanged. Each user handler runs through guard with the prompter, and setDirectory
 * throws StoreError for a missing directory. The widgets are parented to the dialog; addPlaceRows
 * and addDirectoryRow place drive, path and directory rows in a form, and the file list is left to
 * the caller.
 */
#include "ui/file_lists.h"

#include "core/interaction.h"
#include "files/error.h"
#include "ui/file_places.h"
#include "ui/guarded.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tv {

void DirectoryEdit::keyPressEvent(QKeyEvent* event) {
    // Accepting Enter without passing it to QLineEdit keeps it from reaching the dialog's default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

FileLists::FileLists(QWidget* dialog, Prompter& prompter, Options options)
    : QObject(dialog), m_owner(dialog), m_prompter(prompter), m_options(std::move(options)) {
    m_drives = new QComboBox(dialog);
    m_drives->setObjectName(m_options.drivesName);
    m_drives->addItems(driveRoots());
    m_edit = new DirectoryEdit(dialog);
    m_edit->setObjectName(QStringLiteral("Pfad"));
    m_browse = new QPushButton(QStringLiteral("Durchsuchen …"), dialog);
    m_browse->setObjectName(QStringLiteral("Durchsuchen"));
    m_browse->setAutoDefault(false);
    // A list is announced by its own name only; its caption does not name it.
    m_drives->setAccessibleName(QStringLiteral("Laufwerk"));
    m_edit->setAccessibleName(QStringLiteral("Pfad"));
    m_directories = new QListWidget(dialog);
    m_directories->setObjectName(m_options.directoriesName);
    m_directories->setAccessibleName(QStringLiteral("Verzeichnis"));
    m_files = new QListWidget(dialog);
    m_files->setObjectName(m_options.filesName);
    m_files->setAccessibleName(QStringLiteral("Dateiliste"));

    connect(m_drives, &QComboBox::activated, this, [this](int i) {
        guard(m_prompter, [=, this] { setDirectory(QDir::fromNativeSeparators(m_drives->itemText(i))); });
    });
    connect(m_directories, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // cleanPath folds "..": with m_dir "/data/a", the entry ".." gives "/data".
        guard(m_prompter, [=, this] { setDirectory(QDir::cleanPath(QDir(m_dir).filePath(item->text()))); });
    });
    connect(m_edit, &DirectoryEdit::entered, this,
            [this] { guard(m_prompter, [this] { enterTypedDirectory(); }); });
    // Leaving the edit confirms it too; after Enter the path already equals m_dir, so this second
    // call only resets the text.
    connect(m_edit, &QLineEdit::editingFinished, this,
            [this] { guard(m_prompter, [this] { enterTypedDirectory(); }); });
    connect(m_browse, &QPushButton::clicked, this, [this] { guard(m_prompter, [this] { browse(); }); });
}

void FileLists::addDirectoryRow(QFormLayout* form, const QString& caption) {
    auto* row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);
    form->addRow(caption, row);
    // Makes the row label's mnemonic focus the path edit rather than the button.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(row)))
        label->setBuddy(m_edit);
}

void FileLists::addPlaceRows(QFormLayout* form) {
    form->addRow(QStringLiteral("&Laufwerk:"), m_drives);
    addDirectoryRow(form, QStringLiteral("&Pfad:"));
    m_directories->setMinimumHeight(140);
    auto* caption = new QLabel(QStringLiteral("&Verzeichnis:"), m_owner);
    caption->setBuddy(m_directories);
    form->addRow(caption, m_directories);
}

void FileLists::setDirectory(const QString& dir) {
    QDir d(dir);
    if (!d.exists())
        throw StoreError(
            QStringLiteral("Das Verzeichnis „%1“ gibt es nicht.").arg(QDir::toNativeSeparators(dir)));
    m_dir = d.absolutePath();
    m_edit->setText(QDir::toNativeSeparators(m_dir));

    m_directories->clear();
    // ".." is offered everywhere except at a root, where there is no parent.
    if (!d.isRoot())
        m_directories->addItem(QStringLiteral(".."));
    m_directories->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    m_files->clear();
    m_files->addItems(d.entryList(m_options.patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));

    // the drive the directory lies on: the longest root it begins with
    int best = -1;
    for (int i = 0; i < m_drives->count(); ++i) {
        const QString root = QDir::fromNativeSeparators(m_drives->itemText(i));
        // Example: with roots "/" and "/mnt/usb/", the directory "/mnt/usb/bilder" picks the
        // second. When no root matches, best stays -1 and the combo shows no drive.
        if (m_dir.startsWith(root) && (best < 0 || root.size() > m_drives->itemText(best).size()))
            best = i;
    }
    m_drives->setCurrentIndex(best);
    emit directoryChanged(m_dir);
}

void FileLists::enterTypedDirectory() {
    const QString typed = QDir::fromNativeSeparators(m_edit->text().trimmed());
    // An empty entry or the same directory only restores the shown path, without refilling the
    // lists.
    if (typed.isEmpty() || QDir(typed) == QDir(m_dir)) {
        m_edit->setText(QDir::toNativeSeparators(m_dir));
        return;
    }
    if (!QFileInfo(typed).isDir()) {
        // The message text uses the typed path; the lists keep showing the old directory.
        m_edit->setText(QDir::toNativeSeparators(m_dir)); // before the message takes the focus
        m_prompter.information(
            QStringLiteral("Das Verzeichnis „%1“ gibt es nicht.\rBitte prüfen Sie die Eingabe.")
                .arg(QDir::toNativeSeparators(typed)));
        return;
    }
    setDirectory(typed);
}

void FileLists::browse() {
    // A dialog function set by the window replaces the desktop chooser; an empty result means the
    // user cancelled.
    const QString chosen = m_dialog ? m_dialog(m_owner, m_dir) : askDesktop(m_dir);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // In file mode a chosen file opens its directory and is selected there if the patterns list
    // it.
    if (m_options.browse == Browse::Directory || info.isDir()) {
        setDirectory(chosen);
        return;
    }
    setDirectory(info.absolutePath());
    const QList<QListWidgetItem*> found = m_files->findItems(info.fileName(), Qt::MatchExactly);
    if (!found.isEmpty()) {
        m_files->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
    // Emitted even when the patterns hide the file, so the listing may lack what the signal names.
    emit fileBrowsed(info.fileName());
}

QString FileLists::askDesktop(const QString& start) const {
    if (m_options.browse == Browse::Directory)
        return QFileDialog::getExistingDirectory(m_owner, QStringLiteral("Verzeichnis wählen"), start);
    const QString filter =
        QStringLiteral("%1 (%2)").arg(m_options.patternCaption, m_options.patterns.join(QLatin1Char(' ')));
    return QFileDialog::getOpenFileName(m_owner, QStringLiteral("Datei wählen"), start, filter);
}

} // namespace tv
