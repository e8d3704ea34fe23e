/*
 * Builds CSV text in Windows-1252 in memory and writes it at the end. The constructor adds the
 * optional header line. addRow appends a data line and notes the rows that lost characters. save
 * hands the bytes to saveFile, which creates the directory first. A field is quoted only when it
 * holds the separator, a quote or a line break, with inner quotes doubled, and every line ends in
 * CRLF.
 */
#include "sheets/csv_writer.h"

#include "files/output_file.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

namespace {

// The characters of Windows-1252 at 0x80–0x9F; 0 where the code page has none.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value as the byte. The rest are searched
// in kHigh, and 0 means the code page has no byte for them.
char encode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c)
            return char(0x80 + i);
    return 0;
}

} // namespace

QByteArray toWindows1252(const QString& text, bool* lossy) {
    QByteArray out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const char b = encode(c);
        // Byte 0 is the correct result for the NUL character itself, hence c != 0. Any other
        // character without a byte becomes '?', and the row is marked lossy.
        if (b == 0 && c != 0) {
            out += '?';
            if (lossy)
                *lossy = true;
        } else {
            out += b;
        }
    }
    return out;
}

CsvWriter::CsvWriter(CsvOptions options) : m_options(std::move(options)) {
    if (!m_options.header.isEmpty())
        addLine(m_options.header, nullptr);
}

void CsvWriter::addRow(const QStringList& values) {
    bool lossy = false;
    addLine(values, &lossy);
    // Incremented before it is recorded, so m_lossyRows holds data row numbers from 1, the header
    // not counted.
    ++m_rows;
    if (lossy)
        m_lossyRows << m_rows;
}

void CsvWriter::addLine(const QStringList& values, bool* lossy) {
    const QChar sep = m_options.separator;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_bytes += toWindows1252(QString(sep));
        const QString& v = values[i];
        const bool quote = v.contains(sep) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\r')) ||
                           v.contains(QLatin1Char('\n'));
        if (!quote) {
            m_bytes += toWindows1252(v, lossy);
            continue;
        }
        QString q = v;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        m_bytes += '"' + toWindows1252(q, lossy) + '"';
    }
    m_bytes += "\r\n";
}

void CsvWriter::save(const QString& path) const { saveFile(path, m_bytes); }

void saveFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    // mkpath also succeeds when the directory already exists, so it throws only when the directory
    // cannot be made.
    if (!QDir().mkpath(info.absolutePath()))
        throw SheetError(directoryNotMadeText(info.absolutePath()));
    const QString why = saveBytes(path, bytes);
    if (!why.isEmpty())
        throw SheetError(notWrittenText(path, why));
}

} // namespace tv
