#pragma once

#include "files/error.h"

namespace tv {

// The error of the spreadsheet layer: a file that cannot be read (missing, not a spreadsheet,
// truncated, corrupt) or written. It is a StoreError, the one error type of store and file
// operations, so the guard of every user action shows it; the message is German, names the
// file and is meant to be shown as it is.
class SheetError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace tv
