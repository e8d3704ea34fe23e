#pragma once

// The drive, directory and file lists the program's file choosers share (import file,
// export target, picture), with a box to type or paste a directory and a "Durchsuchen …"
// button for the desktop's own dialog, which also reaches hidden directories.

#include <QLineEdit>
#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QFormLayout;
class QListWidget;
class QPushButton;

namespace tv {

class Prompter;

// A directory box that keeps Enter to itself: it goes to the typed directory instead of
// pressing the dialog's default button.
class DirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class FileLists : public QObject {
    Q_OBJECT
public:
    // What "Durchsuchen …" asks for: a file of the lists' patterns, or a directory.
    enum class Browse { File, Directory };
    struct Options {
        QStringList patterns;   // the files listed, "*.xls"
        QString patternCaption; // the file dialog's filter, "Tabellen"
        Browse browse = Browse::File;
        // the object names of the three lists, as the choosers have always named them
        QString drivesName = QStringLiteral("DriveComboBox1");
        QString directoriesName = QStringLiteral("DirectoryListBox1");
        QString filesName = QStringLiteral("FileListBox1");
    };

    // The lists are created as children of dialog; the caller lays them out, the directory row
    // with addDirectoryRow.
    FileLists(QWidget* dialog, Prompter& prompter, Options options);

    QComboBox* drives() const { return m_drives; }
    QListWidget* directories() const { return m_directories; }
    QListWidget* files() const { return m_files; }
    DirectoryEdit* directoryEdit() const { return m_edit; }
    QPushButton* browseButton() const { return m_browse; }
    // "Pfad:" with the directory box and "Durchsuchen …" beside it.
    void addDirectoryRow(QFormLayout* form, const QString& caption);
    // The rows of the import and export file choosers: "Laufwerk:", "Pfad:" and "Verzeichnis:".
    void addPlaceRows(QFormLayout* form);

    QString directory() const { return m_dir; }
    // Shows the directory in all lists; throws StoreError when it does not exist.
    void setDirectory(const QString& dir);

    // The desktop's dialog by default; tests answer in its place (an empty answer cancels).
    using BrowseDialog = std::function<QString(QWidget* parent, const QString& start)>;
    void setBrowseDialog(BrowseDialog dialog) { m_dialog = std::move(dialog); }
    void browse();
    // Goes to the directory typed in the box, or says that there is none.
    void enterTypedDirectory();

signals:
    void directoryChanged(const QString& dir);
    // A file chosen in the desktop's dialog: it is selected in the file list, by name.
    void fileBrowsed(const QString& name);

private:
    QString askDesktop(const QString& start) const;

    QWidget* m_owner;
    Prompter& m_prompter;
    Options m_options;
    QString m_dir;
    QComboBox* m_drives;
    DirectoryEdit* m_edit;
    QPushButton* m_browse;
    QListWidget* m_directories;
    QListWidget* m_files;
    BrowseDialog m_dialog;
};

} // namespace tv
