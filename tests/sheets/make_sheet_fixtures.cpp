// Writes the workbooks from which the committed .xls and .ods fixtures were made with
// LibreOffice (see fixtures/README.md): make_sheet_fixtures DIR
#include "sheet_fixtures.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sheet_fixtures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    tv::test::writeSampleXlsx(dir.filePath(QStringLiteral("sample.xlsx")));
    tv::test::writeHeadingOnlyXlsx(dir.filePath(QStringLiteral("heading_only.xlsx")));
    return 0;
}
