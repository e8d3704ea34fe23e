#pragma once
// Conditions and conditional values over fields, as forms and letters use them:
//
//   t_bew.bew_partei_mitgl = "J"                       a band or element prints only then
//   nicht Leer(t_vtp.vt2_nachname) und wk_nr <> "0"
//   Enthält(t_vers.vers_art; "Delegierte")
//   Wenn(t_bew.bew_geschl = "w"; "Sehr geehrte Frau"; "Sehr geehrter Herr")
//
// Values are texts: a field ("t_bew.bew_ort", or "bew_ort" of the band's
// dataset), a quoted text ("…" or '…'), a number, or a function: Wenn(c; a; b)
// (b may be left out), Leer(x), Enthält(text; part). Comparisons = <> < <= > >=
// compare numbers as numbers and texts without regard to case; "und", "oder",
// "nicht" (or and, or, not) join them. A value alone holds when it is not empty.
// Arguments are separated by ";" (or ",").

#include <QString>

#include <functional>
#include <memory>

namespace tv::report {

struct FieldRef;

class Condition {
public:
    using FieldLookup = std::function<QString(const FieldRef&)>;

    Condition() = default;
    // Parses a condition; an empty text gives the empty condition, which always
    // holds. On a fault the result is empty and *error holds a German reason.
    static Condition parse(const QString& text, QString* error);

    bool isEmpty() const { return !m_root; }
    // The value as text ("1" for a condition that holds, "" for one that does not).
    QString value(const FieldLookup& field) const;
    // Whether the condition holds; the empty condition always does.
    bool holds(const FieldLookup& field) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace tv::report
