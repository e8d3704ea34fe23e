/*
 * Gives each file job a settings key and, for jobs that write, a folder under the user files
 * folder, keeping both in QSettings. startDirectory prefers the directory remembered under the
 * job's key while it still exists, then the job's folder, then the caller's fallback.
 * rememberDirectory and announceWrittenFile update that key after a job wrote or read a file.
 */
#include "core/user_files.h"

#include "core/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tv {

namespace {

struct JobPlace {
    FileJob job;
    const char* key;    // the setting that remembers where the job last was
    const char* folder; // its own folder under the user files folder; none for a job that only reads
};

// Members and Streets only read, so their folder is null and jobFolder gives them empty text.
const JobPlace kPlaces[] = {
    {FileJob::Forms, "formulare", "Formulare"},    {FileJob::Handover, "uebergabe", "Übergabedateien"},
    {FileJob::Backup, "sicherung", "Sicherungen"}, {FileJob::MasterData, "stammdaten", "Stammdaten"},
    {FileJob::FreeExport, "export", "Exporte"},    {FileJob::Members, "mitglieder", nullptr},
    {FileJob::Streets, "strassen", nullptr},
};

const JobPlace& placeOf(FileJob job) {
    for (const JobPlace& p : kPlaces)
        if (p.job == job)
            return p;
    // A job missing from the table is treated as Forms.
    return kPlaces[0];
}

const char* const kFolderKey = "Dateien/Ordner";

// FileJob::Backup gives the key "Dateien/Zuletzt_sicherung".
QString lastKey(FileJob job) { return QStringLiteral("Dateien/Zuletzt_") + QLatin1String(placeOf(job).key); }

} // namespace

QString defaultUserFilesFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Tessavon-P"));
}

QString userFilesFolder() {
    const QString set = QSettings().value(QLatin1String(kFolderKey)).toString();
    return set.isEmpty() ? defaultUserFilesFolder() : QDir::cleanPath(set);
}

void setUserFilesFolder(const QString& folder) {
    QSettings settings;
    // Blank text, or the default folder itself, removes the setting, so the folder again follows
    // the documents directory.
    const QString clean = folder.trimmed().isEmpty() ? QString() : QDir::cleanPath(folder.trimmed());
    if (clean.isEmpty() || clean == defaultUserFilesFolder())
        settings.remove(QLatin1String(kFolderKey));
    else
        settings.setValue(QLatin1String(kFolderKey), clean);
}

QString jobFolder(FileJob job) {
    const char* folder = placeOf(job).folder;
    if (!folder)
        return {};
    const QString dir = QDir(userFilesFolder()).filePath(QString::fromUtf8(folder));
    QDir().mkpath(dir); // a folder that cannot be made shows up as the writer's error
    return dir;
}

QString startDirectory(FileJob job, const QString& fallback) {
    const QString last = QSettings().value(lastKey(job)).toString();
    // A remembered place that has since been deleted is ignored.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return placeOf(job).folder ? jobFolder(job) : fallback;
}

void rememberDirectory(FileJob job, const QString& fileOrDirectory) {
    const QFileInfo info(fileOrDirectory);
    // A file counts by its directory, a directory by itself.
    const QString dir = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings().setValue(lastKey(job), QDir::cleanPath(dir));
}

void announceWrittenFile(Prompter& prompter, FileJob job, const QString& text, const QString& path) {
    rememberDirectory(job, path);
    prompter.fileWritten(text, path);
}

} // namespace tv
