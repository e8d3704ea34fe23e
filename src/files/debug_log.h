// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The debug log in the user's cache directory: what libraries and the database server say in
// their own words (English, technical) goes there instead of to the user or the terminal, for
// whoever looks into a failure later.

#include <QString>

namespace tv {

QString debugLogPath();

// Appends one line "<time> <source>: <message>"; a log that cannot be written is skipped.
void writeDebugLog(const QString& source, const QString& message);

} // namespace tv
