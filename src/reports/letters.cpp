/*
 * Runs the serial letters over the scratch table T_export and the tables of the data module.
 * buildTrustedPersonLetters rebuilds T_export from vtp.db. runLetter picks a template name from
 * the election context and prints either the candidate letter or the trusted-person letter.
 * designLetterTemplate opens the designer with report data over the data module. The two helper
 * objects share one rule: T_export is closed again once a letter is done, by LetterTableOpen only
 * when it opened the table itself, and by CloseWhenDone in every case.
 */
#include "reports/letters.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "reports/catalogue.h"
#include "reports/form_runs.h"
#include "reports/report_data.h"
#include "store/schema.h"

namespace tv {

namespace {

// Keeps export.db open while a trusted-person letter is designed; closes it
// afterwards even when the designer fails, unless it was open before.
class LetterTableOpen {
public:
    // m_wasOpen is read first, so the destructor knows whether to close. A table already open is
    // left as it stands, contents included.
    explicit LetterTableOpen(DmLt& dm) : m_table(dm.T_export), m_wasOpen(m_table->isOpen()) {
        if (m_wasOpen)
            return;
        dm.tvw_work.activate();
        // The table is created only when missing, so letters built by an earlier run stay for the
        // designer to show.
        if (!dm.tvw_work.tableExists(m_table->fileName()))
            dm.tvw_work.createTable(schema::letterTable());
        m_table->open();
    }
    // Also runs when the designer throws, so a table this object opened never stays open.
    ~LetterTableOpen() {
        if (!m_wasOpen)
            m_table->close();
    }
    // A copy would close the table a second time.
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
    // Only trusted-person letters read T_export, so other templates are designed without touching
    // it.
    if (!trustedPersonLetter) {
        design(path, &data);
        return;
    }
    LetterTableOpen open(dm);
    design(path, &data);
}

namespace {

// Index i of this list is the BulkInsert column that takes kPersonFields[i].
const QStringList kLetterFields = {
    QStringLiteral("vtp_anrede_01"), QStringLiteral("vtp_anrede_02"), QStringLiteral("vtp_titel"),
    QStringLiteral("vtp_vorname"),   QStringLiteral("vtp_nachname"),  QStringLiteral("vtp_name_zusatz"),
    QStringLiteral("vtp_strasse"),   QStringLiteral("vtp_hsnr"),      QStringLiteral("vtp_hsnr_zusatz"),
    QStringLiteral("vtp_plz"),       QStringLiteral("vtp_ort")};
// The fields of a person in vtp.db, in the order of the letter fields, after "vt1_"/"vt2_".
const char* const kPersonFields[] = {"anrede",      "anrede_02",   "titel",   "vorname",
                                     "nachname",    "name_zusatz", "strasse", "hsnr",
                                     "hsnr_zusatz", "plz",         "ort"};

// Closes export.db when the run ends, however it ends.
struct CloseWhenDone {
    Table* table;
    // Closes without checking whether the table was open before, unlike LetterTableOpen.
    ~CloseWhenDone() { table->close(); }
};

} // namespace

int buildTrustedPersonLetters(DmLt& dm) {
    Table* letters = dm.T_export;
    // The table is closed before the drop, and createTable starts it empty, so no row of an
    // earlier build survives.
    letters->close();
    dm.tvw_work.dropTable(letters->fileName());
    dm.tvw_work.createTable(schema::letterTable());

    Table* trusted = dm.t_vtp;
    trusted->setFilter(typeBlock(dm));
    int rows = 0;
    {
        // commit is reached only after the whole loop has run.
        Store::Transaction tx(dm.tvw_work);
        BulkInsert insert(dm.tvw_work, letters->fileName(), kLetterFields);
        for (trusted->first(); !trusted->eof(); trusted->next()) {
            // A vtp row with vt1_nachname "Maier" and an empty vt2_nachname gives one letter row.
            // With both surnames set it gives two rows, the first person first.
            for (const char* person : {"vt1_", "vt2_"}) {
                const QString prefix = QLatin1String(person);
                if (trusted->text(prefix + QStringLiteral("nachname")).isEmpty())
                    continue;
                // For example, i = 0 reads vt1_anrede into vtp_anrede_01, and i = 10 reads vt1_ort
                // into vtp_ort.
                for (int i = 0; i < int(std::size(kPersonFields)); ++i)
                    insert.setText(i, trusted->text(prefix + QLatin1String(kPersonFields[i])));
                insert.add();
                ++rows;
            }
        }
        tx.commit();
    }
    // The loop leaves vtp.db at its end, so it is moved back to the first row. letters is opened
    // on the freshly written rows.
    trusted->first();
    letters->open();
    return rows;
}

std::optional<AreaNeeded> runLetter(DmLt& dm, Prompter& prompter, const ReportOutput& out, bool candidates,
                                    int number) {
    // Only wa_nr "4" has these letters. ctx_wahlbereich "J" is the list context and "N" the direct
    // one; any other value returns at once.
    if (dm.ctx_wa_nr != QLatin1String("4"))
        return std::nullopt;
    const bool list = dm.ctx_wahlbereich == QLatin1String("J");
    if (!list && dm.ctx_wahlbereich != QLatin1String("N"))
        return std::nullopt;
    // Number 2 gives "_02" in the list context and "_dw_02" in the direct one, so the candidate
    // template becomes \rep_serie_bew_dw_02.qr2.
    const QString suffix =
        (list ? QString() : QStringLiteral("_dw")) + QStringLiteral("_0") + QString::number(number);
    if (candidates) {
        const QString letter = QStringLiteral("\\rep_serie_bew%1.qr2").arg(suffix);
        // Only list candidates can return an AreaNeeded. Direct candidates print at once over
        // t_bew filtered to the type.
        if (list)
            return runByArea(dm, prompter, out, AreaRun{{}, letter});
        dm.t_bew->setFilter(typeBlock(dm));
        runReport(dm, out, letter);
        return std::nullopt;
    }
    // Set up before the build, so T_export is closed on every return below, the empty case
    // included.
    CloseWhenDone closeLetters{dm.T_export};
    if (buildTrustedPersonLetters(dm) == 0) {
        prompter.information(QStringLiteral("Keine Datensätze vorhanden!"));
        return std::nullopt;
    }
    runReport(dm, out, QStringLiteral("\\rep_serie_vtp%1.qr2").arg(suffix));
    return std::nullopt;
}

} // namespace tv
