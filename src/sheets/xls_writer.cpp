// The program's own BIFF8 writer: a Workbook stream (globals with fonts, cell formats, the
// sheet's name and the shared string table; then the sheet with its text cells) inside a
// compound document (OLE2, version 3, 512-byte sectors) written by hand.

#include "sheets/xls_writer.h"

#include "files/output_file.h"
#include "sheets/biff.h"

#include <QDir>

namespace tv {

using namespace biff;

namespace {

// ---- little-endian bytes ------------------------------------------------------------------

void put8(QByteArray& b, quint8 v) { b.append(char(v)); }
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void set32(QByteArray& b, qsizetype at, quint32 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
    b[at + 2] = char((v >> 16) & 0xFF);
    b[at + 3] = char(v >> 24);
}

void record(QByteArray& out, quint16 type, const QByteArray& data) {
    put16(out, type);
    put16(out, quint16(data.size()));
    out.append(data);
}

template <typename... Words> void record16(QByteArray& out, quint16 type, Words... words) {
    QByteArray data;
    (put16(data, quint16(words)), ...);
    record(out, type, data);
}

bool isLatin1(QStringView s) {
    for (const QChar c : s) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// Characters of a string: 8-bit when all are Latin-1, else UTF-16LE.
void putChars(QByteArray& b, QStringView s, bool wide) {
    for (const QChar c : s) {
        if (wide)
            put16(b, c.unicode());
        else
            put8(b, quint8(c.unicode()));
    }
}

// A string with a 1-byte length (sheet and font names).
void putShortString(QByteArray& b, QStringView s) {
    const bool wide = !isLatin1(s);
    put8(b, quint8(s.size()));
    put8(b, wide ? 1 : 0);
    putChars(b, s, wide);
}

constexpr quint16 kXfNormal = 15;
constexpr quint16 kXfBold = 16;

void bof(QByteArray& out, quint16 kind) {
    QByteArray d;
    put16(d, 0x0600); // BIFF8
    put16(d, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    put16(d, 0x0DBB); // build
    put16(d, 0x07CC); // year
    put32(d, 0);
    put32(d, 0x06);
    record(out, rBOF, d);
}

void font(QByteArray& out, bool bold) {
    QByteArray d;
    put16(d, 200);    // 10 pt in twips
    put16(d, 0);      // no italic, strike-out …
    put16(d, 0x7FFF); // automatic colour
    put16(d, bold ? 700 : 400);
    put16(d, 0); // no super-/subscript
    put8(d, 0);  // no underline
    put8(d, 0);  // family
    put8(d, 0);  // character set
    put8(d, 0);
    putShortString(d, u"Arial");
    record(out, rFONT, d);
}

void xf(QByteArray& out, quint16 fontIndex, bool style, quint8 usedAttributes) {
    QByteArray d;
    put16(d, fontIndex);
    put16(d, 0);                       // number format General
    put16(d, style ? 0xFFF5 : 0x0001); // locked; style XFs have no parent
    put8(d, 0x20);                     // aligned at the bottom
    put8(d, 0);
    put8(d, 0);
    put8(d, usedAttributes);
    put32(d, 0); // no borders
    put32(d, 0);
    put16(d, 0x20C0); // pattern colours: automatic
    record(out, rXF, d);
}

} // namespace

// ---- rows ----------------------------------------------------------------------------------

XlsWriter::XlsWriter(const QString& sheetName, const QStringList& header) {
    QString name = sheetName.left(31);
    for (QChar& c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    m_sheetName = name.isEmpty() ? QStringLiteral("Tabelle1") : name;
    addCells(0, header, kXfBold);
}

void XlsWriter::addRow(const QStringList& cells) {
    if (m_dataRows >= kMaxDataRows) {
        ++m_tooManyRows;
        return;
    }
    ++m_dataRows;
    addCells(m_dataRows, cells, kXfNormal);
}

void XlsWriter::addCells(int row, const QStringList& cells, quint16 xfIndex) {
    if (cells.size() > kMaxColumns)
        m_tooManyColumns = true;
    const int n = int(qMin<qsizetype>(cells.size(), kMaxColumns));
    m_columns = qMax(m_columns, n);
    for (int col = 0; col < n; ++col) {
        const QString& text = cells[col];
        if (text.isEmpty())
            continue;
        put16(m_cellRecords, rLABELSST);
        put16(m_cellRecords, 10);
        put16(m_cellRecords, quint16(row));
        put16(m_cellRecords, quint16(col));
        put16(m_cellRecords, xfIndex);
        put32(m_cellRecords, stringIndex(text.size() > kMaxText ? text.left(kMaxText) : text));
        ++m_cellCount;
    }
}

quint32 XlsWriter::stringIndex(const QString& text) {
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return *it;
    const auto index = quint32(m_strings.size());
    m_strings.push_back(text);
    m_stringIndex.insert(text, index);
    return index;
}

// ---- the Workbook stream -------------------------------------------------------------------

QByteArray XlsWriter::workbookStream() const {
    QByteArray wb;
    wb.reserve(m_cellRecords.size() + 4096 + qsizetype(m_strings.size()) * 16);

    bof(wb, 0x0005);
    record16(wb, rINTERFACEHDR, 0x04B0);
    record16(wb, rMMS, 0);
    record(wb, rINTERFACEEND, {});
    {
        QByteArray d;
        put16(d, 8);
        put8(d, 0);
        d.append("TESSAVON");
        d.append(QByteArray(112 - d.size(), ' '));
        record(wb, rWRITEACCESS, d);
    }
    record16(wb, rCODEPAGE, 0x04B0); // UTF-16: the strings say per string how they are stored
    record16(wb, rDSF, 0);
    record16(wb, rTABID, 1);
    record16(wb, rFNGROUPCOUNT, 0x000E);
    record16(wb, rWINDOWPROTECT, 0);
    record16(wb, rPROTECT, 0);
    record16(wb, rPASSWORD, 0);
    record16(wb, rPROT4REV, 0);
    record16(wb, rPROT4REVPASS, 0);
    record16(wb, rBACKUP, 0);
    record16(wb, rHIDEOBJ, 0);
    record16(wb, rWINDOW1, 0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258);
    record16(wb, rDATEMODE, 0);
    record16(wb, rPRECISION, 1);
    record16(wb, rREFRESHALL, 0);
    record16(wb, rBOOKBOOL, 0);

    // Fonts 0–3 normal (index 4 does not exist in the format), the fifth record is font 5, bold.
    for (int i = 0; i < 4; ++i)
        font(wb, false);
    font(wb, true);

    // 15 style XFs as the format expects, then the cell XFs 15 (normal) and 16 (bold).
    xf(wb, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        xf(wb, 0, true, 0xF4);
    xf(wb, 0, false, 0x00);
    xf(wb, 5, false, 0x08); // the font is the cell's own, not the style's
    {
        QByteArray d;
        put16(d, 0x8000); // built-in style "Normal" of XF 0
        put8(d, 0);
        put8(d, 0xFF);
        record(wb, rSTYLE, d);
    }
    record16(wb, rUSESELFS, 1);

    qsizetype sheetPositionAt = 0;
    {
        QByteArray d;
        put32(d, 0); // stream position of the sheet's BOF, set below
        put8(d, 0);  // visible
        put8(d, 0);  // worksheet
        putShortString(d, m_sheetName);
        sheetPositionAt = wb.size() + 4;
        record(wb, rBOUNDSHEET, d);
    }
    record16(wb, rCOUNTRY, 49, 49);

    // Shared string table: SST, continued in CONTINUE records; a string's length and flags
    // never split, its characters may, and the continuation starts with the flags again.
    const quint32 uniqueCount = quint32(m_strings.size());
    const quint32 bucketSize = qMax<quint32>(8, (uniqueCount + 127) / 128);
    QByteArray ext;
    put16(ext, quint16(bucketSize));
    {
        QByteArray rec;
        quint16 type = rSST;
        auto flush = [&] {
            put16(wb, type);
            put16(wb, quint16(rec.size()));
            wb.append(rec);
            rec.clear();
            type = rCONTINUE;
        };
        put32(rec, m_cellCount);
        put32(rec, uniqueCount);
        for (quint32 i = 0; i < uniqueCount; ++i) {
            const QString& s = m_strings[i];
            const bool wide = !isLatin1(s);
            const int unit = wide ? 2 : 1;
            if (rec.size() + 3 + unit > kMaxRecordData)
                flush();
            if (i % bucketSize == 0) {
                put32(ext, quint32(wb.size() + 4 + rec.size())); // stream position
                put16(ext, quint16(4 + rec.size()));             // offset in its record
                put16(ext, 0);
            }
            put16(rec, quint16(s.size()));
            put8(rec, wide ? 1 : 0);
            QStringView rest(s);
            for (;;) {
                const qsizetype fit = (kMaxRecordData - rec.size()) / unit;
                if (fit >= rest.size()) {
                    putChars(rec, rest, wide);
                    break;
                }
                putChars(rec, rest.left(fit), wide);
                rest = rest.mid(fit);
                flush();
                put8(rec, wide ? 1 : 0);
            }
        }
        flush();
    }
    record(wb, rEXTSST, ext);
    record(wb, rEOF, {});

    // The sheet.
    set32(wb, sheetPositionAt, quint32(wb.size()));
    bof(wb, 0x0010);
    {
        QByteArray d;
        put32(d, 0);
        put32(d, quint32(m_dataRows + 1));
        put16(d, 0);
        put16(d, quint16(m_columns));
        put16(d, 0);
        record(wb, rDIMENSIONS, d);
    }
    wb.append(m_cellRecords);
    {
        QByteArray d;
        put16(d, 0x06B6); // grid, headings, zeros, selected sheet …
        put16(d, 0);      // top row
        put16(d, 0);      // left column
        put32(d, 0x40);   // grid colour automatic
        put16(d, 0);
        put16(d, 0);
        put32(d, 0);
        record(wb, rWINDOW2, d);
    }
    record(wb, rEOF, {});
    return wb;
}

// ---- the compound document -----------------------------------------------------------------

namespace {

constexpr int kSector = 512;

void directoryEntry(QByteArray& out, QStringView name, quint8 type, quint32 child, quint32 start,
                    quint32 size) {
    QByteArray e;
    for (const QChar c : name)
        put16(e, c.unicode());
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    put8(e, type);                   // 0 unused, 2 stream, 5 root
    put8(e, name.isEmpty() ? 0 : 1); // black
    put32(e, kNoStream);             // left sibling
    put32(e, kNoStream);             // right sibling
    put32(e, child);
    e.append(QByteArray(16, '\0')); // class id
    put32(e, 0);                    // state bits
    e.append(QByteArray(16, '\0')); // creation and modification time
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    out.append(e);
}

} // namespace

QByteArray biff::compoundDocument(const QByteArray& stream, QStringView streamName) {
    // Streams under 4096 bytes would belong in the mini stream; padding keeps one layout.
    QByteArray workbook = stream;
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    const quint32 streamSectors = quint32((workbook.size() + kSector - 1) / kSector);
    // Sectors: the stream, one directory sector, the FAT, and DIFAT sectors when the FAT has
    // more than the header's 109 entries.
    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;
    const quint32 total = firstDifat + difatSectors;

    QByteArray out;
    out.reserve(qsizetype(total + 1) * kSector);

    // Header.
    out.append(kCompoundSignature, 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E); // minor version
    put16(out, 0x0003); // major version 3: 512-byte sectors
    put16(out, 0xFFFE); // little-endian
    put16(out, 9);      // sector size 2^9
    put16(out, 6);      // mini sector size 2^6
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (always 0 in version 3)
    put32(out, fatSectors);
    put32(out, dirSector);
    put32(out, 0);           // transaction signature
    put32(out, 4096);        // mini stream cut-off
    put32(out, kEndOfChain); // no mini FAT
    put32(out, 0);
    put32(out, difatSectors ? firstDifat : kEndOfChain);
    put32(out, difatSectors);
    for (quint32 i = 0; i < kHeaderFatEntries; ++i)
        put32(out, i < fatSectors ? firstFat + i : kFreeSect);

    // The Workbook stream.
    out.append(workbook);
    out.append(QByteArray(qsizetype(streamSectors) * kSector - workbook.size(), '\0'));

    // Directory: root, Workbook, two unused entries.
    directoryEntry(out, u"Root Entry", kRootEntry, 1, kEndOfChain, 0);
    directoryEntry(out, streamName, kStreamEntry, kNoStream, 0, quint32(workbook.size()));
    directoryEntry(out, u"", 0, kNoStream, 0, 0);
    directoryEntry(out, u"", 0, kNoStream, 0, 0);

    // FAT.
    QByteArray fat;
    fat.reserve(qsizetype(fatSectors) * kSector);
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(fat, kEndOfChain); // directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSect);
    for (quint32 i = 0; i < difatSectors; ++i)
        put32(fat, kDifSect);
    while (fat.size() < qsizetype(fatSectors) * kSector)
        put32(fat, kFreeSect);
    out.append(fat);

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 fatIndex = 109 + d * 127 + i;
            put32(out, fatIndex < fatSectors ? firstFat + fatIndex : kFreeSect);
        }
        put32(out, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return out;
}

void XlsWriter::save(const QString& path) const {
    const QString shown = QDir::toNativeSeparators(path);
    if (m_tooManyRows > 0) {
        throw SheetError(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: %2 Zeilen sind "
                                        "mehr, als eine Excel-Datei (.xls) aufnehmen kann "
                                        "(höchstens 65.535 Zeilen und die Überschrift).")
                             .arg(shown)
                             .arg(m_dataRows + m_tooManyRows));
    }
    if (m_tooManyColumns) {
        throw SheetError(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: eine Excel-Datei "
                                        "(.xls) hat höchstens 256 Spalten.")
                             .arg(shown));
    }
    const QByteArray bytes = biff::compoundDocument(workbookStream());
    const QString why = saveBytes(path, bytes);
    if (!why.isEmpty())
        throw SheetError(notWrittenText(path, why));
}

void XlsWriter::write(const QString& path, const QString& sheetName, const QStringList& header,
                      const QList<QStringList>& rows) {
    XlsWriter writer(sheetName, header);
    for (const QStringList& row : rows)
        writer.addRow(row);
    writer.save(path);
}

} // namespace tv
