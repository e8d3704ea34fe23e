/*
 * Builds the shared spreadsheet fixtures with libxlsxwriter and states the rows a reader is
 * expected to return from them. writeSampleXlsx and writeHeadingOnlyXlsx write workbooks cell by
 * cell. Each cell write and each closing call goes through check, so a failed write throws instead
 * of leaving a half-made file unnoticed. sampleRows is the hand-written expectation for the
 * sample, using the same one-based sheet row numbers and column positions. readAll collects
 * whatever readSheet hands its callback into the same Rows shape, so a test compares the two with
 * a single equality.
 */
#include "sheet_fixtures.h"

#include "sheets/sheet_reader.h"

#include <QFile>

#include <xlsxwriter.h>

#include <stdexcept>

namespace tv::test {

namespace {

// Appends empty strings to head until it holds upTo entries, then appends tail, so tail starts at
// a fixed column index. For example, nine headings padded to 26 put tail's first entry at index
// 26, column AA. A head that already holds upTo or more entries gets nothing added. head is taken
// by value, so the caller's list stays as it was.
QStringList padded(QStringList head, int upTo, const QStringList& tail) {
    while (head.size() < upTo)
        head.append(QString());
    return head + tail;
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into a std::runtime_error that carries
// the library's text for that status.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

} // namespace

void writeSampleXlsx(const QString& path, bool inlineStrings) {
    lxw_workbook_options options = {};
    // libxlsxwriter's constant memory mode writes strings inline in the cells rather than into the
    // shared string table, and the inlineStrings variant relies on that.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    // Only the first sheet is expected to be read. The second holds one cell whose text must never
    // turn up among sampleRows.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Mitglieder");
    lxw_worksheet* second = workbook_add_worksheet(wb, "Zweites Blatt");

    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* builtinDate = workbook_add_format(wb);
    // Built-in format 14 stands next to the custom dd.mm.yyyy code above, and sampleRows expects
    // both to read the same way: 24.12.1980 for row 3.
    format_set_num_format_index(builtinDate, 14);
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");
    lxw_format* zip = workbook_add_format(wb);
    // With this code the number 123 written in row 5 must come back as "00123", as sampleRows
    // states.
    format_set_num_format(zip, "00000");
    lxw_format* shaded = workbook_add_format(wb);
    format_set_bg_color(shaded, LXW_COLOR_YELLOW);

    const char* heading[] = {"Nachname", "Vorname", "PLZ",      "Ort",  "Geburtsdatum",
                             "Nummer",   "Betrag",  "Mitglied", "Notiz"};
    // Headings go into columns 0 to 8, then into 26 (AA) and 28 (AC). Column 27 (AB) is left out,
    // so a reader has to go past Z and keep the gap as an empty string, as in {"Bemerkung", "",
    // "Telefon"}.
    for (int c = 0; c < 9; ++c)
        check(worksheet_write_string(ws, 0, lxw_col_t(c), heading[c], nullptr));
    check(worksheet_write_string(ws, 0, 26, "Bemerkung", nullptr));
    check(worksheet_write_string(ws, 0, 28, "Telefon", nullptr));

    // The fields are year, month, day, hour, minute and second. This one has no time part, so
    // sampleRows expects the bare date 03.07.1967.
    lxw_datetime birth = {1967, 7, 3, 0, 0, 0};
    check(worksheet_write_string(ws, 1, 0, "Müller", nullptr));
    check(worksheet_write_string(ws, 1, 1, "Jürgen", nullptr));
    // Written as a string, "01234" keeps its leading zero. Row 3 writes its postcode 30159 as a
    // number instead.
    check(worksheet_write_string(ws, 1, 2, "01234", nullptr));
    check(worksheet_write_string(ws, 1, 3, "Göttingen", nullptr));
    check(worksheet_write_datetime(ws, 1, 4, &birth, date));
    // Under German display rules, 42 is expected as "42", 1.5 as "1,5" with a decimal comma, and
    // the true value below as "WAHR".
    check(worksheet_write_number(ws, 1, 5, 42, nullptr));
    check(worksheet_write_number(ws, 1, 6, 1.5, nullptr));
    check(worksheet_write_boolean(ws, 1, 7, 1, nullptr));
    check(worksheet_write_string(ws, 1, 8, "Zeile 1\nZeile 2", nullptr));
    // Semicolon, double quotes and comma in one cell check that separator and quote characters
    // pass through unchanged.
    check(worksheet_write_string(ws, 1, 26, "Straße; mit \"Zitat\", Komma", nullptr));
    check(worksheet_write_string(ws, 1, 28, "0551 12345", nullptr));

    lxw_datetime christmas = {1980, 12, 24, 0, 0, 0};
    check(worksheet_write_string(ws, 2, 0, "O'Brien", nullptr));
    // Row 3 leaves column 1 unwritten. sampleRows keeps it as "" because later cells follow in the
    // same row.
    check(worksheet_write_number(ws, 2, 2, 30159, nullptr));
    check(worksheet_write_string(ws, 2, 3, "Hannover", nullptr));
    check(worksheet_write_datetime(ws, 2, 4, &christmas, builtinDate));
    check(worksheet_write_number(ws, 2, 5, -7, nullptr));
    check(worksheet_write_number(ws, 2, 6, 1234567.125, nullptr));
    check(worksheet_write_boolean(ws, 2, 7, 0, nullptr));
    // 4951112345 does not fit in 32 bits, and it is expected as "4951112345", with neither
    // exponent nor decimals.
    check(worksheet_write_number(ws, 2, 28, 4951112345.0, nullptr));

    // Sheet row 4 holds only a formatted blank. sampleRows jumps from row 3 to row 5, so such a
    // row must not be handed on.
    check(worksheet_write_blank(ws, 3, 1, shaded)); // row 4: formatted, but empty

    lxw_datetime meeting = {2024, 3, 10, 14, 30, 0};
    check(worksheet_write_string(ws, 4, 0, "Özdemir", nullptr));
    check(worksheet_write_string(ws, 4, 1, "Ayşe", nullptr));
    check(worksheet_write_number(ws, 4, 2, 123, zip));
    check(worksheet_write_string(ws, 4, 3, "Hann. Münden", nullptr));
    check(worksheet_write_datetime(ws, 4, 4, &meeting, dateTime));
    // The formula is stored with its cached result 3, and sampleRows expects "3" in column F.
    check(worksheet_write_formula_num(ws, 4, 5, "=1+2", nullptr, 3));
    // As a double, 0.1 + 0.2 is 0.30000000000000004, yet the expected text is "0,3", so the reader
    // rounds away the binary error.
    check(worksheet_write_number(ws, 4, 6, 0.1 + 0.2, nullptr));
    // Leading blanks must survive the read. sampleRows keeps the two spaces.
    check(worksheet_write_string(ws, 4, 8, "  führende Leerzeichen", nullptr));
    check(worksheet_write_string(ws, 4, 26, "€ 5", nullptr));
    check(worksheet_write_string(ws, 4, 28, "+49 (0)551-1", nullptr));

    // Row 8 has only formatted blanks and lies after the last row with content. sampleRows ends at
    // row 5, so it yields nothing.
    check(worksheet_write_blank(ws, 7, 0, shaded)); // row 8: a trailing empty row
    check(worksheet_write_blank(ws, 7, 3, shaded));

    check(worksheet_write_string(second, 0, 0, "nicht lesen", nullptr));
    // libxlsxwriter writes the file out only when the workbook is closed, so this status is the
    // one that reports whether the file was written.
    check(workbook_close(wb));
}

// This is the expectation as a German user sees it: decimal commas, WAHR and FALSCH for truth
// values, dates as dd.mm.yyyy. Rows are numbered as in the sheet, so 4 is missing. Empty cells
// between filled ones become "", and cells after the last filled one are dropped, which is why row
// 3 ends after "FALSCH" before its padding. Each row is padded to 26 entries so the three tail
// entries sit at AA, AB and AC.
Rows sampleRows() {
    return {
        {1, padded({"Nachname", "Vorname", "PLZ", "Ort", "Geburtsdatum", "Nummer", "Betrag", "Mitglied",
                    "Notiz"},
                   26, {"Bemerkung", "", "Telefon"})},
        {2, padded({"Müller", "Jürgen", "01234", "Göttingen", "03.07.1967", "42", "1,5", "WAHR",
                    "Zeile 1\nZeile 2"},
                   26, {"Straße; mit \"Zitat\", Komma", "", "0551 12345"})},
        {3, padded({"O'Brien", "", "30159", "Hannover", "24.12.1980", "-7", "1234567,125", "FALSCH"}, 26,
                   {"", "", "4951112345"})},
        {5, padded({"Özdemir", "Ayşe", "00123", "Hann. Münden", "10.03.2024 14:30", "3", "0,3", "",
                    "  führende Leerzeichen"},
                   26, {"€ 5", "", "+49 (0)551-1"})},
    };
}

// Two heading cells and nothing else. The tests expect readAll to give only row 1 and mapped
// reading to give no row at all.
void writeHeadingOnlyXlsx(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Leer");
    check(worksheet_write_string(ws, 0, 0, "Nachname", nullptr));
    check(worksheet_write_string(ws, 0, 1, "Vorname", nullptr));
    check(workbook_close(wb));
}

// Stores each (row, cells) pair in the order the callback receives it. Any SheetError from
// readSheet passes through to the caller.
Rows readAll(const QString& path) {
    Rows rows;
    readSheet(path, [&](int row, const QStringList& cells) { rows.emplace_back(row, cells); });
    return rows;
}

} // namespace tv::test
