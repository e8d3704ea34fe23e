// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/xlsx_output.h"

#include "files/output_file.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <xlsxwriter.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tv {

namespace {

// libxlsxwriter prints why it failed ("[ERROR] … No space left on device") on standard error,
// where the command-line tool's user would read it beside the German message: while the
// workbook is written out, standard error goes nowhere.
class StandardErrorSilenced {
public:
    StandardErrorSilenced() {
        std::fflush(stderr);
#ifdef _WIN32
        m_saved = _dup(2);
        const int null = _open("NUL", _O_WRONLY);
        if (m_saved >= 0 && null >= 0)
            _dup2(null, 2);
        if (null >= 0)
            _close(null);
#else
        m_saved = dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            dup2(null, 2);
        if (null >= 0)
            ::close(null);
#endif
    }
    ~StandardErrorSilenced() {
        std::fflush(stderr);
        if (m_saved < 0)
            return;
#ifdef _WIN32
        _dup2(m_saved, 2);
        _close(m_saved);
#else
        dup2(m_saved, 2);
        ::close(m_saved);
#endif
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    int m_saved = -1;
};

} // namespace

XlsxOutput::XlsxOutput(const QString& path) : m_path(path) {}

XlsxOutput::~XlsxOutput() {
    if (m_workbook)
        lxw_workbook_free(m_workbook);
    if (m_created)
        m_temporary.remove();
}

// A name no file has, made by the system in one step with the file (an existing file or link
// of that name makes it fail, and another name is tried).
bool XlsxOutput::createTemporary() {
    const QFileInfo target(m_path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_temporary.setFileName(target.absoluteFilePath() + QLatin1Char('.') +
                                QString::number(QRandomGenerator::global()->generate64(), 36) +
                                QStringLiteral(".tmp"));
        errno = 0;
        if (m_temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_temporary.close();
            m_created = true;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno == 0 ? -1 : errno);
    }
    return fail(EEXIST);
}

lxw_workbook* XlsxOutput::open() {
    if (!createTemporary())
        return nullptr;
    m_workbook = workbook_new(QFile::encodeName(m_temporary.fileName()).constData());
    if (!m_workbook)
        fail(-1);
    return m_workbook;
}

bool XlsxOutput::commit() {
    lxw_error result;
    int error;
    {
        StandardErrorSilenced quiet;
        errno = 0;
        result = workbook_close(m_workbook); // frees the workbook, also when it fails
        error = errno;                       // of the write or close that failed
    }
    m_workbook = nullptr;
    if (result != LXW_NO_ERROR)
        return fail(error == 0 ? -1 : error);
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(m_temporary.fileName().toStdU16String()),
                            std::filesystem::path(m_path.toStdU16String()), renamed);
    if (renamed)
        return fail(renamed.value());
    m_created = false;
    return true;
}

bool XlsxOutput::fail(int error) {
    m_error = writeErrorText(error, m_path);
    if (m_created)
        m_temporary.remove();
    m_created = false;
    return false;
}

} // namespace tv
