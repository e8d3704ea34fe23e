#pragma once

// Writing workbooks in the Excel 97–2003 format (.xls, BIFF8 in a compound document), as the
// receivers of the handover and master-data files read them: one sheet with the given name,
// row 1 the heading in bold, then the data rows; every cell is text.
//
// Strings are stored as 8-bit where every character is Latin-1 (umlauts and ß included) and
// as UTF-16 otherwise (the euro sign, Polish or Turkish letters), so every character
// survives. Empty cells are left out. A text longer than 32,767 characters (the format's
// limit) is cut there; a sheet name is cut to 31 characters and []:*?/\ become "_".

#include "sheets/sheet_error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace tv {

class XlsWriter {
public:
    static constexpr int kMaxDataRows = 65535; // plus the heading row: the format's 65,536
    static constexpr int kMaxColumns = 256;

    XlsWriter(const QString& sheetName, const QStringList& header);

    // Adds a data row. Rows or cells beyond the format's limits are noted and make save()
    // fail; nothing is written silently cut.
    void addRow(const QStringList& cells);
    int dataRowCount() const { return m_dataRows; }

    // Writes the workbook; an existing file is replaced (atomically: on failure it stays as
    // it was). Throws SheetError with a German message naming the file.
    void save(const QString& path) const;

    // The whole job in one call.
    static void write(const QString& path, const QString& sheetName, const QStringList& header,
                      const QList<QStringList>& rows);

private:
    void addCells(int row, const QStringList& cells, quint16 xf);
    quint32 stringIndex(const QString& text);
    QByteArray workbookStream() const;

    QString m_sheetName;
    int m_dataRows = 0;
    int m_columns = 0;     // widest row
    int m_tooManyRows = 0; // rows beyond the limit
    bool m_tooManyColumns = false;
    quint32 m_cellCount = 0;
    QByteArray m_cellRecords;       // the LABELSST records of the sheet
    std::vector<QString> m_strings; // shared string table, in order of first use
    QHash<QString, quint32> m_stringIndex;
};

} // namespace tv
