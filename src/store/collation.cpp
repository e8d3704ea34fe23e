/*
 * Folds UTF-8 text to lower case, with Latin-1 accents stripped and ß expanded to ss, then
 * compares or prefix-matches the folded code points one by one, so that SQLite sorts and searches
 * in German dictionary order. FoldedStream decodes one code point per call; where a fold yields
 * two letters, it holds the second in m_pending and returns it on the next call. germanCompare and
 * germanStartsWith pull from two streams in step. The SQLite callbacks pass the database's raw
 * UTF-8 straight into them, and registerGermanCollation installs those callbacks on a connection.
 */
#include "store/collation.h"

#include <QChar>
#include <sqlite3.h>

namespace tv {
namespace {

// A folded character: one letter, or two (ß as ss).
struct Fold {
    char32_t first;
    // second is 0 when the fold is a single letter; FoldedStream treats a non-zero second as
    // output still pending.
    char32_t second;
};

// Folds of U+00C0..U+00FF by their offset; nullptr keeps the character (× and ÷).
// clang-format off
constexpr const char* kLatin1Folds[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
};
// clang-format on

Fold foldLatin1(char32_t c) {
    // Callers pass only U+00C0..U+00FF, so the offset indexes the 64-entry table: ß (U+00DF) is
    // entry 31, "ss".
    const char* fold = kLatin1Folds[c - 0xC0];
    if (!fold)
        return {c, 0};
    return {char32_t(fold[0]), char32_t(fold[1])};
}

// Walks a UTF-8 string and yields folded code points one at a time.
class FoldedStream {
public:
    FoldedStream(const char* s, int len) : m_p(reinterpret_cast<const unsigned char*>(s)), m_end(m_p + len) {}

    // Returns 0 at the end.
    char32_t next() {
        if (m_pending) {
            char32_t c = m_pending;
            m_pending = 0;
            return c;
        }
        if (m_p >= m_end)
            return 0;
        char32_t c = decode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            return c;
        }
        if (c >= 0xC0 && c <= 0xFF) {
            Fold f = foldLatin1(c);
            // A single-letter fold leaves second at 0, so nothing stays pending; for ß the second
            // s comes on the next call.
            m_pending = f.second;
            return f.first;
        }
        if (c == 0x1E9E) { // capital sharp s
            m_pending = 's';
            return 's';
        }
        return QChar::toLower(c);
    }

private:
    char32_t decode() {
        unsigned char b = *m_p++;
        if (b < 0x80)
            return b;
        // The lead byte's high bits give the number of continuation bytes, and the mask keeps only
        // its payload bits; decoding stops early at the end of the buffer.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = b & (0x3F >> extra);
        for (int i = 0; i < extra && m_p < m_end; ++i)
            c = (c << 6) | (*m_p++ & 0x3F);
        return c;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    char32_t m_pending = 0;
};

int collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return germanCompare(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

void prefixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int lenText = sqlite3_value_bytes(argv[0]);
    auto prefix = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    int lenPrefix = sqlite3_value_bytes(argv[1]);
    if (!text || !prefix) {
        // SQL NULL arrives here as a null pointer. The result is 1 only when the prefix is a
        // non-NULL empty text, and 0 otherwise.
        sqlite3_result_int(ctx, prefix && lenPrefix == 0);
        return;
    }
    sqlite3_result_int(ctx, germanStartsWith(text, lenText, prefix, lenPrefix));
}

// A text's leading number as CAST(text AS INTEGER) reads it; the PostgreSQL store has a
// function of the same name, so that one ORDER BY serves both.
void intFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
}

} // namespace

int germanCompare(const char* a, int lenA, const char* b, int lenB) {
    FoldedStream sa(a, lenA), sb(b, lenB);
    for (;;) {
        char32_t ca = sa.next();
        char32_t cb = sb.next();
        // Folded, "Straße" and "STRASSE" both give s,t,r,a,s,s,e, so they compare equal.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both streams ended together. If only one ends, its 0 is below any code point, so the
        // shorter string sorts first.
        if (ca == 0)
            return 0;
    }
}

int germanCompare(const QString& a, const QString& b) {
    QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return germanCompare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

bool germanStartsWith(const char* text, int lenText, const char* prefix, int lenPrefix) {
    FoldedStream st(text, lenText), sp(prefix, lenPrefix);
    for (;;) {
        char32_t cp = sp.next();
        if (cp == 0)
            return true;
        // A two-letter fold can be split across the prefix's end: "Stras" is a prefix of "Straße",
        // because ß yields s and then s.
        if (st.next() != cp)
            return false;
    }
}

bool germanStartsWith(const QString& text, const QString& prefix) {
    QByteArray ut = text.toUtf8(), up = prefix.toUtf8();
    return germanStartsWith(ut.constData(), int(ut.size()), up.constData(), int(up.size()));
}

void registerGermanCollation(sqlite3* db) {
    sqlite3_create_collation(db, kGermanCollation, SQLITE_UTF8, nullptr, collate);
    sqlite3_create_function(db, "tv_prefix", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, prefixFunction,
                            nullptr, nullptr);
    sqlite3_create_function(db, "tv_int", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, intFunction,
                            nullptr, nullptr);
}

} // namespace tv
