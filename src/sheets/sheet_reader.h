#pragma once

// Reading spreadsheet files: the first sheet of an .xlsx, .xls, .ods or .csv file, row by row,
// every cell as the text a person sees in it.
//
// Cell text:
//  - text cells as stored (leading zeros of a postcode stored as text are kept);
//  - whole numbers without decimals ("12345", "4951112345");
//  - other numbers with up to 15 significant digits and a German decimal comma ("1,5"),
//    as the users' German Excel or LibreOffice shows them; .xlsx number formats with fixed
//    decimals ("0.00" gives "1,50"), zero padding ("00000" gives "01234") and percent
//    ("0%" gives "50%") are honoured, other number formats (grouping, currency) are not;
//  - date cells as TT.MM.JJJJ ("03.07.1967"), times as HH:MM or HH:MM:SS, date and time
//    joined by a space;
//  - truth values as "WAHR" / "FALSCH" (the German spreadsheet words);
//  - error values as stored ("#DIV/0!"); formulas give their stored result.
// Legacy .xls files (Excel 97–2003, and Excel 5 and 95) honour the same number formats.
//
// Rows: only rows with at least one non-empty cell are passed on, with their sheet row number
// (1-based); trailing empty cells of a row are dropped, empty cells inside a row are empty
// strings. Empty rows (trailing or in between) are not rows.
//
// The format is recognised from the file's content (a renamed file is still read); files that
// are not zip or compound documents are read as CSV when their name ends in .csv or .txt.
//
// Failures (missing file, no spreadsheet, truncated or corrupt file, a file beyond the limits
// of a spreadsheet: a cell of more than 32,767 characters, more than 1,048,576 rows, a part
// that inflates like a zip bomb, shared strings of more than 256 MB) throw tv::SheetError with a German
// message naming the file. A file can fail after some rows have been passed on (a broken zip entry is only
// noticed when it is read to its end): the caller reads in a transaction and discards what it got.

#include "sheets/sheet_error.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tv {

enum class SheetFormat { Xlsx, Xls, Ods, Csv };

// Recognises the format of a file; throws SheetError when it is missing or no spreadsheet.
SheetFormat detectSheetFormat(const QString& path);

// Called once per non-empty row: its 1-based sheet row number and its cells. The list is
// reused for the next row; copy it to keep it.
using SheetRowHandler = std::function<void(int row, const QStringList& cells)>;

// What a sheet says of its own size beside its cells: .xls and .xlsx state the used range. A
// file cut short or with a broken record length states more rows than its cells reach.
struct SheetExtent {
    int declaredLastRow = 0; // 1-based; 0 when the file states none (.ods, .csv, or left out)
    int lastCellRow = 0;     // 1-based row of the last cell read, empty formatted cells included
    bool agrees() const { return declaredLastRow == 0 || declaredLastRow == lastCellRow; }
};

// Reads the first sheet of the file. Throws SheetError. Notes for the user about what was
// read (a CSV file with a few bytes that are no UTF-8 …) are appended to notes; the sheet's
// extent to extent, once the sheet was read to its end.
void readSheet(const QString& path, const SheetRowHandler& onRow, QStringList* notes = nullptr,
               SheetExtent* extent = nullptr);

// Column letters to a 0-based index: "A" 0, "Z" 25, "AA" 26 (case-insensitive);
// -1 when the text is not column letters (or beyond "XFD", the last spreadsheet column).
int columnIndex(QStringView letters);
// 0-based index to column letters: 0 "A", 26 "AA".
QString columnLetters(int index);

// A map from field names to spreadsheet columns, in field order.
class ColumnMap {
public:
    ColumnMap() = default;
    // {{"MTGL_NACHNAME", "A"}, {"MTGL_TEL_P", "AC"}, …}; throws SheetError on bad letters.
    ColumnMap(std::initializer_list<std::pair<QString, QString>> fieldToLetters);

    // Adds a field; throws SheetError when the letters are not column letters.
    void add(const QString& field, QStringView letters);

    const QStringList& fields() const { return m_fields; }
    const std::vector<int>& columns() const { return m_columns; }
    int size() const { return int(m_columns.size()); }

    // The mapped cells of one row in field order; a column the row does not have gives "".
    QStringList values(const QStringList& cells) const;

private:
    QStringList m_fields;
    std::vector<int> m_columns;
};

// Called once per data row with the mapped values in field order (reused; copy to keep).
using MappedRowHandler = std::function<void(const QStringList& values)>;

// Reads the first sheet, skips sheet row 1 (the heading row) and passes every further
// non-empty row's mapped values on. Throws SheetError; notes as readSheet.
void readMappedRows(const QString& path, const ColumnMap& map, const MappedRowHandler& onRow,
                    QStringList* notes = nullptr);

} // namespace tv
