#pragma once

// Pieces shared by the format readers of sheet_reader.cpp; not part of the library's API.

#include "sheets/sheet_reader.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct zip; // libzip's archive

namespace tv::sheet {

// Spreadsheet limits: beyond them a cell or row is not part of any real sheet.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCellText = 32767; // characters of one cell
// Cells (empty ones inside rows included) handed on from one file: a million rows of a
// hundred columns; beyond it a small file would keep an import busy for minutes.
constexpr qint64 kMaxCellsHandedOn = 100'000'000;
// The UTF-8 bytes of a cell's text may take before the text is certainly too long.
constexpr size_t kMaxCellBytes = 4 * size_t(kMaxCellText);
// Decimals and zero padding of a number format (spreadsheets show no more than 30).
constexpr int kMaxFormatDigits = 30;
// A part of a workbook read whole (workbook, relationships, styles).
constexpr qint64 kMaxWholePart = 64 * 1024 * 1024;
// A streamed part (sheet, strings) inflates to at most this, and beyond kPlainInflated to no
// more than kMaxInflateRatio times its packed size: real sheets pack ten to thirty times,
// a zip bomb a thousand times.
constexpr qint64 kMaxInflated = qint64(2) * 1024 * 1024 * 1024;
constexpr qint64 kPlainInflated = 64 * 1024 * 1024;
constexpr qint64 kMaxInflateRatio = 100;
// A CSV file is read whole and held as text, two bytes a character, while its rows are handed
// on: its bytes and their text stay well below 500 MB. A member file of a million rows of a
// hundred characters is below this.
constexpr qint64 kMaxCsvFile = 128 * 1024 * 1024;

// ---- errors -------------------------------------------------------------------------------

QString displayPath(const QString& path);
[[noreturn]] void throwNotFound(const QString& path);
[[noreturn]] void throwUnreadable(const QString& path, const QString& detail);
[[noreturn]] void throwNotSpreadsheet(const QString& path);
[[noreturn]] void throwCorrupt(const QString& path, const QString& detail);
[[noreturn]] void throwNoSheet(const QString& path);
// The file goes beyond what a spreadsheet holds (a cell of more than 32,767 characters …).
[[noreturn]] void throwBeyondLimit(const QString& path, const QString& what);
// The text of a cell, or the error naming the file when it is longer than a cell holds.
QString cellTextOf(const QString& path, const std::string& utf8);

// ---- rows ----------------------------------------------------------------------------------

// Collects the cells of one row and hands the row on when it has a non-empty cell.
// A row holds its cells up to the last non-empty one: a few bytes can put a cell in the last
// column of every row, or repeat such a row a million times, so the cells handed on from one
// file are limited (kMaxCellsHandedOn).
class RowBuilder {
public:
    RowBuilder(const QString& path, const SheetRowHandler& handler) : m_path(path), m_handler(handler) {}

    void begin(int row) {
        m_row = row;
        m_cells.clear();
    }
    // Sets the cell of a 0-based column; empty text and columns past the limit are ignored.
    void set(int column, QString text) {
        if (text.isEmpty() || column < 0 || column >= kMaxColumns)
            return;
        if (column < m_cells.size()) {
            m_cells[column] = std::move(text);
            return;
        }
        while (m_cells.size() < column)
            m_cells.append(QString());
        m_cells.append(std::move(text));
    }
    int size() const { return int(m_cells.size()); }
    bool isEmpty() const { return m_cells.isEmpty(); }
    // Hands the row on under another row number (a repeated row).
    void finishAs(int row) {
        m_row = row;
        finish();
    }
    // Hands the row on (when it is not empty).
    void finish() {
        if (m_cells.isEmpty())
            return;
        m_handedOn += m_cells.size();
        if (m_handedOn > kMaxCellsHandedOn)
            throwBeyondLimit(m_path, QStringLiteral("Sie enthält mehr als 100 Millionen Zellen."));
        m_handler(m_row, m_cells);
    }

private:
    const QString m_path;
    const SheetRowHandler& m_handler;
    qint64 m_handedOn = 0;
    QStringList m_cells;
    int m_row = 0;
};

// ---- shared strings ------------------------------------------------------------------------

// The shared strings of a workbook (.xlsx, .xls), packed into one buffer: a workbook of a few
// megabytes may hold millions of short strings, and a QString each would take ten times their
// size. The table takes two bytes a character and four a string, at most kMaxSharedStrings;
// a file whose strings need more is refused before they crowd out the rest of the program.
constexpr qint64 kMaxSharedStrings = 256 * 1024 * 1024;

class SharedStrings {
public:
    explicit SharedStrings(const QString& path) : m_path(path) {}

    // Room for n strings, as far as the limit allows.
    void reserve(size_t n) { m_ends.reserve(std::min(n, size_t(kMaxSharedStrings / 4))); }
    void add(QStringView s) {
        if (2 * (m_text.size() + s.size()) + 4 * qint64(m_ends.size() + 1) > kMaxSharedStrings)
            throwBeyondLimit(m_path,
                             QStringLiteral("Ihre Tabelle gemeinsamer Texte belegt mehr als 256 MB."));
        m_text.append(s);
        m_ends.push_back(quint32(m_text.size()));
    }
    size_t size() const { return m_ends.size(); }
    QString at(size_t i) const {
        const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
        return m_text.mid(begin, m_ends[i] - begin);
    }

private:
    QString m_path;
    QString m_text;
    std::vector<quint32> m_ends;
};

// ---- cell text -----------------------------------------------------------------------------

// How a number is shown, from a cell's number format.
struct NumberFormat {
    enum Kind { General, Fixed, ZeroPad, Percent, Date, Time, DateTime };
    Kind kind = General;
    int digits = 0;       // Fixed/Percent: decimals; ZeroPad: minimum integer digits
    bool seconds = false; // Time/DateTime: show seconds
};

// The format of a built-in number format id of .xlsx (0 General, 14–22 dates and times …).
NumberFormat builtinNumberFormat(int id);
// The format of a format code ("dd.mm.yyyy", "00000", "0.00", "[$-407]DD. MMMM YYYY" …).
NumberFormat classifyNumberFormat(QStringView code);

// A number as a person sees it in General format: whole numbers without decimals, others
// with up to 15 significant digits and a decimal comma.
QString formatGeneral(double value);
// A number in a format; date and time formats read it as a spreadsheet serial date.
QString formatNumber(double value, const NumberFormat& format, bool date1904);
// Date and time parts as TT.MM.JJJJ, HH:MM[:SS] or both.
QString formatDate(int year, int month, int day);
QString formatTime(int hour, int minute, int second, bool seconds);
// "1967-07-03", "1967-07-03T10:30:00[.000][Z]" or "1967-07-03 10:30:00" to the German form;
// a time of 00:00:00 is left out. Returns the input unchanged when it is no such date.
QString formatIsoDateTime(QStringView iso);
// Parses a whole number; false when the text is not one.
bool parseInt(QStringView text, qint64& out);
bool parseInt(std::string_view text, qint64& out);
// Parses a number as written in XML ("1.5", "-2E-3"); false when it is not one.
bool parseDouble(QStringView text, double& out);
bool parseDouble(std::string_view text, double& out);

QString trueText();
QString falseText();
// Windows-1252 bytes (the code page of German Windows) as text.
QString decodeWindows1252(const QByteArray& bytes);

// ---- zip ----------------------------------------------------------------------------------

// A zip archive opened for reading (.xlsx and .ods); errors throw SheetError naming the file.
class ZipArchive {
public:
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    static bool isZip(const QByteArray& head);

    // Index of an entry by name (exact first, then ignoring case); -1 when absent.
    qint64 find(const QString& name) const;
    // Reads a whole entry, but no more than limit + 1 bytes (the caller sees it is too big).
    QByteArray read(qint64 index, qint64 limit = kMaxWholePart) const;
    // Reads an entry in chunks; each chunk is passed on as it comes. An entry that inflates
    // beyond the limits of a real sheet (kMaxInflated, kMaxInflateRatio) is an error.
    void stream(qint64 index, const std::function<void(const QByteArray& chunk)>& onChunk) const;

    const QString& path() const { return m_path; }

private:
    // Streams until the entry ends or `stopAfter` bytes were passed on.
    void streamUpTo(qint64 index, qint64 stopAfter,
                    const std::function<void(const QByteArray& chunk)>& onChunk) const;

    QString m_path;
    ::zip* m_zip = nullptr;
};

// ---- formats ------------------------------------------------------------------------------

void readXlsx(const QString& path, const SheetRowHandler& onRow, SheetExtent& extent);
void readOds(const QString& path, const SheetRowHandler& onRow);
void readXls(const QString& path, const SheetRowHandler& onRow, SheetExtent& extent);
void readCsv(const QString& path, const SheetRowHandler& onRow, QStringList* notes);

} // namespace tv::sheet
