/*
 * Builds select and field lists from the schema: tableFields keeps a table's text fields in schema
 * order, and selectList names each field of the joined tables once, taking it from the first table
 * that has it.
 */
#include "exchange/selection.h"

#include "store/schema.h"
#include "store/sql.h"

#include <QSet>

namespace tv {

QStringList tableFields(const QString& fileName) {
    QStringList fields;
    for (const FieldDef& f : schema::byFileName(fileName).fields)
        if (f.kind == FieldKind::Text)
            fields << f.name;
    return fields;
}

QString selectList(const QList<JoinedTable>& tables) {
    QStringList items;
    QSet<QString> taken;
    for (const JoinedTable& t : tables) {
        for (const FieldDef& f : schema::byFileName(t.fileName).fields) {
            // Names are compared lower-cased, so WA_NR and wa_nr count as one name; picture fields
            // are never selected.
            const QString key = f.name.toLower();
            if (f.kind == FieldKind::Picture || taken.contains(key))
                continue;
            taken.insert(key);
            items << t.alias + QLatin1Char('.') + quoteIdent(f.name);
        }
    }
    return items.join(QStringLiteral(", "));
}

} // namespace tv
