/*
 * Recognises a spreadsheet file by its content and passes it to the reader for that format. It
 * also converts column letters and maps fields to columns. detectSheetFormat looks at the first
 * bytes and, for zips, at the entries present. readSheet dispatches on that result and gives every
 * reader an extent, even when the caller passes none. ColumnMap keeps field names and column
 * indexes in two parallel lists. readMappedRows runs readSheet, drops row 1 and hands on each
 * later row's mapped cells in one reused list.
 */
#include "sheets/sheet_reader.h"

#include "files/output_file.h"
#include "sheets/sheet_internal.h"

#include <QFile>
#include <QFileInfo>

namespace tv {

using namespace sheet;

// The checks run in order: existence, directory, regular file, readable and non-empty, then the
// zip entries, then the eight-byte signature, and the name's suffix only last.
SheetFormat detectSheetFormat(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throwNotFound(path);
    if (info.isDir())
        throwNotSpreadsheet(path);
    // A device or pipe (/dev/zero) would be read without end.
    if (!info.isFile())
        throwUnreadable(path, QStringLiteral("Sie ist keine gewöhnliche Datei."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadable(path, fileErrorText(file));
    // Only eight bytes are read; a shorter file cannot match the eight-byte signature below.
    const QByteArray head = file.read(8);
    file.close();
    if (head.isEmpty())
        throwUnreadable(path, QStringLiteral("Die Datei ist leer."));

    if (ZipArchive::isZip(head)) {
        const ZipArchive zip(path);
        // A zip with content.xml is ODS when it has no mimetype entry or that entry contains
        // "spreadsheet". Otherwise the workbook or content-types entry decides for Xlsx, and a zip
        // with neither is rejected.
        if (zip.find(QStringLiteral("content.xml")) >= 0) {
            const qint64 mime = zip.find(QStringLiteral("mimetype"));
            if (mime < 0 || zip.read(mime).contains("spreadsheet"))
                return SheetFormat::Ods;
        }
        if (zip.find(QStringLiteral("xl/workbook.xml")) >= 0 ||
            zip.find(QStringLiteral("[Content_Types].xml")) >= 0)
            return SheetFormat::Xlsx;
        throwNotSpreadsheet(path);
    }
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return SheetFormat::Xls;
    // Content not recognised above is taken as CSV by its name alone; any other suffix is
    // rejected.
    const QString suffix = info.suffix().toLower();
    if (suffix == u"csv" || suffix == u"txt")
        return SheetFormat::Csv;
    throwNotSpreadsheet(path);
}

void readSheet(const QString& path, const SheetRowHandler& onRow, QStringList* notes, SheetExtent* extent) {
    SheetExtent ignored;
    // Without a caller's extent the readers write into a local one. Resetting it first leaves
    // declaredLastRow at 0 for ODS and CSV, whose readers are not given it, so agrees() holds for
    // them.
    SheetExtent& out = extent ? *extent : ignored;
    out = {};
    switch (detectSheetFormat(path)) {
    case SheetFormat::Xlsx: readXlsx(path, onRow, out); break;
    case SheetFormat::Xls: readXls(path, onRow, out); break;
    case SheetFormat::Ods: readOds(path, onRow); break;
    case SheetFormat::Csv: readCsv(path, onRow, notes); break;
    }
}

int columnIndex(QStringView letters) {
    // More than three letters is rejected before the arithmetic. The letters are a base-26 count
    // with A as 1: "AB" gives 1·26 + 2 = 28, returned as 27.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int index = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        index = index * 26 + (u - u'A' + 1);
    }
    return index <= kMaxColumns ? index - 1 : -1;
}

QString columnLetters(int index) {
    QString letters;
    // For 27, n is 28, which gives 'B'; then n becomes 1, which gives 'A', so the result is "AB".
    // A negative index gives an empty string.
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

ColumnMap::ColumnMap(std::initializer_list<std::pair<QString, QString>> fieldToLetters) {
    for (const auto& [field, letters] : fieldToLetters)
        add(field, letters);
}

void ColumnMap::add(const QString& field, QStringView letters) {
    const int index = columnIndex(letters);
    if (index < 0) {
        throw SheetError(QStringLiteral("Die Spalte „%1“ für das Feld %2 ist keine Spaltenangabe "
                                        "(A bis Z, AA, AB …).")
                             .arg(letters.toString(), field));
    }
    // The two lists grow together, so fields()[i] belongs to columns()[i]; duplicates are
    // accepted.
    m_fields.append(field);
    m_columns.push_back(index);
}

QStringList ColumnMap::values(const QStringList& cells) const {
    QStringList out;
    out.reserve(qsizetype(m_columns.size()));
    for (const int c : m_columns)
        out.append(c < cells.size() ? cells[c] : QString());
    return out;
}

void readMappedRows(const QString& path, const ColumnMap& map, const MappedRowHandler& onRow,
                    QStringList* notes) {
    // There is one slot per mapped column, overwritten for each row, so the handler gets the same
    // list every time.
    QStringList values;
    const std::vector<int>& columns = map.columns();
    for (size_t i = 0; i < columns.size(); ++i)
        values.append(QString());
    readSheet(
        path,
        [&](int row, const QStringList& cells) {
            // Row 1 is dropped by its sheet number, so when the heading row is empty the first
            // data row still arrives.
            if (row == 1)
                return; // the heading row
            for (size_t i = 0; i < columns.size(); ++i) {
                const int c = columns[i];
                values[qsizetype(i)] = c < cells.size() ? cells[c] : QString();
            }
            onRow(values);
        },
        notes);
}

} // namespace tv
