// Legacy .xls (BIFF) workbooks through FreeXL.

#include "exchange/sheet_internal.h"

#include <QFile>

#include <freexl.h>

namespace tv::sheet {

namespace {

// Maps a FreeXL return code to a German reason for throwCorrupt. Codes for the same kind of damage
// share one text, and any code not listed is shown with its number.
QString freexlErrorText(int code) {
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("zu wenig Arbeitsspeicher");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return QStringLiteral("ungültiger Dateikopf");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("Datei endet zu früh");
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return QStringLiteral("fehlerhafte Zuordnungstabelle");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("keine Excel-Arbeitsmappe gefunden (verschlüsselt?)");
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return QStringLiteral("fehlerhafte Texttabelle");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("unbekannte Zeichenkodierung");
    case FREEXL_ILLEGAL_RK_VALUE: return QStringLiteral("fehlerhafte Zahl");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("schwer beschädigte Datei");
    default: return QStringLiteral("FreeXL-Fehler %1").arg(code);
    }
}

// FreeXL's "HH:MM:SS" to HH:MM, with seconds only when there are some.
QString formatClock(const char* text) {
    // FreeXL's text is read as Latin-1. Only an eight-character "HH:MM:SS" with colons at
    // positions 2 and 5 is shortened: "14:30:00" becomes "14:30", while "14:30:15" and anything
    // else stay unchanged.
    const QString s = QString::fromLatin1(text);
    if (s.size() == 8 && s[2] == u':' && s[5] == u':')
        return s.endsWith(u":00") ? s.left(5) : s;
    return s;
}

// Closes the FreeXL handle whenever readXls leaves, by return or by throw. A handle still null is
// not closed.
struct Handle {
    const void* xls = nullptr;
    ~Handle() {
        if (xls)
            freexl_close(xls);
    }
};

} // namespace

// Reads only the first worksheet, one row at a time. Each row is begun with its number, its cells
// are set by column index, and finish() hands the row on through RowBuilder.
void readXls(const QString& path, const SheetRowHandler& onRow) {
    Handle h;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &h.xls);
    if (opened != FREEXL_OK) {
        // A missing file is reported as not found. Any other open failure is reported as a damaged
        // file with FreeXL's reason.
        if (opened == FREEXL_FILE_NOT_FOUND)
            throwNotFound(path);
        throwCorrupt(path, freexlErrorText(opened));
    }
    unsigned int info = 0;
    // A password-protected workbook is refused with its own message before any sheet is read. If
    // the info query itself fails, reading goes on.
    if (freexl_get_info(h.xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        throw SheetError(QStringLiteral("Die Datei „%1“ ist mit einem Kennwort geschützt und kann "
                                        "nicht gelesen werden.")
                             .arg(displayPath(path)));
    }
    unsigned int sheets = 0;
    // A failed count and a count of zero both end in throwNoSheet.
    if (freexl_get_info(h.xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throwNoSheet(path);
    // Worksheet 0 is selected first, because the dimensions are those of the selected sheet.
    // Whichever of the two calls fails first is reported.
    int rc = freexl_select_active_worksheet(h.xls, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(h.xls, &rows, &columns);
    if (rc != FREEXL_OK)
        throwCorrupt(path, freexlErrorText(rc));

    RowBuilder row(path, onRow);
    FreeXL_CellValue cell;
    // Every row from 0 to rows−1 is visited, empty ones included. RowBuilder gets 1-based numbers,
    // so sheet row 0 is row 1.
    for (unsigned int r = 0; r < rows; ++r) {
        row.begin(int(r) + 1);
        for (unsigned short c = 0; c < columns; ++c) {
            // One unreadable cell aborts the whole file as corrupt.
            rc = freexl_get_cell_value(h.xls, r, c, &cell);
            if (rc != FREEXL_OK)
                throwCorrupt(path, freexlErrorText(rc));
            // Numbers, text, dates and times become strings. Any other cell type, such as an empty
            // cell, leaves its column unset.
            switch (cell.type) {
            case FREEXL_CELL_INT: row.set(c, QString::number(cell.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: row.set(c, formatGeneral(cell.value.double_value)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: row.set(c, QString::fromUtf8(cell.value.text_value)); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                // FreeXL delivers date and datetime cells as text, which formatIsoDateTime
                // rewrites.
                row.set(c, formatIsoDateTime(QString::fromLatin1(cell.value.text_value)));
                break;
            case FREEXL_CELL_TIME: row.set(c, formatClock(cell.value.text_value)); break;
            default: break;
            }
        }
        row.finish();
    }
}

} // namespace tv::sheet
