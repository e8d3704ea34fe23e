// An include against the layers: core must not use the windows of ui.
#include "ui/guarded.h"
