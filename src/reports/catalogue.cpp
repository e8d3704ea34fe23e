#include "reports/catalogue.h"

#include "core/paths.h"

namespace tv {

QString templatePath(const QString& dir, const QString& name) {
    QString path = joinPath(dir, name);
    static const QLatin1String legacy(".qr2");
    if (path.endsWith(legacy, Qt::CaseInsensitive)) {
        path.chop(legacy.size());
        path += QStringLiteral(".xrpt");
    }
    return path;
}

QString protocolTemplateName(const QString& mode) {
    static const struct {
        const char* mode;
        const char* name;
    } protocols[] = {
        {"rep_protokoll_bew_ges", "\\rep_exp_bew_kw_ges.qr2"},
        {"rep_protokoll_bew_wk", "\\rep_exp_bew_kw_wk.qr2"},
        {"rep_protokoll_bew_kw_tv", "\\rep_exp_bew_kw_tv.qr2"},
        {"rep_protokoll_bew_dw_tv", "\\rep_exp_bew_dw_tv.qr2"},
        // the KORVINA handover of direct elections prints the same protocol
        {"rep_protokoll_bew_korvina", "\\rep_exp_bew_dw_tv.qr2"},
    };
    for (const auto& p : protocols)
        if (mode == QLatin1String(p.mode))
            return QLatin1String(p.name);
    return {};
}

} // namespace tv
