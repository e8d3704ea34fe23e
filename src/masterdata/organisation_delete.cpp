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
    // The election types' keys as the text the dependent tables refer to them by.
    const QString types = QStringLiteral("SELECT CAST(%1 AS TEXT) FROM \"%2\" WHERE %3 = ?")
                              .arg(wahlart->column(QStringLiteral("nr")), wahlart->sqlName(),
                                   wahlart->column(QStringLiteral("md_nr")));
    auto deleteDependent = [&](Table* t, const char* field) {
        dm.tvw_work.exec(QStringLiteral("DELETE FROM \"%1\" WHERE %2 IN (%3)")
                             .arg(t->sqlName(), t->column(QLatin1String(field)), types),
                         {mdNr});
    };

    Store::Transaction master(dm.tvw_stamm);
    Store::Transaction work(dm.tvw_work);
    deleteDependent(dm.t_wahlbereich, "wahlart_nr");
    deleteDependent(dm.t_vtp, "wa_nr");
    deleteDependent(dm.t_vers, "wa_nr");
    deleteDependent(dm.t_bew, "wa_nr");
    const int deletedTypes =
        dm.tvw_work.exec(QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?")
                             .arg(wahlart->sqlName(), wahlart->column(QStringLiteral("md_nr"))),
                         {mdNr});
    dm.tvw_stamm.exec(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(mandant->sqlName()), {key});
    work.commit();
    master.commit();

    // The filters are switched off for each deleted election type, so they stay as they were
    // when the organisation had none.
    if (deletedTypes > 0)
        for (Table* t : {dm.t_wahlbereich, dm.t_vtp, dm.t_vers, dm.t_bew})
            t->setFiltered(false);
    wahlart->refresh();
    mandant->refresh();
}

} // namespace tv
