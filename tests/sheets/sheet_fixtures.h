#pragma once

// Spreadsheet fixtures the tests write themselves with libxlsxwriter, and what a reader must
// make of them.

#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tv::test {

using Rows = std::vector<std::pair<int, QStringList>>; // sheet row number, cells

// The sample member workbook: text, numbers, dates, truth values, a formula, empty cells, an
// empty row in between and a trailing one, columns past Z, a second sheet that is not read.
// With inlineStrings the texts are stored in the cells instead of the shared string table.
void writeSampleXlsx(const QString& path, bool inlineStrings = false);
// What the sample gives read from an .xlsx file.
Rows sampleRows();

// A workbook whose only sheet holds nothing but its heading row.
void writeHeadingOnlyXlsx(const QString& path);

// Every non-empty row of the file's first sheet.
Rows readAll(const QString& path);

} // namespace tv::test
