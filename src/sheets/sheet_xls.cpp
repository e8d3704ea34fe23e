// Legacy .xls workbooks (BIFF8 of Excel 97–2003, and BIFF5/7 of Excel 5 and 95), read by the
// program itself: the compound document around the Workbook stream, then the records of the
// workbook globals and of the first worksheet. Every length, position and sector number in the
// file is checked against what is there and every chain of sectors is bounded, so a damaged or
// hostile file ends in a message and never reads outside its own bytes.

#include "files/output_file.h"
#include "sheets/biff.h"
#include "sheets/sheet_internal.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace tv::sheet {

using namespace biff;

namespace {

// A sheet of 65,536 rows of a hundred columns stays far below this.
constexpr qint64 kMaxXlsFile = 512 * 1024 * 1024;

const QString kTruncated = QStringLiteral("Datei endet zu früh");
const QString kBadAllocation = QStringLiteral("fehlerhafte Zuordnungstabelle");
const QString kNoWorkbook = QStringLiteral("keine Excel-Arbeitsmappe gefunden");
const QString kBadStrings = QStringLiteral("fehlerhafte Texttabelle");
const QString kBadRecord = QStringLiteral("fehlerhafter Datensatz");
const QString kNoSheetEnd = QStringLiteral("Tabellenblatt ohne Abschluss");

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
double f64(const char* p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

[[noreturn]] void throwPasswordProtected(const QString& path) {
    throw SheetError(QStringLiteral("Die Datei „%1“ ist mit einem Kennwort geschützt und kann nicht gelesen "
                                    "werden.")
                         .arg(displayPath(path)));
}

// ---- the compound document -------------------------------------------------------------------

// One stream of the compound document, read from the file as it is needed: a workbook of
// hundreds of megabytes is never held whole. Its pieces (sectors, or the 64-byte sectors of
// the mini stream) are listed by their place in the file; pieces that follow each other in
// the file are read at once.
class DocumentStream {
public:
    DocumentStream(const QString& path, QFile& file, std::vector<qint64> pieces, int pieceSize, qint64 size)
        : m_path(path), m_file(file), m_pieces(std::move(pieces)), m_pieceSize(pieceSize), m_size(size) {}

    qint64 size() const { return m_size; }
    qint64 pos() const { return m_pos; }
    void seek(qint64 pos) { m_pos = pos; }

    // Copies n bytes from the position on; the caller made sure the stream holds them.
    void read(char* out, qint64 n) {
        while (n > 0) {
            if (m_pos < m_bufferStart || m_pos >= m_bufferStart + m_buffer.size())
                fill();
            const qint64 at = m_pos - m_bufferStart;
            const qint64 step = qMin(n, m_buffer.size() - at);
            std::memcpy(out, m_buffer.constData() + at, size_t(step));
            out += step;
            n -= step;
            m_pos += step;
        }
    }

private:
    // Loads the piece at the position and those after it that follow it in the file.
    void fill() {
        constexpr qint64 kReadAhead = 256 * 1024;
        const size_t first = size_t(m_pos / m_pieceSize);
        if (first >= m_pieces.size())
            throwCorrupt(m_path, kTruncated);
        size_t last = first;
        while (last + 1 < m_pieces.size() && m_pieces[last + 1] == m_pieces[last] + m_pieceSize &&
               qint64(last + 1 - first) * m_pieceSize < kReadAhead)
            ++last;
        const qint64 length = qint64(last + 1 - first) * m_pieceSize;
        m_buffer.resize(length);
        qint64 got = 0;
        if (m_file.seek(m_pieces[first]))
            got = m_file.read(m_buffer.data(), length);
        if (got < 0 || m_file.error() != QFileDevice::NoError)
            throwUnreadable(m_path, fileErrorText(m_file));
        // A last sector cut short reads as zeros; a chain into it still ends where the file does.
        std::memset(m_buffer.data() + got, 0, size_t(length - got));
        m_bufferStart = qint64(first) * m_pieceSize;
    }

    const QString& m_path;
    QFile& m_file;
    std::vector<qint64> m_pieces;
    int m_pieceSize;
    qint64 m_size;
    qint64 m_pos = 0;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
};

// The streams of a compound document (OLE2): sectors chained through the FAT, small streams
// in the mini stream chained through the mini FAT. Only the allocation tables and the
// directory are held; a stream is read from the file as its reader goes on.
class CompoundDocument {
public:
    explicit CompoundDocument(const QString& path) : m_path(path), m_file(path) {
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throwUnreadable(path, fileErrorText(m_file));
        if (m_file.size() > kMaxXlsFile)
            throwBeyondLimit(path, QStringLiteral("Sie ist größer als 512 MB."));
        readHeader();
        readFat();
        readDirectory();
    }

    // The stream of that name (ignoring case) at the top of the document, not one inside an
    // embedded object.
    DocumentStream stream(QStringView name) {
        const Entry* e = topLevelStream(name);
        if (!e)
            fail(kNoWorkbook);
        if (e->size >= m_miniCutoff)
            return DocumentStream(m_path, m_file, chain(e->start, e->size), m_sectorSize, e->size);
        return DocumentStream(m_path, m_file, miniChain(e->start, e->size), kMiniSector, e->size);
    }
    bool hasStream(QStringView name) const { return topLevelStream(name) != nullptr; }

private:
    static constexpr int kMiniSector = 64;
    // More entries than this are no directory of a workbook (a handful of streams).
    static constexpr size_t kMaxEntries = 100000;

    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 left = kNoStream, right = kNoStream, child = kNoStream;
        quint32 start = 0;
        quint32 size = 0;
    };

    const Entry* topLevelStream(QStringView name) const {
        // The root's children form a tree through their left and right siblings.
        std::vector<bool> visited(m_entries.size());
        std::vector<quint32> pending{m_entries.front().child};
        while (!pending.empty()) {
            const quint32 i = pending.back();
            pending.pop_back();
            if (i >= m_entries.size() || visited[i])
                continue;
            visited[i] = true;
            const Entry& e = m_entries[i];
            if (e.type == kStreamEntry && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
            pending.push_back(e.left);
            pending.push_back(e.right);
        }
        return nullptr;
    }

    [[noreturn]] void fail(const QString& detail) const { throwCorrupt(m_path, detail); }

    // The bytes at a place of the file; what lies beyond its end reads as zeros.
    QByteArray readAt(qint64 at, qint64 length) {
        QByteArray out(length, '\0');
        qint64 got = 0;
        if (m_file.seek(at))
            got = m_file.read(out.data(), length);
        if (got < 0 || m_file.error() != QFileDevice::NoError)
            throwUnreadable(m_path, fileErrorText(m_file));
        return out;
    }
    QByteArray sector(quint32 id) { return readAt(qint64(id + 1) * m_sectorSize, m_sectorSize); }

    void readHeader() {
        if (m_file.size() < 512)
            fail(kTruncated);
        m_header = readAt(0, 512);
        const char* h = m_header.constData();
        const quint16 sectorShift = u16(h + 0x1E);
        if (std::memcmp(h, kCompoundSignature, 8) != 0 || u16(h + 0x1C) != 0xFFFE ||
            (sectorShift != 9 && sectorShift != 12) || u16(h + 0x20) != 6)
            fail(QStringLiteral("ungültiger Dateikopf"));
        m_sectorSize = 1 << sectorShift;
        m_miniCutoff = u32(h + 0x38);
        // whole sectors after the header, a last one cut short counted
        m_sectorCount = quint32((m_file.size() + m_sectorSize - 1) / m_sectorSize - 1);
    }

    // The FAT's sectors are listed in the header and then in a chain of DIFAT sectors.
    void readFat() {
        const char* h = m_header.constData();
        const quint32 fatSectors = u32(h + 0x2C);
        if (fatSectors > m_sectorCount)
            fail(kBadAllocation);
        std::vector<quint32> fatIds;
        fatIds.reserve(fatSectors);
        for (quint32 i = 0; i < kHeaderFatEntries && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(u32(h + 0x4C + 4 * i));
        const quint32 perDifat = quint32(m_sectorSize / 4 - 1);
        std::vector<bool> visited(m_sectorCount);
        for (quint32 difat = u32(h + 0x44); fatIds.size() < fatSectors;) {
            if (difat >= m_sectorCount || visited[difat])
                fail(kBadAllocation);
            visited[difat] = true;
            const QByteArray s = sector(difat);
            for (quint32 i = 0; i < perDifat && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(u32(s.constData() + 4 * i));
            difat = u32(s.constData() + 4 * perDifat);
        }
        const quint32 perSector = quint32(m_sectorSize / 4);
        m_fat.resize(size_t(fatSectors) * perSector);
        for (size_t n = 0; n < fatIds.size(); ++n) {
            if (fatIds[n] >= m_sectorCount)
                fail(kBadAllocation);
            const QByteArray s = sector(fatIds[n]);
            qFromLittleEndian<quint32>(s.constData(), perSector, m_fat.data() + n * perSector);
        }
    }

    // The places in the file of a chain's sectors, enough for `size` bytes (all of the chain
    // when size is negative). A chain that comes back to a sector it passed runs in a circle.
    std::vector<qint64> chain(quint32 start, qint64 size) const {
        if (size > qint64(m_sectorCount) * m_sectorSize)
            fail(kTruncated);
        std::vector<qint64> out;
        if (size > 0)
            out.reserve(size_t((size + m_sectorSize - 1) / m_sectorSize));
        std::vector<bool> visited(m_sectorCount);
        for (quint32 id = start; size < 0 || qint64(out.size()) * m_sectorSize < size; id = m_fat[id]) {
            if (size < 0 && id == kEndOfChain)
                break;
            if (id >= m_sectorCount || id >= m_fat.size() || visited[id])
                fail(kBadAllocation);
            visited[id] = true;
            out.push_back(qint64(id + 1) * m_sectorSize);
        }
        return out;
    }

    // The places in the file of a small stream's 64-byte sectors: the mini stream lives in the
    // root's chain, its allocation (the mini FAT) in a chain of its own.
    std::vector<qint64> miniChain(quint32 start, qint64 size) {
        const Entry& root = m_entries.front();
        if (size > root.size)
            fail(kTruncated);
        const std::vector<qint64> rootSectors = chain(root.start, root.size);
        // The mini FAT needs no more entries than the mini stream has whole sectors.
        const qint64 miniSectors = qint64(root.size) / kMiniSector;
        std::vector<qint64> fatSectors = chain(u32(m_header.constData() + 0x3C), -1);
        const qint64 fatBytes = qint64(fatSectors.size()) * m_sectorSize;
        DocumentStream fatStream(m_path, m_file, std::move(fatSectors), m_sectorSize, fatBytes);
        const qint64 fatEntries = qMin<qint64>(miniSectors, fatBytes / 4);
        std::vector<quint32> miniFat(static_cast<size_t>(fatEntries));
        for (quint32& entry : miniFat) {
            char b[4];
            fatStream.read(b, 4);
            entry = u32(b);
        }
        std::vector<qint64> out;
        out.reserve(size_t((size + kMiniSector - 1) / kMiniSector));
        std::vector<bool> visited(miniFat.size());
        for (quint32 id = start; qint64(out.size()) * kMiniSector < size; id = miniFat[id]) {
            if (id >= miniFat.size() || visited[id])
                fail(kBadAllocation);
            visited[id] = true;
            const qint64 at = qint64(id) * kMiniSector; // in the mini stream
            out.push_back(rootSectors[size_t(at / m_sectorSize)] + at % m_sectorSize);
        }
        return out;
    }

    void readDirectory() {
        const std::vector<qint64> sectors = chain(u32(m_header.constData() + 0x30), -1);
        const qint64 size = qint64(sectors.size()) * m_sectorSize;
        if (size / kDirectoryEntrySize > qint64(kMaxEntries))
            fail(kBadAllocation);
        DocumentStream dir(m_path, m_file, sectors, m_sectorSize, size);
        char e[kDirectoryEntrySize];
        for (qint64 at = 0; at + kDirectoryEntrySize <= size; at += kDirectoryEntrySize) {
            dir.read(e, kDirectoryEntrySize);
            Entry entry;
            const int nameBytes = qBound(0, int(u16(e + 64)), 64);
            const int chars = qMax(0, nameBytes / 2 - 1); // without the closing zero
            if (chars > 0) {
                entry.name.resize(chars);
                qFromLittleEndian<quint16>(e, chars, entry.name.data());
            }
            entry.type = quint8(e[66]);
            entry.left = u32(e + 68);
            entry.right = u32(e + 72);
            entry.child = u32(e + 76);
            entry.start = u32(e + 116);
            entry.size = u32(e + 120);
            m_entries.push_back(std::move(entry));
        }
        if (m_entries.empty() || m_entries.front().type != kRootEntry)
            fail(kBadAllocation);
    }

    QString m_path;
    QFile m_file;
    QByteArray m_header;
    int m_sectorSize = 512;
    quint32 m_sectorCount = 0; // sectors after the header, a last one cut short included
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<Entry> m_entries;
};

// ---- records -------------------------------------------------------------------------------

struct Record {
    quint16 type = 0;
    const char* data = nullptr; // valid until the next record is read
    int size = 0;
};

// The records of the Workbook stream from a position on, read one at a time.
class Records {
public:
    Records(const QString& path, DocumentStream& stream, qint64 from) : m_path(path), m_stream(stream) {
        m_stream.seek(from);
        readHeader();
    }

    // The next record; false at the end of the stream.
    bool next(Record& r) {
        if (!m_hasNext)
            return false;
        r.type = m_nextType;
        r.size = m_nextSize;
        if (m_stream.pos() + r.size > m_stream.size())
            throwCorrupt(m_path, kTruncated);
        m_data.resize(r.size);
        m_stream.read(m_data.data(), r.size);
        r.data = m_data.constData();
        readHeader();
        return true;
    }
    // The type of the next record, 0 at the end.
    quint16 peekType() const { return m_hasNext ? m_nextType : 0; }
    // Bytes of the stream after the next record's header.
    qint64 remaining() const { return m_stream.size() - m_stream.pos(); }

private:
    // The type and length of the record that comes next.
    void readHeader() {
        m_hasNext = m_stream.pos() + 4 <= m_stream.size();
        if (!m_hasNext)
            return;
        char h[4];
        m_stream.read(h, 4);
        m_nextType = u16(h);
        m_nextSize = u16(h + 2);
    }

    const QString& m_path;
    DocumentStream& m_stream;
    QByteArray m_data;
    bool m_hasNext = false;
    quint16 m_nextType = 0;
    int m_nextSize = 0;
};

// The data of a record and its CONTINUE records as one sequence of bytes, the CONTINUE
// records read as the data goes on. A string's characters may break at a record's end; the
// next record then begins with the string's flags again (8-bit or UTF-16 from there on).
class ContinuedData {
public:
    ContinuedData(const QString& path, const Record& first, Records& records)
        : m_path(path), m_records(records), m_part(first.data, first.size) {}

    // At most this many bytes are left of the stream for the data.
    qint64 remainingAtMost() const { return m_part.size() - m_at + m_records.remaining(); }
    quint8 byte() {
        char b;
        copy(&b, 1);
        return quint8(b);
    }
    quint16 word() {
        char b[2];
        copy(b, 2);
        return u16(b);
    }
    quint32 dword() {
        char b[4];
        copy(b, 4);
        return u32(b);
    }
    void skip(qint64 n) {
        while (n > 0) {
            advanceIfAtEnd();
            const qint64 step = qMin<qint64>(n, m_part.size() - m_at);
            m_at += int(step);
            n -= step;
        }
    }

    // The characters of a BIFF8 string: cch characters, 8-bit (Latin-1) or UTF-16.
    QString chars(int count, bool wide) {
        QString out(count, Qt::Uninitialized);
        char16_t* dest = reinterpret_cast<char16_t*>(out.data());
        int done = 0;
        while (done < count) {
            if (m_at == m_part.size()) {
                advanceIfAtEnd();
                wide = (byte() & 1) != 0; // the flags that begin a continuation
                continue;
            }
            const char* p = m_part.constData() + m_at;
            const int n = qMin(count - done, int(m_part.size() - m_at) / (wide ? 2 : 1));
            if (n == 0) // half a UTF-16 character before the record's end
                throwCorrupt(m_path, kBadStrings);
            if (wide) {
                qFromLittleEndian<quint16>(p, n, dest + done);
            } else {
                for (int i = 0; i < n; ++i)
                    dest[done + i] = char16_t(quint8(p[i]));
            }
            m_at += wide ? 2 * n : n;
            done += n;
        }
        return out;
    }

    // A BIFF8 string with a 2-byte length (XLUnicodeRichExtendedString): flags, optional rich
    // text runs and phonetic data, which are passed over.
    QString unicodeString() {
        const int count = word();
        const quint8 flags = byte();
        const int runs = (flags & 0x08) ? word() : 0;
        const qint64 extra = (flags & 0x04) ? qint64(dword()) : 0;
        QString text = chars(count, (flags & 0x01) != 0);
        skip(4 * qint64(runs) + extra);
        return text;
    }

private:
    void advanceIfAtEnd() {
        while (m_at == m_part.size()) {
            Record r;
            if (m_records.peekType() != rCONTINUE || !m_records.next(r))
                throwCorrupt(m_path, kBadStrings);
            m_part = QByteArray(r.data, r.size);
            m_at = 0;
        }
    }
    void copy(char* out, int n) {
        for (int i = 0; i < n; ++i) {
            advanceIfAtEnd();
            out[i] = m_part[m_at++];
        }
    }

    const QString& m_path;
    Records& m_records;
    QByteArray m_part; // the record being read
    qsizetype m_at = 0;
};

// ---- the workbook --------------------------------------------------------------------------

struct CellPosition {
    bool valid = false;
    quint16 row = 0;
    quint16 column = 0;
};

struct Cell {
    quint16 row;
    quint16 column;
    QString text;
};

// Rows out of order are held until the sheet is read, but no more than this of them (a
// QString's own block takes about kStringOverhead bytes beside its characters).
constexpr qint64 kMaxCollected = 128 * 1024 * 1024;
constexpr qint64 kStringOverhead = 32;

class XlsReader {
public:
    XlsReader(const QString& path, DocumentStream& stream, const SheetRowHandler& onRow, SheetExtent& extent)
        : m_path(path), m_stream(stream), m_strings(path), m_rows(path, onRow), m_extent(extent) {}

    void read() {
        readGlobals();
        readSheet();
        handOnCollected();
    }

private:
    [[noreturn]] void fail(const QString& detail) const { throwCorrupt(m_path, detail); }

    bool biff8() const { return m_version == kBiff8; }

    // A record's data must hold what the record type promises.
    void need(const Record& r, int bytes) const {
        if (r.size < bytes)
            fail(kBadRecord);
    }

    // A BIFF5 string: its bytes in the workbook's code page.
    QString byteString(const char* p, int count) const {
        // German Excel 5 and 95 wrote Windows-1252; other code pages are read as that too.
        return decodeWindows1252(QByteArray(p, count));
    }

    void readGlobals() {
        Records records(m_path, m_stream, 0);
        Record r;
        if (!records.next(r) || r.type != rBOF || r.size < 4)
            fail(kNoWorkbook);
        m_version = u16(r.data);
        if (m_version != kBiff8 && m_version != kBiff5)
            fail(QStringLiteral("Excel-Format vor Excel 5 oder unbekannt"));
        QHash<int, QString> formats;
        std::vector<quint16> xfFormats;
        std::optional<quint32> sheetAt;
        while (records.next(r) && r.type != rEOF) {
            switch (r.type) {
            case rFILEPASS: throwPasswordProtected(m_path);
            case rDATEMODE:
                need(r, 2);
                m_date1904 = u16(r.data) == 1;
                break;
            case rFORMAT: {
                need(r, 3);
                const int id = u16(r.data);
                if (biff8()) {
                    ContinuedData d(m_path, r, records);
                    d.skip(2);
                    formats.insert(id, d.unicodeString());
                } else {
                    const int count = quint8(r.data[2]);
                    need(r, 3 + count);
                    formats.insert(id, byteString(r.data + 3, count));
                }
                break;
            }
            case rXF:
                need(r, 4);
                xfFormats.push_back(u16(r.data + 2));
                break;
            case rBOUNDSHEET:
                need(r, 6);
                if (!sheetAt && quint8(r.data[5]) == 0) // the first worksheet (not a chart or macro sheet)
                    sheetAt = u32(r.data);
                break;
            case rSST:
                if (biff8())
                    readStrings(r, records);
                break;
            default: break;
            }
        }
        if (!sheetAt)
            throwNoSheet(m_path);
        m_sheetAt = *sheetAt;
        m_xfFormats.reserve(xfFormats.size());
        for (const quint16 id : xfFormats) {
            const auto custom = formats.constFind(id);
            m_xfFormats.push_back(custom != formats.constEnd() ? classifyNumberFormat(*custom)
                                                               : builtinNumberFormat(id));
        }
    }

    void readStrings(const Record& sst, Records& records) {
        ContinuedData d(m_path, sst, records);
        d.skip(4); // references in the workbook
        const quint32 count = d.dword();
        // Every string takes at least three bytes: a crafted count reserves nothing it lacks.
        m_strings.reserve(size_t(qMin<qint64>(count, d.remainingAtMost() / 3)));
        for (quint32 i = 0; i < count; ++i)
            m_strings.add(d.unicodeString());
    }

    // Calls visit(record, records) for each record of the sheet itself; charts and other parts
    // embedded in the sheet come as BOF … EOF inside it and are passed over.
    template <typename Visit> void walkSheet(Visit visit) {
        if (m_sheetAt >= quint32(m_stream.size()))
            fail(kNoWorkbook);
        Records records(m_path, m_stream, m_sheetAt);
        Record r;
        if (!records.next(r) || r.type != rBOF)
            fail(kBadRecord);
        int depth = 1;
        while (depth > 0 && records.next(r)) {
            if (r.type == rBOF)
                ++depth;
            else if (r.type == rEOF)
                --depth;
            else if (depth == 1)
                visit(r, records);
        }
        // A sheet ends in its EOF record: without it the stream was cut, perhaps inside a row.
        if (depth > 0)
            fail(kNoSheetEnd);
    }

    // Writers store the rows in order, but nothing in the format demands it.
    bool rowsInOrder() {
        int last = 0;
        bool inOrder = true;
        walkSheet([&](const Record& r, Records&) {
            if (!isCell(r.type) || r.size < 2)
                return;
            inOrder = inOrder && u16(r.data) >= last;
            last = u16(r.data);
        });
        return inOrder;
    }

    void readSheet() {
        // Rows in order are handed on as they are read; others are collected and sorted first.
        m_collect = !rowsInOrder();
        CellPosition formulaText; // a formula's text comes in the STRING record after it
        walkSheet([&](const Record& r, Records& records) {
            if (r.type == rSTRING) {
                if (formulaText.valid)
                    addStringResult(formulaText, r, records);
                formulaText = {};
                return;
            }
            if (isCell(r.type))
                formulaText = {};
            noteExtent(r);
            readCell(r, records, formulaText);
        });
        if (m_rowOpen)
            m_rows.finish();
    }

    // The used range the sheet states, and the last row any cell record reaches (empty
    // formatted cells included, as the stated range counts them).
    void noteExtent(const Record& r) {
        if (r.type == rDIMENSIONS) {
            // BIFF8: first row and last row + 1 as 32 bits; BIFF5: as 16 bits
            if (biff8() && r.size >= 8)
                m_extent.declaredLastRow = int(qMin<quint32>(u32(r.data + 4), quint32(kMaxRows)));
            else if (!biff8() && r.size >= 4)
                m_extent.declaredLastRow = u16(r.data + 2);
        } else if ((isCell(r.type) || r.type == rBLANK || r.type == rMULBLANK) && r.size >= 2) {
            m_extent.lastCellRow = std::max(m_extent.lastCellRow, int(u16(r.data)) + 1);
        }
    }

    static bool isCell(quint16 type) {
        switch (type) {
        case rLABELSST:
        case rLABEL:
        case rRSTRING:
        case rNUMBER:
        case rRK:
        case rMULRK:
        case rFORMULA:
        case rBOOLERR: return true;
        default: return false;
        }
    }

    void readCell(const Record& r, Records& records, CellPosition& formulaText) {
        if (!isCell(r.type))
            return;
        need(r, 6);
        const quint16 row = u16(r.data), column = u16(r.data + 2), xf = u16(r.data + 4);
        switch (r.type) {
        case rLABELSST: {
            need(r, 10);
            const quint32 index = u32(r.data + 6);
            if (index >= m_strings.size())
                fail(kBadStrings);
            add(row, column, m_strings.at(index));
            break;
        }
        case rLABEL:
        case rRSTRING:
            if (biff8()) {
                ContinuedData d(m_path, r, records);
                d.skip(6);
                const int count = d.word();
                const bool wide = (d.byte() & 0x01) != 0;
                add(row, column, d.chars(count, wide));
            } else {
                need(r, 8);
                const int count = u16(r.data + 6);
                need(r, 8 + count);
                add(row, column, byteString(r.data + 8, count));
            }
            break;
        case rNUMBER:
            need(r, 14);
            add(row, column, number(f64(r.data + 6), xf));
            break;
        case rRK:
            need(r, 10);
            add(row, column, number(rkValue(u32(r.data + 6)), xf));
            break;
        case rMULRK: {
            // row, first column, then an XF and a value for each column, then the last column
            const int cells = qMin((r.size - 6) / 6, kSheetColumns - column);
            for (int i = 0; i < cells; ++i) {
                const char* p = r.data + 4 + 6 * i;
                add(row, quint16(column + i), number(rkValue(u32(p + 2)), u16(p)));
            }
            break;
        }
        case rFORMULA: {
            need(r, 14);
            const char* result = r.data + 6;
            if (u16(result + 6) != 0xFFFF) {
                add(row, column, number(f64(result), xf));
                break;
            }
            switch (quint8(result[0])) {
            case 0: formulaText = {true, row, column}; break;
            case 1: add(row, column, result[2] ? trueText() : falseText()); break;
            case 2: add(row, column, errorText(quint8(result[2]))); break;
            default: break; // an empty text
            }
            break;
        }
        case rBOOLERR:
            need(r, 8);
            add(row, column,
                r.data[7] ? errorText(quint8(r.data[6])) : (r.data[6] ? trueText() : falseText()));
            break;
        default: break;
        }
    }

    void addStringResult(CellPosition cell, const Record& r, Records& records) {
        if (biff8()) {
            ContinuedData d(m_path, r, records);
            const int count = d.word();
            const bool wide = (d.byte() & 0x01) != 0;
            add(cell.row, cell.column, d.chars(count, wide));
        } else {
            need(r, 2);
            const int count = u16(r.data);
            need(r, 2 + count);
            add(cell.row, cell.column, byteString(r.data + 2, count));
        }
    }

    static double rkValue(quint32 rk) {
        double value;
        if (rk & 0x02) {
            value = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
            std::memcpy(&value, &bits, sizeof value);
        }
        return (rk & 0x01) ? value / 100 : value;
    }

    QString number(double value, quint16 xf) const {
        static const NumberFormat general;
        return formatNumber(value, xf < m_xfFormats.size() ? m_xfFormats[xf] : general, m_date1904);
    }

    static QString errorText(quint8 code) {
        switch (code) {
        case 0x00: return QStringLiteral("#NULL!");
        case 0x07: return QStringLiteral("#DIV/0!");
        case 0x0F: return QStringLiteral("#VALUE!");
        case 0x17: return QStringLiteral("#REF!");
        case 0x1D: return QStringLiteral("#NAME?");
        case 0x24: return QStringLiteral("#NUM!");
        case 0x2A: return QStringLiteral("#N/A");
        default: return QString();
        }
    }

    // Cells beyond the format's last column are no part of any sheet Excel wrote.
    void add(quint16 row, quint16 column, QString text) {
        if (text.isEmpty() || column >= kSheetColumns)
            return;
        if (text.size() > kMaxCellText)
            throwBeyondLimit(m_path, QStringLiteral("Eine Zelle enthält mehr als 32.767 Zeichen."));
        if (m_collect) {
            m_collected += qint64(sizeof(Cell)) + kStringOverhead + 2 * text.size();
            if (m_collected > kMaxCollected)
                throwBeyondLimit(m_path,
                                 QStringLiteral("Ihre Zeilen sind nicht der Reihe nach gespeichert und "
                                                "belegen zum Ordnen mehr als 128 MB."));
            m_cells.push_back({row, column, std::move(text)});
            return;
        }
        if (!m_rowOpen || row != m_row) {
            if (m_rowOpen)
                m_rows.finish();
            m_rows.begin(row + 1);
            m_row = row;
            m_rowOpen = true;
        }
        m_rows.set(column, std::move(text));
    }

    void handOnCollected() {
        std::stable_sort(m_cells.begin(), m_cells.end(),
                         [](const Cell& a, const Cell& b) { return a.row < b.row; });
        for (size_t i = 0; i < m_cells.size(); ++i) {
            if (i == 0 || m_cells[i].row != m_cells[i - 1].row) {
                if (i > 0)
                    m_rows.finish();
                m_rows.begin(m_cells[i].row + 1);
            }
            m_rows.set(m_cells[i].column, std::move(m_cells[i].text));
        }
        if (!m_cells.empty())
            m_rows.finish();
    }

    const QString& m_path;
    DocumentStream& m_stream;
    quint16 m_version = kBiff8;
    bool m_date1904 = false;
    quint32 m_sheetAt = 0;
    SharedStrings m_strings;
    std::vector<NumberFormat> m_xfFormats;
    RowBuilder m_rows;
    SheetExtent& m_extent;
    bool m_collect = false;
    bool m_rowOpen = false;
    quint16 m_row = 0;
    std::vector<Cell> m_cells; // when the rows are out of order
    qint64 m_collected = 0;    // bytes the cells take
};

} // namespace

void readXls(const QString& path, const SheetRowHandler& onRow, SheetExtent& extent) {
    CompoundDocument document(path);
    QStringView name = u"Workbook";
    if (!document.hasStream(name))
        name = u"Book"; // Excel 5 and 95
    if (!document.hasStream(name) &&
        document.hasStream(u"EncryptedPackage")) // an .xlsx saved with a password
        throwPasswordProtected(path);
    DocumentStream stream = document.stream(name);
    XlsReader(path, stream, onRow, extent).read();
}

} // namespace tv::sheet
