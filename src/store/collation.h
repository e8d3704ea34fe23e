#pragma once

#include <QString>

struct sqlite3;

namespace tv {

// German dictionary order (DIN 5007-1) without regard to case: Ä sorts and matches as A,
// Ö as O, Ü as U, ß as ss; other Latin-1 accents fold to their base letter.
int germanCompare(const char* a, int lenA, const char* b, int lenB);
int germanCompare(const QString& a, const QString& b);
bool germanStartsWith(const QString& text, const QString& prefix);
bool germanStartsWith(const char* text, int lenText, const char* prefix, int lenPrefix);

// Registers the collation GERMAN_CI and the functions tv_prefix(text, prefix) and tv_int(text)
// on a handle.
void registerGermanCollation(sqlite3* db);

inline constexpr const char* kGermanCollation = "GERMAN_CI";

} // namespace tv
