/*
 * Parses a condition text into a tree of shared, immutable nodes and evaluates that tree against a
 * caller's field lookup. Every value is a text, and a non-empty text counts as true. Parser
 * descends by precedence: or, and, not, comparison, then a primary (text, number, field,
 * parentheses or function call). On the first fault it throws its internal Failure. run catches it
 * and returns null, and Condition::parse hands the reason on. Level objects count nesting while
 * parsing so a hostile template fails with a message instead of overflowing the stack.
 */
#include "reports/engine/condition.h"

#include "reports/engine/expression.h"

#include <QList>

namespace tv::report {

// "a oder b oder c" is one Or node with three arguments, not a chain of two, so a long
// condition makes a wide tree and never a deep one: the tree is only as deep as its nesting,
// which the parser bounds, and evaluating or freeing it recurses no deeper than that.
struct Condition::Node {
    // Text keeps its value in text; Field keeps a parsed field reference. Compare keeps its
    // operator in text and has two args; If has two or three args; Not and Empty have one;
    // Contains has two; And and Or have two or more.
    enum Kind { Text, Field, Not, And, Or, Compare, If, Empty, Contains };
    Kind kind = Text;
    QString text; // literal text; comparison operator
    FieldRef field;
    QList<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Condition::Node>;
using Node = Condition::Node;

// "1" and "" are the only truth values, so a result nests directly as a value inside Wenn or a
// comparison.
QString truth(bool b) { return b ? QStringLiteral("1") : QString(); }

// Nesting deeper than any form needs ("(", "Wenn(", "nicht") is refused: a template is a file
// users exchange, and a parser or evaluation that recursed without bound would end the
// program on its stack (1 MB for the main thread on Windows) instead of naming the fault.
constexpr int kMaxDepth = 100;

class Parser {
public:
    explicit Parser(const QString& text) : m_s(text) {}

    // The whole text as one expression, or null with `error` set.
    NodePtr run() {
        try {
            NodePtr n = orExpr();
            skipBlanks();
            // Text left over after a whole expression is a fault: "a b" fails with "unerwartetes
            // „b“".
            if (m_pos < m_s.size())
                fail(QStringLiteral("unerwartetes „%1“").arg(m_s.mid(m_pos)));
            return n;
        } catch (const Failure&) {
            return nullptr;
        }
    }

    QString error;

private:
    struct Failure {};

    [[noreturn]] void fail(const QString& why) {
        // Keeps the first reason given.
        if (error.isEmpty())
            error = why;
        // Throwing unwinds every active Level, whose destructors lower the depth on the way out.
        throw Failure();
    }

    void skipBlanks() {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }

    bool atIdentChar(qsizetype i) const {
        return i < m_s.size() && (m_s.at(i).isLetterOrNumber() || m_s.at(i) == QLatin1Char('_'));
    }

    // Consumes a keyword (whole word, any case) or a symbol.
    bool take(const QString& token) {
        skipBlanks();
        // Near the end of the text mid() is shorter than the token, so the comparison fails
        // without reading past the end.
        if (m_s.mid(m_pos, token.size()).compare(token, Qt::CaseInsensitive) != 0)
            return false;
        // A keyword must end at a word boundary, so "order" is not read as "or" followed by "der".
        // Symbols such as "||" skip this check.
        if (token.at(0).isLetter() && atIdentChar(m_pos + token.size()))
            return false;
        m_pos += token.size();
        return true;
    }
    bool takeAny(std::initializer_list<const char*> tokens) {
        for (const char* t : tokens)
            if (take(QString::fromUtf8(t)))
                return true;
        return false;
    }

    static NodePtr make(Node::Kind kind, QList<NodePtr> args, const QString& text = {}) {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->args = std::move(args);
        n->text = text;
        return n;
    }

    // One level of nesting for as long as it lives.
    class Level {
    public:
        explicit Level(Parser& p) : m_p(p) {
            if (++m_p.m_depth > kMaxDepth)
                m_p.fail(QStringLiteral("sie ist tiefer als %1 Ebenen verschachtelt").arg(kMaxDepth));
        }
        ~Level() { --m_p.m_depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        Parser& m_p;
    };

    NodePtr orExpr() {
        // Parentheses and function arguments both re-enter here, so each of them costs one level.
        const Level level(*this);
        QList<NodePtr> terms{andExpr()};
        while (takeAny({"oder", "or", "||"}))
            terms.append(andExpr());
        // A single term is returned as it is, so "a" alone makes no Or node.
        return terms.size() == 1 ? terms.first() : make(Node::Or, std::move(terms));
    }
    NodePtr andExpr() {
        QList<NodePtr> terms{notExpr()};
        while (takeAny({"und", "and", "&&"}))
            terms.append(notExpr());
        return terms.size() == 1 ? terms.first() : make(Node::And, std::move(terms));
    }
    NodePtr notExpr() {
        bool negated = false;
        if (takeAny({"nicht", "not"})) {
            negated = true;
        } else {
            skipBlanks();
            // A "!" followed by "=" is left alone, so it can be read as the operator "!=".
            if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('!') &&
                !(m_pos + 1 < m_s.size() && m_s.at(m_pos + 1) == QLatin1Char('='))) {
                ++m_pos;
                negated = true;
            }
        }
        if (!negated)
            return comparison();
        // Each nested negation costs one level, so a long "nicht nicht …" chain is refused like
        // deep parentheses.
        const Level level(*this);
        return make(Node::Not, {notExpr()});
    }
    NodePtr comparison() {
        // Only one operator is read, so comparisons do not chain: in "a = b = c" the second "= c"
        // is left over and run reports it.
        NodePtr left = primary();
        // longest operators first
        for (const char* op : {"<>", "!=", "<=", ">=", "==", "=", "<", ">"}) {
            if (take(QString::fromLatin1(op))) {
                QString norm = QString::fromLatin1(op);
                // Each spelling is normalised to one of six operators, so evaluate checks only
                // those.
                if (norm == QLatin1String("!="))
                    norm = QStringLiteral("<>");
                if (norm == QLatin1String("=="))
                    norm = QStringLiteral("=");
                return make(Node::Compare, {left, primary()}, norm);
            }
        }
        return left;
    }

    QList<NodePtr> arguments(const QString& function, int min, int max) {
        if (!take(QStringLiteral("(")))
            fail(QStringLiteral("nach „%1“ fehlt „(“").arg(function));
        QList<NodePtr> args;
        if (!take(QStringLiteral(")"))) {
            for (;;) {
                args.append(orExpr());
                if (take(QStringLiteral(")")))
                    break;
                if (!take(QStringLiteral(";")) && !take(QStringLiteral(",")))
                    fail(QStringLiteral("in „%1(…)“ fehlt „;“ oder „)“").arg(function));
            }
        }
        // Counts are checked after all arguments are parsed: "Wenn(a)" fails with "„Wenn“ braucht
        // 2 bis 3 Angaben".
        if (args.size() < min || args.size() > max)
            fail(min == max
                     ? QStringLiteral("„%1“ braucht %2 Angaben").arg(function).arg(min)
                     : QStringLiteral("„%1“ braucht %2 bis %3 Angaben").arg(function).arg(min).arg(max));
        return args;
    }

    NodePtr primary() {
        skipBlanks();
        if (m_pos >= m_s.size())
            fail(QStringLiteral("der Ausdruck endet zu früh"));
        const QChar c = m_s.at(m_pos);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quoted text ends at the next quote of the same kind, with no escape, so '"' can
            // appear inside '…' and the reverse.
            const qsizetype end = m_s.indexOf(c, m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("ein Text in Anführungszeichen ist nicht geschlossen"));
            auto n = make(Node::Text, {}, m_s.mid(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            NodePtr n = orExpr();
            if (!take(QStringLiteral(")")))
                fail(QStringLiteral("„)“ fehlt"));
            return n;
        }
        // A number is a digit or "-" followed by digits and dots. It stays a text, so "-" alone or
        // "1.2.3" parse too, and only compareValues reads them as numbers.
        if (c.isDigit() || c == QLatin1Char('-')) {
            qsizetype end = m_pos + 1;
            while (end < m_s.size() && (m_s.at(end).isDigit() || m_s.at(end) == QLatin1Char('.')))
                ++end;
            auto n = make(Node::Text, {}, m_s.mid(m_pos, end - m_pos));
            m_pos = end;
            return n;
        }
        if (!atIdentChar(m_pos))
            fail(QStringLiteral("unerwartetes Zeichen „%1“").arg(c));
        qsizetype end = m_pos;
        // A dot belongs to the word only between identifier characters, so "t_bew.bew_ort" is one
        // field reference.
        while (atIdentChar(end) ||
               (end < m_s.size() && m_s.at(end) == QLatin1Char('.') && atIdentChar(end + 1)))
            ++end;
        const QString word = m_s.mid(m_pos, end - m_pos);
        m_pos = end;
        skipBlanks();
        const bool call = m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('(');
        if (!call) {
            static const QStringList reserved = {QStringLiteral("und"),   QStringLiteral("oder"),
                                                 QStringLiteral("nicht"), QStringLiteral("and"),
                                                 QStringLiteral("or"),    QStringLiteral("not")};
            // A keyword where a value is expected, as in "a und oder b", is reported as a missing
            // value.
            if (reserved.contains(word, Qt::CaseInsensitive))
                fail(QStringLiteral("vor „%1“ fehlt ein Wert").arg(word));
            auto n = std::make_shared<Node>();
            n->kind = Node::Field;
            n->field = FieldRef::parse(word);
            return n;
        }
        // Function names are matched without regard to case; German and English spellings both
        // work.
        const QString fn = word.toLower();
        if (fn == QLatin1String("wenn") || fn == QLatin1String("if"))
            return make(Node::If, arguments(word, 2, 3));
        if (fn == QLatin1String("leer") || fn == QLatin1String("empty"))
            return make(Node::Empty, arguments(word, 1, 1));
        if (fn == QStringLiteral("enthält") || fn == QLatin1String("enthaelt") ||
            fn == QLatin1String("contains"))
            return make(Node::Contains, arguments(word, 2, 2));
        fail(QStringLiteral("die Funktion „%1“ ist unbekannt").arg(word));
    }

    QString m_s;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

int compareValues(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    // Both sides are trimmed and read as numbers. Only if both succeed is the comparison numeric,
    // so "10" > "9", whereas as texts "10" would come first. Otherwise the untrimmed texts compare
    // without regard to case.
    const double x = a.trimmed().toDouble(&okA);
    const double y = b.trimmed().toDouble(&okB);
    if (okA && okB)
        return x < y ? -1 : x > y ? 1 : 0;
    return a.compare(b, Qt::CaseInsensitive);
}

QString evaluate(const Node& n, const Condition::FieldLookup& field) {
    auto arg = [&](int i) { return evaluate(*n.args.at(i), field); };
    switch (n.kind) {
    case Node::Text: return n.text;
    case Node::Field: return field(n.field);
    case Node::Not: return truth(arg(0).isEmpty());
    // And stops at the first empty term and Or at the first non-empty one, so later fields are not
    // looked up.
    case Node::And:
        for (const NodePtr& term : n.args)
            if (evaluate(*term, field).isEmpty())
                return truth(false);
        return truth(true);
    case Node::Or:
        for (const NodePtr& term : n.args)
            if (!evaluate(*term, field).isEmpty())
                return truth(true);
        return truth(false);
    case Node::Compare: {
        const int c = compareValues(arg(0), arg(1));
        const QString& op = n.text;
        if (op == QLatin1String("="))
            return truth(c == 0);
        if (op == QLatin1String("<>"))
            return truth(c != 0);
        if (op == QLatin1String("<"))
            return truth(c < 0);
        if (op == QLatin1String("<="))
            return truth(c <= 0);
        if (op == QLatin1String(">"))
            return truth(c > 0);
        // Only ">=" is left of the six operators.
        return truth(c >= 0);
    }
    case Node::If:
        if (!arg(0).isEmpty())
            return arg(1);
        // Wenn without a third argument gives an empty text when its condition fails.
        return n.args.size() > 2 ? arg(2) : QString();
    // Leer trims, so a value of blanks counts as empty here, while holds() and nicht treat it as
    // true.
    case Node::Empty: return truth(arg(0).trimmed().isEmpty());
    case Node::Contains: return truth(arg(0).contains(arg(1), Qt::CaseInsensitive));
    }
    return {};
}

} // namespace

// The error is cleared first, so a caller can rely on it being empty after a successful parse.
Condition Condition::parse(const QString& text, QString* error) {
    Condition c;
    if (error)
        error->clear();
    if (text.trimmed().isEmpty())
        return c;
    Parser p(text);
    c.m_root = p.run();
    // A failed parse leaves the root null, so the result behaves like the empty condition and
    // holds() is true. Only error tells the fault apart.
    if (!c.m_root && error)
        *error = p.error;
    return c;
}

QString Condition::value(const FieldLookup& field) const {
    // The empty condition gives an empty value, even though it holds.
    return m_root ? evaluate(*m_root, field) : QString();
}

bool Condition::holds(const FieldLookup& field) const {
    return !m_root || !evaluate(*m_root, field).isEmpty();
}

} // namespace tv::report
