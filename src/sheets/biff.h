#pragma once

// What the .xls writer and reader share of the Excel 97–2003 format: the record types of the
// BIFF stream and the constants of the compound document around it.

#include <QByteArray>
#include <QStringView>

namespace tv::biff {

// ---- records of the Workbook stream --------------------------------------------------------

enum : quint16 {
    rFORMULA = 0x0006,
    rEOF = 0x000A,
    rPRECISION = 0x000E,
    rPROTECT = 0x0012,
    rPASSWORD = 0x0013,
    rWINDOWPROTECT = 0x0019,
    rDATEMODE = 0x0022,
    rFILEPASS = 0x002F,
    rFONT = 0x0031,
    rCONTINUE = 0x003C,
    rWINDOW1 = 0x003D,
    rBACKUP = 0x0040,
    rCODEPAGE = 0x0042,
    rWRITEACCESS = 0x005C,
    rBOUNDSHEET = 0x0085,
    rCOUNTRY = 0x008C,
    rHIDEOBJ = 0x008D,
    rFNGROUPCOUNT = 0x009C,
    rMULRK = 0x00BD,
    rMULBLANK = 0x00BE,
    rMMS = 0x00C1,
    rRSTRING = 0x00D6,
    rBOOKBOOL = 0x00DA,
    rXF = 0x00E0,
    rINTERFACEHDR = 0x00E1,
    rINTERFACEEND = 0x00E2,
    rSST = 0x00FC,
    rLABELSST = 0x00FD,
    rEXTSST = 0x00FF,
    rTABID = 0x013D,
    rUSESELFS = 0x0160,
    rDSF = 0x0161,
    rPROT4REV = 0x01AF,
    rREFRESHALL = 0x01B7,
    rPROT4REVPASS = 0x01BC,
    rDIMENSIONS = 0x0200,
    rBLANK = 0x0201,
    rNUMBER = 0x0203,
    rLABEL = 0x0204,
    rBOOLERR = 0x0205,
    rSTRING = 0x0207,
    rWINDOW2 = 0x023E,
    rRK = 0x027E,
    rSTYLE = 0x0293,
    rFORMAT = 0x041E,
    rBOF = 0x0809
};

// BOF versions: BIFF8 (Excel 97–2003) and BIFF5/7 (Excel 5 and 95).
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBiff5 = 0x0500;

// A record holds at most this many data bytes; longer data goes on in CONTINUE records.
constexpr int kMaxRecordData = 8224;
// Characters of one cell's text.
constexpr int kMaxText = 32767;
// Columns of a sheet (A to IV); rows are numbered with 16 bits.
constexpr int kSheetColumns = 256;

// ---- the compound document -----------------------------------------------------------------

constexpr char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr quint32 kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                  kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr quint32 kHeaderFatEntries = 109; // FAT sector numbers in the header
constexpr int kDirectoryEntrySize = 128;
constexpr quint8 kStreamEntry = 2, kRootEntry = 5;

// A compound document (version 3, 512-byte sectors) holding one stream; a stream under
// 4,096 bytes is padded to that size so it never needs the mini stream.
QByteArray compoundDocument(const QByteArray& stream, QStringView streamName = u"Workbook");

} // namespace tv::biff
