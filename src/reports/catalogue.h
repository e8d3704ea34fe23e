#pragma once
// Where the templates of the catalogue lie. The catalogue names a template by
// a directory value followed by "\rep_….qr2"; the program's templates are
// ".xrpt" files with the same stem.

#include <QString>

namespace tv {

// The native path of a catalogue template: "dir" + "\rep_x.qr2" gives
// "dir/rep_x.xrpt". A path the caller already joined may be passed as `dir`
// alone; other extensions are kept.
QString templatePath(const QString& dir, const QString& name = {});

// The handover protocol template for the export's token in ctx_mode
// ("\rep_exp_bew_kw_ges.qr2" …), or empty for any other token.
QString protocolTemplateName(const QString& mode);

} // namespace tv
