#pragma once

// Writing CSV files as the receivers of the handover files read them: values separated by a
// separator, every line ended by CR LF, single-byte Windows-1252 text.
//
// A value that holds the separator, a quotation mark or a line break is put in quotation
// marks (inner ones doubled), so no column of its line shifts; every other value is written
// bare, as the receivers expect. A character Windows-1252 cannot hold is written as "?", and
// the rows where that happened are reported, so the user can be told which records changed.

#include "sheets/sheet_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tv {

// The text in Windows-1252; every character it cannot hold becomes "?". lossy (if given) is
// set when that happened.
QByteArray toWindows1252(const QString& text, bool* lossy = nullptr);

struct CsvOptions {
    QChar separator = QLatin1Char(';');
    QStringList header; // written as the first line when not empty
};

class CsvWriter {
public:
    explicit CsvWriter(CsvOptions options = {});

    void addRow(const QStringList& values);
    // 1-based numbers of the data rows that held a character written as "?".
    const QList<int>& lossyRows() const { return m_lossyRows; }
    const QByteArray& bytes() const { return m_bytes; }

    // Writes the file: an existing one is replaced (on failure it stays as it was), a missing
    // directory is created. Throws SheetError with a German message naming the file.
    void save(const QString& path) const;

private:
    void addLine(const QStringList& values, bool* lossy);

    CsvOptions m_options;
    QByteArray m_bytes;
    QList<int> m_lossyRows;
    int m_rows = 0;
};

// Writes bytes to a file, replacing it atomically and creating its directory; throws
// SheetError naming the file.
void saveFile(const QString& path, const QByteArray& bytes);

} // namespace tv
