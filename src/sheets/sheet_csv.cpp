// .csv files: separator ";" or "," (or a tab) found in the heading line, quoted values with
// doubled quotes and line breaks, UTF-8 with or without byte order mark or Windows-1252.
//
// The encoding is decided by the whole file: valid UTF-8 is UTF-8; UTF-8 with a few stray
// bytes is UTF-8 with those bytes replaced, and the user is told the lines; a file whose
// non-ASCII bytes are mostly no UTF-8 is Windows-1252 (told when it also holds UTF-8).
// A quote that is never closed, or that runs over many line ends, is an error naming the
// line where it began: read on, it would swallow the rest of the file into one value.

#include "files/output_file.h"
#include "sheets/sheet_internal.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tv::sheet {

QString decodeWindows1252(const QByteArray& bytes) {
    // 0x80–0x9F differ from Latin-1; unassigned bytes stay as their Latin-1 control code.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *p++ = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return out;
}

namespace {

// Lines listed in a note: the first few and how many more.
QString lineList(const QList<int>& lines) {
    QStringList shown;
    for (int i = 0; i < lines.size() && i < 10; ++i)
        shown.append(QString::number(lines[i]));
    QString text = shown.join(QStringLiteral(", "));
    if (lines.size() > 10)
        text += QStringLiteral(" und %1 weiteren").arg(lines.size() - 10);
    return text;
}

// The length of the UTF-8 sequence at p, or 0 when the bytes there are no UTF-8.
int utf8Length(const uchar* p, const uchar* e) {
    const uchar c = p[0];
    int n = 0;
    uchar low = 0x80, high = 0xBF; // range of the second byte
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (e - p < n || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

// Which lines hold UTF-8 characters beyond ASCII, and which hold bytes that are no UTF-8.
struct Utf8Survey {
    QList<int> utf8Lines;
    QList<int> invalidLines;
};

Utf8Survey surveyUtf8(QByteArrayView bytes) {
    Utf8Survey survey;
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const e = p + bytes.size();
    int line = 1;
    while (p < e) {
        if (*p < 0x80) {
            if (*p == '\n')
                ++line;
            ++p;
            continue;
        }
        const int n = utf8Length(p, e);
        QList<int>& lines = n > 0 ? survey.utf8Lines : survey.invalidLines;
        if (lines.isEmpty() || lines.last() != line)
            lines.append(line);
        p += n > 0 ? n : 1;
    }
    return survey;
}

QString decodeText(const QString& path, const QByteArray& bytes, QStringList* notes) {
    const QString shown = displayPath(path);
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    if (!bom && bytes.left(4096).contains('\0'))
        throwNotSpreadsheet(path);
    const QByteArrayView text = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    const Utf8Survey survey = surveyUtf8(text);
    // A few stray bytes in a file that is UTF-8 elsewhere do not make it Windows-1252.
    const bool utf8 =
        bom || survey.invalidLines.isEmpty() || survey.utf8Lines.size() > survey.invalidLines.size();
    if (utf8) {
        if (!survey.invalidLines.isEmpty() && notes)
            notes->append(QStringLiteral("Die Datei „%1“ ist in UTF-8 geschrieben, enthält aber in Zeile %2 "
                                         "Zeichen, die kein UTF-8 sind; sie wurden durch „\uFFFD“ ersetzt. "
                                         "Prüfen Sie diese Zeilen.")
                              .arg(shown, lineList(survey.invalidLines)));
        return QString::fromUtf8(text);
    }
    if (!survey.utf8Lines.isEmpty() && notes)
        notes->append(
            QStringLiteral("Die Datei „%1“ wurde als Windows-1252 gelesen; Zeile %2 enthält jedoch "
                           "Zeichen in UTF-8, die so falsch erscheinen können. Prüfen Sie die Umlaute "
                           "dort.")
                .arg(shown, lineList(survey.utf8Lines)));
    return decodeWindows1252(bytes);
}

QChar detectSeparator(QStringView text) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u';')
            ++semicolons;
        else if (c == u',')
            ++commas;
        else if (c == u'\t')
            ++tabs;
    }
    if (semicolons >= commas && semicolons >= tabs)
        return semicolons > 0 || (commas == 0 && tabs == 0) ? u';' : u',';
    return commas >= tabs ? u',' : u'\t';
}

// A quoted value may hold line breaks (an address of three lines); one that runs over more
// than this many is an unclosed quote.
constexpr int kMaxQuotedLineBreaks = 50;

[[noreturn]] void throwUnclosedQuote(const QString& path, int line) {
    throw SheetError(
        QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: In Zeile %2 beginnt ein Wert mit "
                       "einem Anführungszeichen, das nicht (oder erst viele Zeilen später) "
                       "geschlossen wird. Korrigieren Sie die Zeile und lesen Sie die Datei "
                       "erneut ein.")
            .arg(displayPath(path))
            .arg(line));
}

// The file's text; its bytes are let go once they are decoded.
QString readText(const QString& path, QStringList* notes) {
    QFile file(path);
    if (file.size() > kMaxCsvFile)
        throwBeyondLimit(path, QStringLiteral("Sie ist größer als 128 MB."));
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadable(path, fileErrorText(file));
    const QByteArray bytes = file.readAll(); // a regular file (checked) of a size within the limit
    if (file.error() != QFileDevice::NoError)
        throwUnreadable(path, fileErrorText(file));
    if (bytes.size() > kMaxCsvFile)
        throwBeyondLimit(path, QStringLiteral("Sie ist größer als 128 MB."));
    return decodeText(path, bytes, notes);
}

} // namespace

void readCsv(const QString& path, const SheetRowHandler& onRow, QStringList* notes) {
    const QString text = readText(path, notes);

    QStringView rest(text);
    QChar sep;
    int line = 1; // of the file, for messages
    // Excel's own hint line "sep=;" names the separator and is no row.
    if (rest.startsWith(u"sep=") && rest.size() >= 5 &&
        (rest.size() == 5 || rest[5] == u'\r' || rest[5] == u'\n')) {
        sep = rest[4];
        rest = rest.mid(5);
        if (rest.startsWith(u"\r\n"))
            rest = rest.mid(2);
        else if (!rest.isEmpty())
            rest = rest.mid(1);
        line = 2;
    } else {
        sep = detectSeparator(rest);
    }

    RowBuilder row(path, onRow);
    int rowNumber = 1;
    int column = 0;
    QString field;
    row.begin(rowNumber);
    const qsizetype n = rest.size();
    qsizetype i = 0;
    while (i < n) {
        // One field.
        field.clear();
        if (rest[i] == u'"') {
            const int startLine = line;
            ++i;
            for (;;) {
                const qsizetype q = rest.indexOf(u'"', i);
                if (q < 0)
                    throwUnclosedQuote(path, startLine);
                const QStringView piece = rest.mid(i, q - i);
                line += int(piece.count(u'\n'));
                if (line - startLine > kMaxQuotedLineBreaks || field.size() + piece.size() > kMaxCellText)
                    throwUnclosedQuote(path, startLine);
                field.append(piece);
                i = q + 1;
                if (i < n && rest[i] == u'"') {
                    field.append(u'"');
                    ++i;
                    continue;
                }
                break;
            }
        }
        // Unquoted text, or whatever follows a closing quote, up to the separator or line end.
        const qsizetype start = i;
        while (i < n && rest[i] != sep && rest[i] != u'\n' && rest[i] != u'\r')
            ++i;
        if (i > start)
            field.append(rest.mid(start, i - start));
        if (field.size() > kMaxCellText)
            throwBeyondLimit(path,
                             QStringLiteral("Ein Wert in Zeile %1 ist länger als 32.767 Zeichen.").arg(line));
        row.set(column, field);
        if (i >= n)
            break;
        if (rest[i] == sep) {
            ++column;
            ++i;
            if (i == n) // a separator at the very end
                break;
            continue;
        }
        // Line end.
        if (rest[i] == u'\r' && i + 1 < n && rest[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
        row.finish();
        if (rowNumber == kMaxRows)
            throwBeyondLimit(path, QStringLiteral("Sie hat mehr als 1.048.576 Zeilen."));
        row.begin(++rowNumber);
        column = 0;
    }
    row.finish();
}

} // namespace tv::sheet
