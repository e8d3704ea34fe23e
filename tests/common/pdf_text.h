#pragma once

// The text of a PDF as pdftotext (poppler-utils) reads it, in UTF-8.
#include <QProcess>
#include <QString>

namespace tv::test {

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace tv::test
