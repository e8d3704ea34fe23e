/*
 * Builds the paths of catalogue templates and the file names the program proposes for what they
 * produce. templatePath joins a directory and a name and turns a trailing ".qr2" into ".xrpt", and
 * protocolTemplateName maps each handover protocol to its catalogue name. proposedReportName and
 * filledFormName both turn a template stem or form code into a readable document name with
 * documentName. They add a subject read from the current rows of the shared tables, then let
 * fileNameOf join the parts with the day.
 */
#include "reports/catalogue.h"

#include "core/dm_lt.h"
#include "core/paths.h"
#include "reports/forms.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tv {

QString templatePath(const QString& dir, const QString& name) {
    QString path = joinPath(dir, name);
    // The suffix is matched without regard to case and chopped by its own length, so
    // "dir/rep_x.QR2" becomes "dir/rep_x.xrpt", while "dir/rep_x.pdf" stays as it is.
    static const QLatin1String legacy(".qr2");
    if (path.endsWith(legacy, Qt::CaseInsensitive)) {
        path.chop(legacy.size());
        path += QStringLiteral(".xrpt");
    }
    return path;
}

QString protocolTemplateName(HandoverProtocol protocol) {
    switch (protocol) {
    case HandoverProtocol::AllAreas: return QStringLiteral("\\rep_exp_bew_kw_ges.qr2");
    case HandoverProtocol::OneArea: return QStringLiteral("\\rep_exp_bew_kw_wk.qr2");
    case HandoverProtocol::MunicipalList: return QStringLiteral("\\rep_exp_bew_kw_tv.qr2");
    case HandoverProtocol::Direct: return QStringLiteral("\\rep_exp_bew_dw_tv.qr2");
    }
    // A value outside the four cases gives an empty name.
    return {};
}

namespace {

// What the template makes, from its stem: "rep_052567_work" is "Formblatt_052-567_Arbeitsversion".
QString documentName(const QString& stem) {
    // The "rep_" prefix is optional, so both a template stem and a bare form code such as "052562"
    // match. Group 1 is the form number and group 2 the optional suffix.
    static const QRegularExpression form(QStringLiteral("^(?:rep_)?052(\\d+)(?:_(\\w+))?$"));
    // The leading zeros of the number are dropped, so "rep_serie_vtp_dw_012" gives
    // "Serienbrief_Vertrauenspersonen_12".
    static const QRegularExpression letter(QStringLiteral("^rep_serie_(bew|vtp)(?:_dw)?_0*(\\d+)$"));
    if (const auto m = form.match(stem); m.hasMatch()) {
        const QString part = m.captured(2);
        // Any suffix other than "work" and "einlage" adds nothing to the name.
        const QString kind = part == QLatin1String("work")      ? QStringLiteral("_Arbeitsversion")
                             : part == QLatin1String("einlage") ? QStringLiteral("_Einlageblatt")
                                                                : QString(); // "bew": the form itself
        return QStringLiteral("Formblatt_052-") + m.captured(1) + kind;
    }
    if (const auto m = letter.match(stem); m.hasMatch())
        return (m.captured(1) == QLatin1String("bew") ? QStringLiteral("Serienbrief_Bewerber_")
                                                      : QStringLiteral("Serienbrief_Vertrauenspersonen_")) +
               m.captured(2);
    if (stem.startsWith(QLatin1String("rep_exp_")))
        return QStringLiteral("Übergabeprotokoll");
    // Any other stem keeps its text, without a leading "rep_".
    return stem.startsWith(QLatin1String("rep_")) ? stem.mid(4) : stem;
}

// Reads the two description fields of the current election type row and joins them with one space.
QString typeName(DmLt& dm) {
    return dm.t_wahlart->text(QStringLiteral("wahlart_bez")) + QLatin1Char(' ') +
           dm.t_wahlart->text(QStringLiteral("wahlgeb_bez"));
}

// The candidate the run is for, else its area, else the election type.
QString subjectName(DmLt& dm) {
    Table* bew = dm.t_bew;
    // The candidate counts only when the candidates are filtered to exactly what candidateBlock
    // gives for dm. Any other filter falls through to the area.
    if (bew->isOpen() && bew->isFiltered() && !bew->isEmpty() && bew->filter() == candidateBlock(dm))
        return bew->text(QStringLiteral("bew_auswahl"));
    Table* areas = dm.t_wahlbereich;
    // The area is named only when the context flag is "J" and some candidate or person filter
    // contains the term for the current area's number.
    if (dm.ctx_wahlbereich == QLatin1String("J") && areas->isOpen() && !areas->isEmpty()) {
        const QString nr = areas->text(QStringLiteral("wahlber_nr"));
        const QString areaTerm = Filter::eq(QStringLiteral("wk_nr"), nr).text();
        for (Table* t : {dm.t_bew, dm.t_vtp})
            if (t->isOpen() && t->isFiltered() && t->filter().text().contains(areaTerm, Qt::CaseInsensitive))
                return QStringLiteral("Wahlbereich ") + nr + QLatin1Char(' ') +
                       areas->text(QStringLiteral("wahlber_bez"));
    }
    return typeName(dm);
}

// The parts joined into one file name, with one underscore between words, so the name reads
// as one in every file manager and holds no character a file name cannot.
QString fileNameOf(const QString& document, const QString& subject, const QDate& day) {
    QStringList parts{document};
    // A blank subject is left out, which gives "document_day".
    if (!subject.trimmed().isEmpty())
        parts << subject.trimmed();
    parts << day.toString(QStringLiteral("dd.MM.yyyy"));
    static const QRegularExpression gaps(QStringLiteral("[\\s,_]+"));
    // safeFileStem runs first. Runs of blanks, commas and underscores then collapse to one
    // underscore, so "Cordes, Anna" becomes "Cordes_Anna".
    return safeFileStem(parts.join(QLatin1Char('_'))).replace(gaps, QStringLiteral("_"));
}

} // namespace

QString proposedReportName(DmLt& dm, const QString& templatePath, const QDate& day) {
    // completeBaseName drops only the last extension. The subject is read only while the election
    // type table is open.
    return fileNameOf(documentName(QFileInfo(templatePath).completeBaseName()),
                      dm.t_wahlart->isOpen() ? subjectName(dm) : QString(), day);
}

QString filledFormName(DmLt& dm, const QString& formCode, const QDate& day) {
    // Unlike subjectName, any current candidate row counts here, whatever the filter.
    const bool candidate = dm.t_bew->isOpen() && !dm.t_bew->isEmpty();
    return fileNameOf(documentName(formCode),
                      candidate ? dm.t_bew->text(QStringLiteral("bew_auswahl")) : typeName(dm), day);
}

} // namespace tv
