#pragma once
// Placeholders in texts: "[t_bew.bew_vorname]" (a field), "[bew_vorname]"
// (a field of the band's dataset), "[@Datum]", "[@Uhrzeit]", "[@Seite]",
// "[@Seiten]" (system values), "[@Anzahl(t_bew)]", "[@Summe(t_bew.feld)]"
// (aggregates; English names date, time, page, pages, count, sum work too).
// "[@Anzahl(t_bew; t_bew.bew_staat_schl <> "000")]" counts the rows for which the
// condition after the ";" holds (see condition.h).
// "[@Wenn(t_bew.bew_geschl = "w"; "Sehr geehrte Frau"; "Sehr geehrter Herr")]"
// (a conditional value, see condition.h). "[[" is a literal "[".

#include "reports/engine/condition.h"
#include "reports/engine/report_model.h"

#include <QList>
#include <QString>

namespace tv::report {

struct FieldRef {
    QString dataset; // empty: the band's dataset
    QString field;
    static FieldRef parse(const QString& text); // "t_bew.bew_nachname" or "bew_nachname"
    bool operator==(const FieldRef&) const = default;
};

struct Placeholder {
    enum Kind { Field, System, Aggregation, Conditional, Unknown };
    Kind kind = Unknown;
    FieldRef ref; // field; aggregate argument (count: dataset only)
    SystemValue system = SystemValue::Date;
    Aggregate aggregate = Aggregate::None;
    Condition condition;   // conditional value; the rows a count counts
    QString conditionText; // its text, to name it in a fault
    QString error;         // why the condition cannot be read
    QString source;        // the text between the brackets
};

// Parses one placeholder's inner text ("t_bew.x", "@Seite", "@Summe(t_bew.x)").
Placeholder parsePlaceholder(const QString& inner);
// The placeholders of a text, in order.
QList<Placeholder> placeholdersOf(const QString& text);

class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QString evaluate(const Placeholder& p) = 0;
};

// Replaces every placeholder by its value.
QString expandText(const QString& text, EvalContext& ctx);

// Markers for page values that are only known after the layout. They are lone low
// surrogates, which no text read from a store, a template or a spreadsheet can hold (those
// are decoded from UTF-8 or XML); the renderer still removes them from data values.
inline const QString& pageNumberToken() {
    static const QString t(QChar(0xDC00));
    return t;
}
inline const QString& pageCountToken() {
    static const QString t(QChar(0xDC01));
    return t;
}

} // namespace tv::report
