#include "elections/election_data.h"

#include "core/dm_lt.h"
#include "store/store.h"
#include "store/table.h"

namespace tv {

namespace {

QString sqlTable(Table* t) { return QLatin1Char('"') + t->sqlName() + QLatin1Char('"'); }

int countRows(Table* table, const Filter& filter) {
    QVariantList binds;
    const QString where = filter.toSql([table](const QString& f) { return table->column(f); }, binds);
    Statement st = table->store()->prepare(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(sqlTable(table), where));
    st.bindAll(binds);
    st.step();
    return int(st.integer(0));
}

// Deletes the rows of table whose fields equal the values; set-based, one statement.
void deleteWhere(Table* table, const QStringList& fields, const QVariantList& values) {
    QStringList conditions;
    for (const QString& f : fields)
        conditions << table->column(f) + QStringLiteral(" = ?");
    table->store()->exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                             .arg(sqlTable(table), conditions.join(QLatin1String(" AND "))),
                         values);
}

void refreshAll(std::initializer_list<Table*> tables) {
    for (Table* t : tables)
        if (t->isOpen())
            t->refresh(); // keeps an open entry
}

} // namespace

int filterAndCount(Table* table, const Filter& filter) {
    if (table->isEditing())
        return countRows(table, filter);
    table->setFilter(filter);
    return table->recordCount();
}

void deleteElectionType(DmLt& dm, const QString& electionTypeNr) {
    const QVariantList nr{electionTypeNr};
    {
        Store::Transaction tx(dm.tvw_work);
        deleteWhere(dm.t_wahlart, {QStringLiteral("nr")}, nr);
        deleteWhere(dm.t_wahlbereich, {QStringLiteral("wahlart_nr")}, nr);
        deleteWhere(dm.t_vtp, {QStringLiteral("wa_nr")}, nr);
        deleteWhere(dm.t_vers, {QStringLiteral("wa_nr")}, nr);
        deleteWhere(dm.t_bew, {QStringLiteral("wa_nr")}, nr);
        tx.commit();
    }
    refreshAll({dm.t_wahlart, dm.t_wahlbereich, dm.t_vtp, dm.t_vers, dm.t_bew});
}

bool areaNumberTaken(DmLt& dm, const QString& electionTypeNr, const QString& areaNumber) {
    return countRows(dm.t_wahlbereich, Filter::eq(QStringLiteral("wahlart_nr"), electionTypeNr) &&
                                           Filter::eq(QStringLiteral("wahlber_nr"), areaNumber)) > 0;
}

void saveArea(DmLt& dm, const AreaSave& area) {
    Table* areas = dm.t_wahlbereich;
    const bool renumber = !area.newNumber.isEmpty();
    const QString number = renumber ? area.newNumber : area.number;
    {
        Store::Transaction tx(dm.tvw_work);
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?");
        if (renumber) {
            for (Table* t : {dm.t_bew, dm.t_vtp})
                dm.tvw_work.exec(
                    update.arg(sqlTable(t), t->column("wk_nr"), t->column("wa_nr"), t->column("wk_nr")),
                    {area.newNumber, area.electionTypeNr, area.number});
        } else {
            Table* t = dm.t_bew;
            dm.tvw_work.exec(
                update.arg(sqlTable(t), t->column("wk_bez"), t->column("wa_nr"), t->column("wk_nr")),
                {area.designation, area.electionTypeNr, area.number});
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
    }
    refreshAll({dm.t_bew, dm.t_vtp});
}

void deleteCurrentArea(DmLt& dm) {
    Table* areas = dm.t_wahlbereich;
    const qint64 key = areas->key();
    if (key < 0)
        return;
    const QVariantList pair{areas->text(QStringLiteral("wahlart_nr")),
                            areas->text(QStringLiteral("wahlber_nr"))};
    const QStringList fields{QStringLiteral("wa_nr"), QStringLiteral("wk_nr")};
    {
        Store::Transaction tx(dm.tvw_work);
        deleteWhere(dm.t_bew, fields, pair);
        deleteWhere(dm.t_vtp, fields, pair);
        dm.tvw_work.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlTable(areas)), {key});
        tx.commit();
    }
    refreshAll({areas, dm.t_bew, dm.t_vtp});
}

} // namespace tv
