#include "reports/form_runs.h"

#include "core/dm_lt.h"
#include "core/interaction.h"
#include "core/paths.h"
#include "core/user_files.h"
#include "reports/catalogue.h"
#include "reports/form_data.h"
#include "reports/pdf_form_fill.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

void runReport(DmLt& dm, const ReportOutput& out, const QString& name) {
    out.preview(templatePath(dm.ctx_report_dir, name));
}

namespace {

// The jobs of the area chooser: the candidates' filter for the chosen area and the template.
// Trusted: the receipt names the area's trusted person, so vtp.db is filtered as well.
enum class AreaFilter { None, Area, AreaAndTrusted, Trusted, EuCitizens, Members, NonMembers };

struct AreaJob {
    const char* token;
    AreaFilter filter;
    const char* templateName;
};

const AreaJob kAreaJobs[] = {
    {"serie_bew_01", AreaFilter::Area, "\\rep_serie_bew_01.qr2"},
    {"serie_bew_02", AreaFilter::Area, "\\rep_serie_bew_02.qr2"},
    {"serie_bew_03", AreaFilter::Area, "\\rep_serie_bew_03.qr2"},
    {"052559_kw", AreaFilter::AreaAndTrusted, "\\rep_052559.qr2"},
    {"052561_bew_kw", AreaFilter::Area, "\\rep_052561.qr2"},
    {"0525615", AreaFilter::EuCitizens, "\\rep_0525615.qr2"},
    {"052562_bew_kw", AreaFilter::Area, "\\rep_052562.qr2"},
    {"052571", AreaFilter::Members, "\\rep_052571.qr2"},
    {"052572", AreaFilter::Trusted, "\\rep_052572.qr2"},
    {"052573", AreaFilter::NonMembers, "\\rep_052573.qr2"},
};

} // namespace

bool runForArea(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& token) {
    const AreaJob* job = nullptr;
    for (const AreaJob& j : kAreaJobs)
        if (token == QLatin1String(j.token))
            job = &j;
    if (!job)
        return false;
    switch (job->filter) {
    case AreaFilter::None: break;
    case AreaFilter::Trusted: dm.t_vtp->setFilter(areaBlock(dm)); break;
    case AreaFilter::AreaAndTrusted: dm.t_vtp->setFilter(areaBlock(dm)); [[fallthrough]];
    case AreaFilter::Area: dm.t_bew->setFilter(areaBlock(dm)); break;
    case AreaFilter::EuCitizens:
        dm.t_bew->setFilter(areaBlock(dm) && euCitizensBlock());
        if (dm.t_bew->isEmpty()) {
            prompter.information(QStringLiteral("Es wurden keine Unionsbürger erfasst!"));
            return true;
        }
        break;
    case AreaFilter::Members: dm.t_bew->setFilter(areaBlock(dm) && membersBlock()); break;
    case AreaFilter::NonMembers: dm.t_bew->setFilter(areaBlock(dm) && nonMembersBlock()); break;
    }
    runReport(dm, out, QLatin1String(job->templateName));
    return true;
}

void dispatchByArea(Services s, const ReportOutput& out, const QString& token, QWidget* owner,
                    const QString& noAreaMessage) {
    DmLt& dm = s.dm;
    dm.t_wahlbereich->setFilter(areasOfTypeBlock(dm));
    const int areas = dm.t_wahlbereich->recordCount();
    if (areas == 0) {
        s.prompter.information(noAreaMessage);
    } else if (areas == 1) {
        runForArea(dm, s.prompter, out, token);
    } else {
        dm.ctx_mode = token;
        s.host.open(QStringLiteral("TF_AUSWAHL_WBER"), owner);
    }
}

namespace {

QString missingBlankText(const QString& path) {
    return QStringLiteral("Das Blankoformular „%1“ ist nicht vorhanden.").arg(QDir::toNativeSeparators(path));
}

} // namespace

void fillFormFromData(Services s, const ReportOutput& out, const QString& formCode) {
    DmLt& dm = s.dm;
    const QList<FormFieldValue> values = formFieldValues(dm, shortDateToday());
    const QString dataFile = writeFormDataFile(dm, formCode, values);
    const QString blankName = formBlankName(formCode);
    if (blankName.isEmpty()) {
        out.openDocument(dataFile);
        return;
    }
    const QString blank = joinPath(dm.ctx_pdf_dir, QStringLiteral("\\") + blankName);
    if (!QFileInfo::exists(blank)) {
        s.prompter.information(missingBlankText(blank));
        return;
    }
    // the filled form is for handing in: among the user's documents, named for the candidate
    const QString copy =
        QDir(startDirectory(FileJob::Forms)).filePath(filledFormName(dm, formCode) + QStringLiteral(".pdf"));
    if (fillPdfForm(blank, copy, values).fieldsInBlank == 0) {
        s.prompter.information(
            QStringLiteral("Das Blankoformular „%1“ enthält keine Formularfelder; es wurde nicht ausgefüllt.")
                .arg(QDir::toNativeSeparators(blank)));
        out.openDocument(dataFile);
        return;
    }
    if (s.prompter.warningYesNo(QStringLiteral("Das ausgefüllte Formular wurde gespeichert:\r%1\r\r"
                                               "Soll es jetzt zum Ansehen und Drucken geöffnet werden?")
                                    .arg(QDir::toNativeSeparators(copy))))
        out.openDocument(copy);
}

void openBlankForm(DmLt& dm, Prompter& prompter, const ReportOutput& out, const QString& name) {
    const QString path = joinPath(dm.ctx_pdf_dir, name);
    if (!QFileInfo::exists(path)) {
        prompter.information(missingBlankText(path));
        return;
    }
    out.openDocument(path);
}

} // namespace tv
