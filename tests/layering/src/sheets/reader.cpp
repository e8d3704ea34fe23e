// A spreadsheet reader that reaches into the store: the layering check must refuse it.
#include "store/store.h"
