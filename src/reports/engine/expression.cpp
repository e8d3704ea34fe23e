/*
 * Turns the bracketed placeholders of report texts into Placeholder values and expands texts
 * through an EvalContext. parsePlaceholder classifies one inner text as a field, a system value, a
 * count or sum, or a conditional value, and leaves anything else Unknown. scan walks a text,
 * splitting it into literal runs and placeholder bodies and handling "[[" and an unclosed "[".
 * placeholdersOf and expandText both go through scan: the first only collects the parsed
 * placeholders, the second asks the context for each value and drops one blank after an empty
 * value.
 */
#include "reports/engine/expression.h"

namespace tv::report {

// Splits at the first dot only, so "t_bew.a.b" gives dataset "t_bew" and field "a.b". Without a
// dot the whole trimmed text is the field and the dataset stays empty.
FieldRef FieldRef::parse(const QString& text) {
    const QString t = text.trimmed();
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return FieldRef{QString(), t};
    return FieldRef{t.left(dot).trimmed(), t.mid(dot + 1).trimmed()};
}

Placeholder parsePlaceholder(const QString& innerText) {
    Placeholder p;
    p.source = innerText;
    const QString inner = innerText.trimmed();
    // Anything not starting with "@" is a field reference. An empty or all-blank inner text stays
    // Unknown, so expandText prints "[]" back unchanged.
    if (!inner.startsWith(QLatin1Char('@'))) {
        if (!inner.isEmpty()) {
            p.kind = Placeholder::Field;
            p.ref = FieldRef::parse(inner);
        }
        return p;
    }
    const QString body = inner.mid(1).trimmed();
    // head is the lower-cased text before the first "(", e.g. "Wenn(x; "a"; "b")" gives "wenn".
    // The whole body, head included, then goes to Condition::parse.
    const QString head = body.section(QLatin1Char('('), 0, 0).trimmed().toLower();
    if ((head == QLatin1String("wenn") || head == QLatin1String("if")) && body.contains(QLatin1Char('('))) {
        p.conditionText = body;
        p.condition = Condition::parse(body, &p.error);
        // A condition that cannot be parsed leaves the kind Unknown and sets error; the renderer
        // re-parses it to report the fault.
        p.kind = p.error.isEmpty() ? Placeholder::Conditional : Placeholder::Unknown;
        return p;
    }
    const int open = body.indexOf(QLatin1Char('('));
    // open > 0 requires a name before the parenthesis. The argument is everything between the
    // first "(" and the final ")", so "Summe(t_bew.x)" gives fn "summe" and arg "t_bew.x".
    if (open > 0 && body.endsWith(QLatin1Char(')'))) {
        const QString fn = body.left(open).trimmed().toLower();
        QString arg = body.mid(open + 1, body.size() - open - 2).trimmed();
        if (fn == QLatin1String("count") || fn == QLatin1String("anzahl")) {
            // Only count takes a row condition, after the first ";". "Anzahl(t_bew; t_bew.s <>
            // "000")" gives arg "t_bew" and conditionText "t_bew.s <> "000"". On a parse error the
            // placeholder returns still Unknown.
            const qsizetype semicolon = arg.indexOf(QLatin1Char(';'));
            if (semicolon >= 0) {
                p.conditionText = arg.mid(semicolon + 1).trimmed();
                p.condition = Condition::parse(p.conditionText, &p.error);
                arg = arg.left(semicolon).trimmed();
                if (!p.error.isEmpty())
                    return p;
            }
            p.kind = Placeholder::Aggregation;
            p.aggregate = Aggregate::Count;
            const FieldRef r = FieldRef::parse(arg);
            // count(t_bew) names a dataset; count(t_bew.nr) its field
            p.ref = arg.contains(QLatin1Char('.')) ? r : FieldRef{arg, QString()};
        } else if (fn == QLatin1String("sum") || fn == QLatin1String("summe")) {
            p.kind = Placeholder::Aggregation;
            p.aggregate = Aggregate::Sum;
            p.ref = FieldRef::parse(arg);
        }
        // Any other function name, or a body without a closing ")", comes back Unknown with its
        // source text kept.
        return p;
    }
    // Names are matched case-insensitively against the table: "@Seiten" becomes "seiten" and then
    // PageCount. A name that is not in the table stays Unknown.
    const QString key = body.toLower();
    static const struct {
        const char* name;
        SystemValue value;
    } names[] = {
        {"date", SystemValue::Date},
        {"datum", SystemValue::Date},
        {"time", SystemValue::Time},
        {"uhrzeit", SystemValue::Time},
        {"zeit", SystemValue::Time},
        {"page", SystemValue::PageNumber},
        {"seite", SystemValue::PageNumber},
        {"pages", SystemValue::PageCount},
        {"pagecount", SystemValue::PageCount},
        {"seiten", SystemValue::PageCount},
        {"seitenzahl", SystemValue::PageCount},
    };
    for (const auto& n : names)
        if (key == QLatin1String(n.name)) {
            p.kind = Placeholder::System;
            p.system = n.value;
        }
    return p;
}

namespace {

// Calls f(placeholder inner text) for each placeholder and g(literal) for the rest.
template <typename OnPlaceholder, typename OnLiteral>
void scan(const QString& text, OnPlaceholder f, OnLiteral g) {
    // Trace of "a[[b[x]c": g("a"), then g("[") for the doubled bracket, then g("b"), f("x"),
    // g("c"). When a "[" sits right at i, g is called with an empty literal.
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            g(QStringView(text).mid(i));
            return;
        }
        g(QStringView(text).mid(i, open - i));
        // Only a doubled opening bracket is an escape; "]]" has no special meaning.
        if (open + 1 < n && text.at(open + 1) == QLatin1Char('[')) {
            g(QStringView(u"["));
            i = open + 2;
            continue;
        }
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        // An opening bracket with no closing one makes the rest of the text, bracket included, a
        // literal.
        if (close < 0) {
            g(QStringView(text).mid(open));
            return;
        }
        // A "[" inside a placeholder is not special: the inner text runs to the first "]".
        f(text.mid(open + 1, close - open - 1));
        i = close + 1;
    }
}

} // namespace

QList<Placeholder> placeholdersOf(const QString& text) {
    QList<Placeholder> list;
    scan(
        text, [&](const QString& inner) { list.append(parsePlaceholder(inner)); }, [](QStringView) {});
    return list;
}

QString expandText(const QString& text, EvalContext& ctx) {
    // A text without "[" holds no placeholder and is returned as it is, with no copy made.
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    out.reserve(text.size());
    // an empty value takes one of the blanks around it along: "[titel] [name]"
    // without a title gives "Anna", not " Anna"
    bool emptyValue = false;
    scan(
        text,
        [&](const QString& inner) {
            const Placeholder p = parsePlaceholder(inner);
            // An Unknown placeholder is put back with its brackets so the reader sees what was
            // written.
            const QString value = p.kind == Placeholder::Unknown ? QLatin1Char('[') + inner + QLatin1Char(']')
                                                                 : ctx.evaluate(p);
            out += value;
            emptyValue = value.isEmpty();
        },
        [&](QStringView literal) {
            // "Herr[titel] Meier" with an empty titel keeps its blank, because out ends in "r".
            // "[titel] [name]" drops it, because out is still empty. Only one blank is dropped.
            if (emptyValue && literal.startsWith(QLatin1Char(' ')) &&
                (out.isEmpty() || out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('\n'))))
                literal = literal.mid(1);
            // The flag is cleared by every literal, including the empty one that scan passes
            // between two adjacent placeholders, so only the literal right after an empty value is
            // trimmed.
            emptyValue = false;
            out += literal;
        });
    return out;
}

} // namespace tv::report
