// .csv files: separator ";" or "," (or a tab) found in the heading line, quoted values with
// doubled quotes and line breaks, UTF-8 with or without byte order mark or Windows-1252.

#include "exchange/sheet_internal.h"

#include <QFile>
#include <QStringDecoder>

namespace tv::sheet {

namespace {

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

QString decodeText(const QString& path, QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.left(4096).contains('\0'))
        throwNotSpreadsheet(path);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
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

} // namespace

void readCsv(const QString& path, const SheetRowHandler& onRow) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadable(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwUnreadable(path, file.errorString());
    const QString text = decodeText(path, bytes);

    QStringView rest(text);
    QChar sep;
    // Excel's own hint line "sep=;" names the separator and is no row.
    if (rest.startsWith(u"sep=") && rest.size() >= 5 &&
        (rest.size() == 5 || rest[5] == u'\r' || rest[5] == u'\n')) {
        sep = rest[4];
        rest = rest.mid(5);
        if (rest.startsWith(u"\r\n"))
            rest = rest.mid(2);
        else if (!rest.isEmpty())
            rest = rest.mid(1);
    } else {
        sep = detectSeparator(rest);
    }

    RowBuilder row(onRow);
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
            ++i;
            for (;;) {
                const qsizetype q = rest.indexOf(u'"', i);
                if (q < 0) { // an unclosed quote runs to the end of the file
                    field.append(rest.mid(i));
                    i = n;
                    break;
                }
                field.append(rest.mid(i, q - i));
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
        row.finish();
        row.begin(++rowNumber);
        column = 0;
    }
    row.finish();
}

} // namespace tv::sheet
