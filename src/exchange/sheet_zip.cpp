// Zip archives for the .xlsx and .ods readers (libzip).

#include "exchange/sheet_internal.h"

#include <QFile>

#include <zip.h>

namespace tv::sheet {

namespace {

// Turns a libzip error code into libzip's own English text. It uses a temporary zip_error_t that
// is freed before returning.
QString zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

// Opens the archive read-only. A failure is sorted into three cases: a missing file, a file that
// cannot be opened or read, and anything else, which is reported as a damaged archive.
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
    // zip_discard closes the archive without writing anything back.
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::isZip(const QByteArray& head) {
    // A prefix test against two signatures. A head shorter than four bytes never matches.
    return head.startsWith(QByteArrayLiteral("PK\x03\x04")) ||
           head.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

qint64 ZipArchive::find(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    // An exact name is tried first, and only then a match that ignores case, so an exact match
    // wins. If neither is found, the result is negative.
    zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_ENC_GUESS);
    if (index < 0)
        index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    return index;
}

void ZipArchive::stream(qint64 index, const std::function<void(const QByteArray& chunk)>& onChunk) const {
    const char* name = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    // The name is used only in messages. An entry without a name is shown by its index.
    const QString entry = name ? QString::fromUtf8(name) : QString::number(index);
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        throwCorrupt(m_path,
                     QStringLiteral("Eintrag %1: %2").arg(entry, QString::fromUtf8(zip_strerror(m_zip))));
    }
    // Closed on every way out, also when the chunk handler throws.
    struct Closer {
        zip_file_t* file;
        ~Closer() {
            if (file)
                zip_fclose(file);
        }
    } closer{file};
    // Each entry is read in 256 KB pieces, so a large entry is never held whole here. Each piece
    // is cut to the bytes actually read before onChunk sees it.
    constexpr zip_int64_t kChunk = 256 * 1024;
    for (;;) {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file, chunk.data(), zip_uint64_t(kChunk));
        if (n < 0) {
            throwCorrupt(m_path,
                         QStringLiteral("Eintrag %1: %2")
                             .arg(entry, QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)))));
        }
        if (n == 0)
            break;
        chunk.truncate(qsizetype(n));
        onChunk(chunk);
    }
    // Closing reports a checksum error that was only found at the end of the entry.
    closer.file = nullptr;
    const int closed = zip_fclose(file);
    if (closed != 0)
        throwCorrupt(m_path, QStringLiteral("Eintrag %1: %2").arg(entry, zipErrorText(closed)));
}

QByteArray ZipArchive::read(qint64 index) const {
    QByteArray all;
    zip_stat_t st;
    zip_stat_init(&st);
    // Reserving is only a hint. It happens when the size is known and below 512 MB, so a huge size
    // claimed by a damaged archive reserves nothing. The bytes still arrive through stream().
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size < 512u * 1024u * 1024u)
        all.reserve(qsizetype(st.size));
    stream(index, [&](const QByteArray& chunk) { all.append(chunk); });
    return all;
}

} // namespace tv::sheet
