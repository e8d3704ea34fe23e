#pragma once

namespace tv {

class DmLt;

// Deletes the current organisation of mandant.db with all its election data: every
// election type whose md_nr is the organisation's, with the areas, trusted persons,
// assembly records and candidates of those types. Types without an organisation stay.
// Everything goes in one transaction per store, committed together, so a failure leaves
// the data as they were. The four dependent tables are left unfiltered afterwards when
// the organisation had election types.
void deleteOrganisation(DmLt& dm);

} // namespace tv
