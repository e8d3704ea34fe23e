/*
 * Turns failed file operations into German messages and writes files through QSaveFile.
 * writeErrorText maps an errno to a reason and falls back to diagnose, which looks at the target's
 * directory. fileErrorText does the same for Qt's error codes. OutputFile is used in the order
 * open, then write() or streaming into device(), then commit; a failed step sets m_error and the
 * target stays as it was. saveBytes runs that order for one byte array.
 */
#include "files/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace tv {

namespace {

QString diskFull() {
    return QStringLiteral("Der Datenträger ist voll oder nimmt keine so große Datei auf. Schaffen Sie Platz "
                          "und versuchen Sie es erneut.");
}

QString writeProtected() {
    return QStringLiteral("Der Datenträger ist schreibgeschützt. Wählen Sie ein anderes Verzeichnis.");
}

QString noPermission() {
    return QStringLiteral("Sie haben keine Berechtigung, dort zu schreiben. Wählen Sie ein anderes "
                          "Verzeichnis oder lassen Sie sich die Berechtigung geben.");
}

QString directoryMissing(const QString& dir) {
    return QStringLiteral("Das Verzeichnis „%1“ besteht nicht.").arg(QDir::toNativeSeparators(dir));
}

// The error number does not always tell (a rename, Qt's own checks): the directory does.
QString diagnose(const QString& path) {
    // Checks run in a fixed order: missing directory, read-only medium, no write permission on the
    // directory or the existing file, no free bytes. The first check that holds is the reason; if
    // none holds, a general text is returned.
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).isDir())
        return directoryMissing(dir);
    const QStorageInfo storage(dir);
    if (storage.isValid() && storage.isReadOnly())
        return writeProtected();
    if (!QFileInfo(dir).isWritable() || (info.exists() && !info.isWritable()))
        return noPermission();
    if (storage.isValid() && storage.bytesAvailable() == 0)
        return diskFull();
    return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden. Prüfen Sie, ob auf dem "
                          "Datenträger Platz ist und die Datei in keinem anderen Programm geöffnet ist, und "
                          "versuchen Sie es erneut.");
}

} // namespace

QString writeErrorText(int error, const QString& path) {
    // -1, which callers pass when errno stayed 0, and any errno not listed here go to diagnose.
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return diskFull();
    case EROFS: return writeProtected();
    case EACCES:
    case EPERM: return noPermission();
    case ENOENT:
    // The message names the target's directory, e.g. "/tmp/a/b.txt" gives "/tmp/a".
    case ENOTDIR: return directoryMissing(QFileInfo(path).absolutePath());
    default: return diagnose(path);
    }
}

QString fileErrorText(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::ReadError: return QStringLiteral("Lesefehler. Ist der Datenträger noch erreichbar?");
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
    case QFileDevice::RemoveError:
    case QFileDevice::RenameError:
    // Failures to write, remove, rename or copy are explained from the directory, just like a
    // failed write.
    case QFileDevice::CopyError: return diagnose(file.fileName());
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("Die Datei kann nicht geöffnet werden. Prüfen Sie, ob sie besteht und Sie sie "
                              "lesen dürfen.");
    case QFileDevice::AbortError: return QStringLiteral("Der Vorgang wurde abgebrochen.");
    default: return QStringLiteral("Dateifehler. Prüfen Sie den Datenträger und versuchen Sie es erneut.");
    }
}

QString notWrittenText(const QString& path, const QString& why) {
    return QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString notReadText(const QString& path, const QString& why) {
    return QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString directoryNotMadeText(const QString& dir) {
    return QStringLiteral("Das Verzeichnis „%1“ kann nicht angelegt werden.")
        .arg(QDir::toNativeSeparators(dir));
}

// Nothing is opened here; open() must come first.
OutputFile::OutputFile(const QString& path) : m_path(path), m_file(path) {}

// The temporary file goes with m_file (QSaveFile removes it unless committed).
bool OutputFile::fail(int error) {
    m_error = writeErrorText(error, m_path);
    // cancelWriting keeps a later commit() from putting this temporary file in place of the
    // target.
    m_file.cancelWriting();
    return false;
}

bool OutputFile::open() {
    // An empty path is refused with its own text, before QSaveFile is touched.
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("Es ist kein Dateiname angegeben.");
        return false;
    }
    // errno is cleared before each call, so a stale value left by earlier code is not taken as the
    // cause. A 0 afterwards becomes -1, which writeErrorText sends to diagnose.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(errno == 0 ? -1 : errno);
    return true;
}

bool OutputFile::write(const QByteArray& bytes) {
    errno = 0;
    // A short write also fails, e.g. 10 of 16 bytes written.
    if (m_file.write(bytes) != bytes.size())
        return fail(errno == 0 ? -1 : errno);
    return true;
}

bool OutputFile::commit() {
    // QSaveFile keeps up to 16 KB in its buffer and writes it while it closes; a write that
    // fails there is not seen by commit(), which would put an empty file in place.
    if (m_file.error() != QFileDevice::NoError) // a write while streaming
        return fail(-1);
    errno = 0;
    if (!m_file.flush())
        return fail(errno == 0 ? -1 : errno);
    errno = 0;
    // Once commit has been tried the writing is over, so only the reason is set here rather than
    // going through fail().
    if (!m_file.commit()) {
        m_error = writeErrorText(errno == 0 ? -1 : errno, m_path);
        return false;
    }
    return true;
}

QString saveBytes(const QString& path, const QByteArray& bytes) {
    OutputFile file(path);
    // The && chain stops at the first failing step, so nothing is written after a failed open. An
    // empty return means success.
    if (file.open() && file.write(bytes) && file.commit())
        return {};
    return file.error();
}

} // namespace tv
