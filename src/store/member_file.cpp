/*
 * Puts the member table into its import form with one UPDATE run through the given store.
 */
#include "store/member_file.h"

#include "store/store.h"

namespace tv {

void normaliseMembers(Store& store, const QString& male, const QString& female) {
    // Numbered placeholders let the two bound letters serve both the CASE and the WHERE test, so a
    // row whose gender equals male becomes 'm' and is picked for rewriting.
    store.exec(QStringLiteral(
                   "UPDATE mitglieder SET MTGL_AUSWAHL = MTGL_NACHNAME || ', ' || MTGL_VORNAME,"
                   " MTGL_PARTEI_MITGL = 'J',"
                   " MTGL_GESCHL = CASE MTGL_GESCHL WHEN ?1 THEN 'm' WHEN ?2 THEN 'w' ELSE MTGL_GESCHL END"
                   " WHERE MTGL_AUSWAHL <> MTGL_NACHNAME || ', ' || MTGL_VORNAME"
                   " OR MTGL_PARTEI_MITGL <> 'J' OR MTGL_GESCHL IN (?1, ?2)"),
               {male, female});
}

} // namespace tv
