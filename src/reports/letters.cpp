#include "reports/letters.h"

#include "core/dm_lt.h"
#include "reports/catalogue.h"
#include "reports/report_data.h"

namespace tv {

TableDef letterTableDef() {
    return TableDef::parse(QStringLiteral("export.db"),
                           QStringLiteral("vtp_anrede_01:4; vtp_anrede_02:5; vtp_titel:50; vtp_vorname:50;"
                                          "vtp_nachname:50; vtp_name_zusatz:50; vtp_strasse:50; vtp_hsnr:10;"
                                          "vtp_hsnr_zusatz:10; vtp_plz:5; vtp_ort:50"));
}

namespace {

// Keeps export.db open while a trusted-person letter is designed; closes it
// afterwards even when the designer fails, unless it was open before.
class LetterTableOpen {
public:
    explicit LetterTableOpen(DmLt& dm) : m_table(dm.T_export), m_wasOpen(m_table->isOpen()) {
        if (m_wasOpen)
            return;
        dm.tvw_work.activate();
        if (!dm.tvw_work.tableExists(m_table->fileName()))
            dm.tvw_work.createTable(letterTableDef());
        m_table->open();
    }
    ~LetterTableOpen() {
        if (!m_wasOpen)
            m_table->close();
    }
    LetterTableOpen(const LetterTableOpen&) = delete;
    LetterTableOpen& operator=(const LetterTableOpen&) = delete;

private:
    Table* m_table;
    bool m_wasOpen;
};

} // namespace

void designLetterTemplate(DmLt& dm, const QString& menuPath, bool trustedPersonLetter,
                          const TemplateDesigner& design) {
    const QString path = templatePath(menuPath);
    DmLtReportData data(dm);
    if (!trustedPersonLetter) {
        design(path, &data);
        return;
    }
    LetterTableOpen open(dm);
    design(path, &data);
}

} // namespace tv
