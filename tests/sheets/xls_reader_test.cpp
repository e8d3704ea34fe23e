// The .xls reader on workbooks built record by record: every kind of cell the imports meet,
// Excel 5/95 files, and damaged files, which must end in a message naming the file however
// their lengths, positions and chains lie.

#include "sheet_fixtures.h"

#include "sheets/biff.h"
#include "sheets/sheet_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tv;
using namespace tv::biff;
using test::Rows;

namespace {

QByteArray le16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}
QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
QByteArray f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}
QByteArray record(quint16 type, const QByteArray& data) {
    return le16(type) + le16(quint16(data.size())) + data;
}
QByteArray cell(quint16 row, quint16 column, quint16 xf = 0) { return le16(row) + le16(column) + le16(xf); }
// A BIFF8 string with a 2-byte length: 8-bit when every character is Latin-1.
QByteArray string16(const QString& s) {
    bool wide = false;
    for (const QChar c : s)
        wide = wide || c.unicode() > 0xFF;
    QByteArray out = le16(quint16(s.size())) + char(wide ? 1 : 0);
    for (const QChar c : s)
        out += wide ? le16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return out;
}

// A workbook stream: globals (BOF, the given records, one worksheet, EOF), then the sheet.
QByteArray workbook(const QByteArray& globals, const QByteArray& sheet, quint16 version = kBiff8) {
    const QByteArray bof = le16(version) + le16(0x0005) + QByteArray(12, '\0');
    QByteArray out = record(rBOF, bof) + globals;
    const qsizetype boundSheet = out.size();
    const QByteArray name = version == kBiff8 ? QByteArray("\x06\x00Blatt1", 8) : QByteArray("\x06Blatt1");
    out += record(rBOUNDSHEET, le32(0) + char(0) + char(0) + name) + record(rEOF, {});
    const QByteArray position = le32(quint32(out.size()));
    out.replace(boundSheet + 4, 4, position);
    const QByteArray sheetBof = le16(version) + le16(0x0010) + QByteArray(12, '\0');
    return out + record(rBOF, sheetBof) + sheet + record(rEOF, {});
}

class XlsReaderTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("t.xls")) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(XlsReaderTest, EveryKindOfCellReadsAsShown) {
    // Formats: XF 0 General, XF 1 the built-in date 14, XF 2 a custom "00000", XF 3 "0.00".
    const QByteArray globals =
        record(rFORMAT, le16(164) + string16("00000")) + record(rFORMAT, le16(165) + string16("0.00")) +
        record(rXF, le16(0) + le16(0) + QByteArray(16, '\0')) +
        record(rXF, le16(0) + le16(14) + QByteArray(16, '\0')) +
        record(rXF, le16(0) + le16(164) + QByteArray(16, '\0')) +
        record(rXF, le16(0) + le16(165) + QByteArray(16, '\0')) +
        // Shared strings; the second one breaks into a CONTINUE record
        // and goes on as UTF-16 there.
        record(rSST, le32(3) + le32(2) + string16("Müller") + le16(6) + char(0) + "Gr") +
        record(rCONTINUE, QByteArray(1, 1) + le16(0x00FC) + le16(0x0142) + le16('d') + le16('z') +
                              QByteArray(2, '\0').left(0));
    const QByteArray sheet =
        // Row 3 comes first: rows are handed on in the order of the sheet all the same.
        record(rLABELSST, cell(2, 0) + le32(1)) + record(rLABELSST, cell(0, 0) + le32(0)) +
        record(rNUMBER, cell(0, 1) + f64(1.5)) + record(rRK, cell(0, 2) + le32((42u << 2) | 2)) +
        record(rRK, cell(0, 3) + le32((1234u << 2) | 3)) + // 12.34, an integer times 100
        record(rRK, cell(0, 4) + le32(0x3FE00000)) +       // 0.5, the top of a double
        record(rMULRK, le16(1) + le16(0) + le16(0) + le32((7u << 2) | 2) + le16(1) + le32((24656u << 2) | 2) +
                           le16(2) + le32((1234u << 2) | 2) + le16(2)) +
        record(rNUMBER, cell(1, 3, 3) + f64(2.5)) +
        record(rFORMULA, cell(3, 0) + f64(3) + QByteArray(6, '\0')) +
        record(rFORMULA,
               cell(3, 1) + QByteArray(1, 0) + QByteArray(5, '\0') + le16(0xFFFF) + QByteArray(6, '\0')) +
        record(rSTRING, string16("Ergebnis")) +
        record(rFORMULA, cell(3, 2) + QByteArray(1, 1) + char(0) + char(1) + QByteArray(3, '\0') +
                             le16(0xFFFF) + QByteArray(6, '\0')) +
        record(rFORMULA, cell(3, 3) + QByteArray(1, 2) + char(0) + char(0x07) + QByteArray(3, '\0') +
                             le16(0xFFFF) + QByteArray(6, '\0')) +
        record(rBOOLERR, cell(4, 0) + char(0) + char(0)) +
        record(rBOOLERR, cell(4, 1) + char(0x2A) + char(1)) +
        record(rLABEL, cell(4, 2) + string16(QStringLiteral("Łódź"))) +
        // A chart inside the sheet: its records are not cells of the sheet.
        record(rBOF, le16(kBiff8) + le16(0x0020) + QByteArray(12, '\0')) +
        record(rNUMBER, cell(9, 9) + f64(99)) + record(rEOF, {}) + record(rNUMBER, cell(4, 3) + f64(-0.25));
    const QString path = write(compoundDocument(workbook(globals, sheet)));
    EXPECT_EQ(test::readAll(path), (Rows{
                                       {1, {"Müller", "1,5", "42", "12,34", "0,5"}},
                                       {2, {"7", "03.07.1967", "01234", "2,50"}},
                                       {3, {"Grüłdz"}},
                                       {4, {"3", "Ergebnis", "WAHR", "#DIV/0!"}},
                                       {5, {"FALSCH", "#N/A", "Łódź", "-0,25"}},
                                   }));
}

TEST_F(XlsReaderTest, Excel95WorkbookReadsItsWindowsTexts) {
    const QByteArray sheet = record(rLABEL, cell(0, 0) + le16(9) +
                                                "Stra\xDF"
                                                "e \x80!") +
                             record(rNUMBER, cell(0, 1) + f64(37073));
    const QString path = write(compoundDocument(workbook({}, sheet, kBiff5), u"Book"));
    EXPECT_EQ(test::readAll(path), (Rows{{1, {QStringLiteral("Straße €!"), "37073"}}}));
}

TEST_F(XlsReaderTest, PasswordProtectedWorkbookIsRefusedWithItsOwnMessage) {
    // An .xls with a password, and an .xlsx with one, which is a compound document too.
    for (const QByteArray& bytes : {compoundDocument(workbook(record(rFILEPASS, QByteArray(54, '\x01')), {})),
                                    compoundDocument(QByteArray(100, 'x'), u"EncryptedPackage")}) {
        try {
            test::readAll(write(bytes));
            ADD_FAILURE() << "no error";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.message().contains(u"Kennwort")) << e.message().toStdString();
        }
    }
}

// What a damaged file may claim: each one must end in the message for a damaged file.
TEST_F(XlsReaderTest, DamagedFilesEndInAMessageNamingTheFile) {
    const QByteArray strings = record(rSST, le32(1) + le32(1) + string16("Name"));
    const QByteArray good = compoundDocument(workbook(strings, record(rLABELSST, cell(0, 0) + le32(0))));
    ASSERT_EQ(test::readAll(write(good)), (Rows{{1, {"Name"}}}));
    // The writer's layout: the stream in sectors 0–7, the directory in sector 8, the FAT in 9.
    constexpr qsizetype stream = 512, directory = 512 + 8 * 512, fat = 512 + 9 * 512;
    const qsizetype sheetPosition = good.indexOf(le16(rBOUNDSHEET) + le16(14)) + 4;
    const qsizetype firstLength = stream + 20 + 2; // of the record after the 20 bytes of BOF
    const auto patch = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const auto withStream = [](const QByteArray& globals, const QByteArray& sheet) {
        return compoundDocument(workbook(globals, sheet));
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"string longer than its record",
         withStream(record(rSST, le32(1) + le32(1) + le16(5000) + char(0) + "Name"), {})},
        {"string longer than a cell",
         withStream(record(rSST, le32(1) + le32(1) + le16(40000) + char(0) + QByteArray(8000, 'x')) +
                        record(rCONTINUE, char(0) + QByteArray(8000, 'x')) +
                        record(rCONTINUE, char(0) + QByteArray(8000, 'x')) +
                        record(rCONTINUE, char(0) + QByteArray(8000, 'x')) +
                        record(rCONTINUE, char(0) + QByteArray(8000, 'x')),
                    record(rLABELSST, cell(0, 0) + le32(0)))},
        {"half a UTF-16 character",
         withStream(record(rSST, le32(1) + le32(1) + le16(2) + char(1) + "N"), {})},
        {"string index beyond the table", withStream(strings, record(rLABELSST, cell(0, 0) + le32(7)))},
        {"cell record too short", withStream({}, record(rNUMBER, cell(0, 0)))},
        {"record running past the stream", patch(firstLength, le16(0x2000))},
        {"truncated file", good.left(good.size() / 2)},
        {"sheet position beyond the stream", patch(sheetPosition, le32(0x7FFFFFF0))},
        {"stream larger than the file", patch(directory + 128 + 120, le32(0x00FFFFFF))},
        {"stream chain into nowhere", patch(fat, le32(0x7FFFFFFF))},
        {"stream chain in a circle", patch(fat + 4 * 3, le32(1))},
        {"directory chain in a circle", patch(fat + 4 * 8, le32(8))},
        {"allocation table beyond the file", patch(0x4C, le32(5000))},
        {"more allocation sectors than the file has", patch(0x2C, le32(0x00FFFFFF))},
        {"unknown sector size", patch(0x1E, le16(20))},
        {"no workbook stream", patch(directory + 128, QByteArray(16, 'x'))},
        {"no BOF", patch(stream, le16(0x1234))},
        {"sheet cut before its end record",
         compoundDocument(workbook(strings, record(rLABELSST, cell(0, 0) + le32(0))).chopped(4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.bytes, QStringLiteral("kaputt.xls"));
        try {
            test::readAll(path);
            ADD_FAILURE() << "no error";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.message().contains(u"kaputt.xls")) << e.message().toStdString();
        }
    }
}

// The sectors of a stream need not follow each other in the file: they are read in the order
// of their chain, and records run on across the sectors' ends.
TEST_F(XlsReaderTest, StreamScatteredOverTheFileReadsInTheOrderOfItsChain) {
    QByteArray sheet;
    Rows expected;
    for (quint16 row = 0; row < 60; ++row) {
        const QString text = QStringLiteral("Zelle %1 Müller").arg(row);
        sheet += record(rLABEL, cell(row, 1) + string16(text));
        expected.push_back({row + 1, {QString(), text}});
    }
    const QByteArray good = compoundDocument(workbook({}, sheet));
    // The writer's layout: the stream in sectors 0–7, the directory in sector 8, the FAT in 9.
    ASSERT_EQ(good.size(), 512 + 10 * 512);
    constexpr qsizetype directory = 512 + 8 * 512, fat = 512 + 9 * 512;
    // Sector k of the stream goes to sector 7 - k; the chain runs 7, 6, … 0.
    QByteArray scattered = good;
    for (int k = 0; k < 8; ++k)
        scattered.replace(512 + (7 - k) * 512, 512, good.mid(512 + k * 512, 512));
    scattered.replace(directory + 128 + 116, 4, le32(7));
    for (quint32 s = 1; s < 8; ++s)
        scattered.replace(fat + 4 * s, 4, le32(s - 1));
    scattered.replace(fat, 4, le32(kEndOfChain));
    ASSERT_EQ(test::readAll(write(good)), expected);
    EXPECT_EQ(test::readAll(write(scattered, QStringLiteral("verstreut.xls"))), expected);
}
