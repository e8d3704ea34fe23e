// Zip archives for the .xlsx and .ods readers (libzip).

#include "sheets/sheet_internal.h"

#include <QFile>

#include <algorithm>

#include <zip.h>

namespace tv::sheet {

namespace {

// libzip's own texts are English; the codes a damaged or unusual file gives are told in German.
QString zipErrorText(int code) {
    // Password and encryption codes share one message, as do read, seek and early-end errors; any
    // other code is shown by its number.
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("kein Zip-Archiv");
    case ZIP_ER_INCONS: return QStringLiteral("Zip-Archiv ist in sich widersprüchlich");
    case ZIP_ER_CRC: return QStringLiteral("Prüfsummenfehler");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("Packverfahren wird nicht unterstützt");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("Die Datei ist verschlüsselt (mit Kennwort geschützt)");
    case ZIP_ER_MEMORY: return QStringLiteral("zu wenig Arbeitsspeicher");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF: return QStringLiteral("Lesefehler oder Datei endet zu früh");
    case ZIP_ER_OPEN: return QStringLiteral("Die Datei kann nicht geöffnet werden");
    case ZIP_ER_ZLIB: return QStringLiteral("gepackte Daten sind fehlerhaft");
    default: return QStringLiteral("Zip-Fehler %1").arg(code);
    }
}

QString zipErrorText(zip_error_t* error) { return zipErrorText(zip_error_code_zip(error)); }

} // namespace

// Opening failures are sorted into three reports: a missing file, a file that cannot be opened or
// read, and everything else as a damaged archive.
ZipArchive::ZipArchive(const QString& path) : m_path(path) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip) {
        if (code == ZIP_ER_NOENT)
            throwNotFound(path);
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throwUnreadable(path, zipErrorText(code));
        throwCorrupt(path, QStringLiteral("Zip-Archiv: %1").arg(zipErrorText(code)));
    }
}

ZipArchive::~ZipArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

// Accepts a local file header signature or an end-of-central-directory signature, which is how an
// empty archive begins.
bool ZipArchive::isZip(const QByteArray& head) {
    return head.startsWith(QByteArrayLiteral("PK\x03\x04")) ||
           head.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

// Tries an exact name match first and falls back to a case-insensitive one. A negative result
// means neither matched.
qint64 ZipArchive::find(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    return index;
}

void ZipArchive::stream(qint64 index, const std::function<void(const QByteArray& chunk)>& onChunk) const {
    streamUpTo(index, -1, onChunk);
}

// A negative stopAfter streams the whole entry under an inflation limit. Otherwise streaming stops
// after the first chunk that pushes the total past stopAfter, with no size limit.
void ZipArchive::streamUpTo(qint64 index, qint64 stopAfter,
                            const std::function<void(const QByteArray& chunk)>& onChunk) const {
    const char* name = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    const QString entry = name ? QString::fromUtf8(name) : QString::number(index);
    zip_stat_t st;
    zip_stat_init(&st);
    // The compressed size is clamped before it is multiplied, which keeps the product bounded.
    // When the size is unknown, packed is 0 and the allowance falls back to kPlainInflated, capped
    // by kMaxInflated.
    const qint64 packed =
        zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)
            ? qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(kMaxInflated)))
            : 0;
    // A small entry still gets the plain allowance, while a larger one may inflate to
    // kMaxInflateRatio times its packed size, never beyond kMaxInflated.
    const qint64 allowed = std::min(kMaxInflated, std::max(kPlainInflated, packed * kMaxInflateRatio));
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throwCorrupt(m_path, QStringLiteral("Eintrag %1: %2").arg(entry, zipErrorText(zip_get_error(m_zip))));
    // Closed on every way out, also when the chunk handler throws.
    struct Closer {
        zip_file_t* file;
        ~Closer() {
            if (file)
                zip_fclose(file);
        }
    } closer{file};
    constexpr zip_int64_t kChunk = 256 * 1024;
    qint64 total = 0;
    for (;;) {
        // A fresh buffer for each chunk, shrunk to the bytes actually read.
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file, chunk.data(), zip_uint64_t(kChunk));
        if (n < 0)
            throwCorrupt(m_path,
                         QStringLiteral("Eintrag %1: %2").arg(entry, zipErrorText(zip_file_get_error(file))));
        if (n == 0)
            break;
        chunk.truncate(qsizetype(n));
        total += n;
        // The limit is checked before the handler sees the chunk, so no data past the allowance is
        // passed on.
        if (stopAfter < 0 && total > allowed)
            throwBeyondLimit(m_path, QStringLiteral("Der Teil %1 entpackt sich zu mehr als %L2 MB; so groß "
                                                    "wird keine echte Tabelle.")
                                         .arg(entry)
                                         .arg(allowed / (1024 * 1024)));
        onChunk(chunk);
        // This early return leaves closing to Closer, so the checksum result of zip_fclose is not
        // looked at.
        if (stopAfter >= 0 && total > stopAfter)
            return;
    }
    // Closing reports a checksum error that was only found at the end of the entry.
    closer.file = nullptr;
    const int closed = zip_fclose(file);
    if (closed != 0)
        throwCorrupt(m_path, QStringLiteral("Eintrag %1: %2").arg(entry, zipErrorText(closed)));
}

// Space is reserved only when the uncompressed size is known and within limit. The result may
// exceed limit by up to one chunk: with a limit of 100 and a first chunk of 300 bytes, all 300
// bytes are returned.
QByteArray ZipArchive::read(qint64 index, qint64 limit) const {
    QByteArray all;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size <= zip_uint64_t(limit))
        all.reserve(qsizetype(st.size));
    streamUpTo(index, limit, [&](const QByteArray& chunk) { all.append(chunk); });
    return all;
}

} // namespace tv::sheet
