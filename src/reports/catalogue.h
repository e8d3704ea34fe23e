#pragma once
// Where the templates of the catalogue lie. The catalogue names a template by
// a directory value followed by "\rep_….qr2"; the program's templates are
// ".xrpt" files with the same stem.

#include "reports/protocol.h"

#include <QDate>
#include <QString>

namespace tv {

class DmLt;

// The native path of a catalogue template: "dir" + "\rep_x.qr2" gives
// "dir/rep_x.xrpt". A path the caller already joined may be passed as `dir`
// alone; other extensions are kept.
QString templatePath(const QString& dir, const QString& name = {});

// The template of a handover protocol ("\rep_exp_bew_kw_ges.qr2" …).
QString protocolTemplateName(HandoverProtocol protocol);

// The file name (without extension) that the preview proposes for what a template run over
// the shared tables as they stand: the document, whom it is for (the candidate the
// candidates are filtered to, the area, else the election type) and the day, as in
// "Formblatt_052-559_Wahlbereich_1_Nord_13.12.2026".
QString proposedReportName(DmLt& dm, const QString& templatePath, const QDate& day = QDate::currentDate());
// The name of a blank form filled by the program for the current candidate (or, without one,
// the election type): "Formblatt_052-562_Cordes_Anna_13.12.2026".
QString filledFormName(DmLt& dm, const QString& formCode, const QDate& day = QDate::currentDate());

} // namespace tv
