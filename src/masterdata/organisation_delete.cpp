#include "masterdata/organisation_delete.h"

#include "core/dm_lt.h"

namespace tv {

void deleteOrganisation(DmLt& dm) {
    Table* mandant = dm.t_mandant;
    const qint64 key = mandant->key();
    const QString mdNr = mandant->text(QStringLiteral("md_nr"));
    if (key < 0 || mdNr.isEmpty()) // an empty md_nr would match the types of no organisation
        return;

    Table* wahlart = dm.t_wahlart;
    const Filter ofOrganisation = Filter::eq(QStringLiteral("md_nr"), mdNr);
    auto deleteDependent = [&](Table* t, const char* field) {
        t->deleteWhere(Filter::in(QLatin1String(field), *wahlart, QStringLiteral("nr"), ofOrganisation));
    };

    int deletedTypes = 0;
    dm.tvw_stamm.retrying([&] {
        Store::Transaction master(dm.tvw_stamm);
        Store::Transaction work(dm.tvw_work);
        deleteDependent(dm.t_wahlbereich, "wahlart_nr");
        deleteDependent(dm.t_vtp, "wa_nr");
        deleteDependent(dm.t_vers, "wa_nr");
        deleteDependent(dm.t_bew, "wa_nr");
        deletedTypes = wahlart->deleteWhere(ofOrganisation);
        mandant->deleteWhere(Filter::key(key));
        work.commit();
        master.commit();
    });

    // The filters are switched off for each deleted election type, so they stay as they were
    // when the organisation had none.
    if (deletedTypes > 0)
        for (Table* t : {dm.t_wahlbereich, dm.t_vtp, dm.t_vers, dm.t_bew})
            t->setFiltered(false);
    wahlart->refresh();
    mandant->refresh();
}

} // namespace tv
