/*
 * Changes to election types and electoral areas that must reach several tables together. Each
 * write runs inside dm.tvw_work.retrying, with a Store::Transaction committed at the end of the
 * lambda, and then refreshes the open tables it touched. Candidates (t_bew) and trusted persons
 * (t_vtp) are matched to an area by the election type number and the area number, so they follow a
 * renumbering and are deleted with their area.
 */
#include "elections/election_data.h"

#include "core/dm_lt.h"
#include "store/table.h"

namespace tv {

namespace {

// Deletes the rows of table whose fields equal the values; set-based, one statement.
void deleteWhere(Table* table, const QStringList& fields, const QStringList& values) {
    // The conditions are joined with && in field order, and values is read at the same indexes as
    // fields, so it must hold at least as many entries.
    Filter where;
    for (int i = 0; i < fields.size(); ++i)
        where = where && Filter::eq(fields[i], values[i]);
    table->deleteWhere(where);
}

// Closed tables are skipped.
void refreshAll(std::initializer_list<Table*> tables) {
    for (Table* t : tables)
        if (t->isOpen())
            t->refresh(); // keeps an open entry
}

} // namespace

// With an entry open, the count uses its own filter and the table's filter stays as it is.
// Otherwise the table is left filtered, so callers can go on reading the counted rows.
int filterAndCount(Table* table, const Filter& filter) {
    if (table->isEditing())
        return table->count(filter);
    table->setFilter(filter);
    return table->recordCount();
}

// The election type row goes by its "nr". Its areas, trusted persons, t_vers rows and candidates
// go by their election type field, all in one transaction.
void deleteElectionType(DmLt& dm, const QString& electionTypeNr) {
    const QStringList nr{electionTypeNr};
    dm.tvw_work.retrying([&] {
        Store::Transaction tx(dm.tvw_work);
        deleteWhere(dm.t_wahlart, {QStringLiteral("nr")}, nr);
        deleteWhere(dm.t_wahlbereich, {QStringLiteral("wahlart_nr")}, nr);
        deleteWhere(dm.t_vtp, {QStringLiteral("wa_nr")}, nr);
        deleteWhere(dm.t_vers, {QStringLiteral("wa_nr")}, nr);
        deleteWhere(dm.t_bew, {QStringLiteral("wa_nr")}, nr);
        tx.commit();
    });
    refreshAll({dm.t_wahlart, dm.t_wahlbereich, dm.t_vtp, dm.t_vers, dm.t_bew});
}

bool areaNumberTaken(DmLt& dm, const QString& electionTypeNr, const QString& areaNumber) {
    return dm.t_wahlbereich->count(Filter::eq(QStringLiteral("wahlart_nr"), electionTypeNr) &&
                                   Filter::eq(QStringLiteral("wahlber_nr"), areaNumber)) > 0;
}

void saveArea(DmLt& dm, const AreaSave& area) {
    Table* areas = dm.t_wahlbereich;
    // Example: number "12" and newNumber "15": candidates and trusted persons with wk_nr 12 move
    // to 15, and auswahl becomes "15 - " plus the designation.
    const bool renumber = !area.newNumber.isEmpty();
    const QString number = renumber ? area.newNumber : area.number;
    dm.tvw_work.retrying([&] {
        Store::Transaction tx(dm.tvw_work);
        // The dependents still carry the old number here.
        const Filter ofArea = Filter::eq(QStringLiteral("wa_nr"), area.electionTypeNr) &&
                              Filter::eq(QStringLiteral("wk_nr"), area.number);
        if (renumber) {
            for (Table* t : {dm.t_bew, dm.t_vtp})
                t->updateWhere(ofArea, {{QStringLiteral("wk_nr"), area.newNumber}});
        } else {
            dm.t_bew->updateWhere(ofArea, {{QStringLiteral("wk_bez"), area.designation}});
            // A renumbering leaves the owner as it was.
            areas->setText(QStringLiteral("mandant_nr"), area.organisation);
        }
        areas->setText(QStringLiteral("wahlber_nr"), number);
        areas->setText(QStringLiteral("wahlber_bez"), area.designation);
        areas->setText(QStringLiteral("wahlgeb_bez"), area.territory);
        areas->setText(QStringLiteral("wahlart_nr"), area.electionTypeNr);
        areas->setText(QStringLiteral("auswahl"), number + QStringLiteral(" - ") + area.designation);
        areas->post();
        tx.commit();
    });
    refreshAll({dm.t_bew, dm.t_vtp});
}

void deleteCurrentArea(DmLt& dm) {
    Table* areas = dm.t_wahlbereich;
    const qint64 key = areas->key();
    // A negative key means there is no current area, so nothing is deleted.
    if (key < 0)
        return;
    const QStringList pair{areas->text(QStringLiteral("wahlart_nr")),
                           areas->text(QStringLiteral("wahlber_nr"))};
    const QStringList fields{QStringLiteral("wa_nr"), QStringLiteral("wk_nr")};
    dm.tvw_work.retrying([&] {
        Store::Transaction tx(dm.tvw_work);
        deleteWhere(dm.t_bew, fields, pair);
        deleteWhere(dm.t_vtp, fields, pair);
        // The area is deleted by its key, after its dependents.
        areas->deleteWhere(Filter::key(key));
        tx.commit();
    });
    refreshAll({areas, dm.t_bew, dm.t_vtp});
}

} // namespace tv
