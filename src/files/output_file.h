#pragma once
// Files the program writes for the user and for others (forms, handover files, backups,
// exports, templates): written to a temporary file beside the target, every write and the
// final flush checked, and only then renamed over the target. A failed write leaves the old
// file as it was and says in German what happened; Qt's own texts are English.
//
// This is the one place for the texts of file errors, so every writer says the same thing
// for a full disk, a write-protected medium, a missing permission or a missing directory.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

class QFileDevice;

namespace tv {

// Why an operation on `path` failed, from the system's error number (errno) and, where
// that is not telling, from a look at the directory: disk full, write-protected, no
// permission, directory missing, or a general write error.
QString writeErrorText(int error, const QString& path);

// What went wrong with a file that was being read or opened, from Qt's error code.
QString fileErrorText(const QFileDevice& file);

// The one wording of a file that was not written or not read, and of a directory that could not
// be made: "Die Datei „…“ kann nicht geschrieben werden: <why>".
QString notWrittenText(const QString& path, const QString& why);
QString notReadText(const QString& path, const QString& why);
QString directoryNotMadeText(const QString& dir);

class OutputFile {
public:
    // The temporary file is removed with the object unless it was committed.
    explicit OutputFile(const QString& path);

    // Opens the temporary file. False: error() says why.
    bool open();
    // The device to stream into (QPdfWriter, poppler); write() is checked at commit.
    QIODevice* device() { return &m_file; }
    bool write(const QByteArray& bytes);
    // Flushes what is still buffered and checks it, then puts the file in place of the
    // target. False: the temporary file is gone, the target untouched, error() says why.
    bool commit();
    const QString& error() const { return m_error; }

private:
    bool fail(int error);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
};

// Writes `bytes` as the file `path` through OutputFile. Returns the German reason of a
// failure, empty on success.
QString saveBytes(const QString& path, const QByteArray& bytes);

} // namespace tv
