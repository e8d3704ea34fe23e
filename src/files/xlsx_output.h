// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An .xlsx workbook written by libxlsxwriter, which writes a file by its name: the name of a
// temporary file beside the target, made exclusively under a name of its own, so that no file
// or link the user keeps beside the target is overwritten or written through. Only the
// finished workbook is put in place of the target, as OutputFile does. The library tells its
// failures in English on standard error; the user is told in German.

#include <QFile>
#include <QString>

typedef struct lxw_workbook lxw_workbook;

namespace tv {

class XlsxOutput {
public:
    explicit XlsxOutput(const QString& path);
    // An unfinished workbook goes, and its temporary file with it.
    ~XlsxOutput();
    XlsxOutput(const XlsxOutput&) = delete;
    XlsxOutput& operator=(const XlsxOutput&) = delete;

    // The workbook to fill; nullptr when it could not be begun, error() says why.
    lxw_workbook* open();
    // Writes the workbook and puts it in place of the target. False: the target is as it was,
    // the temporary file gone, error() says why.
    bool commit();
    const QString& error() const { return m_error; }

private:
    bool createTemporary();
    bool fail(int error);

    QString m_path;
    QFile m_temporary;
    bool m_created = false;
    lxw_workbook* m_workbook = nullptr;
    QString m_error;
};

} // namespace tv
