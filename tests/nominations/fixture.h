#pragma once

// A started data module with one organisation; election types, areas and nomination rows
// are written straight into the tables (see the elections fixture).
#include "../elections/fixture.h"

namespace tv::test {

class NominationsTest : public ElectionsTest {};

} // namespace tv::test
