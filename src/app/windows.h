#pragma once

#include "core/services.h"

namespace tv {

class WindowRegistry;

// Registers every window of the program with its id, so the menu, the assistant and the
// windows themselves open each other by id.
void registerWindows(WindowRegistry& registry, Services services);

} // namespace tv
