/*
 * Builds filters as immutable trees of shared nodes and renders them in two ways. text() gives
 * readable text with values quoted inline. toSql() gives SQL whose values go into a bind list, in
 * the order their placeholders appear. Both walk the tree through render(), which places the
 * junctions and parentheses and hands each leaf to a callback. A nested 'i' node renders its inner
 * filter with the other table's column mapping and key.
 */
#include "store/filter.h"

#include "store/sql.h"
#include "store/table.h"

namespace tv {

struct Filter::Node {
    // op: '=' or '!' for a comparison, 'i' for a value of another table, 'k' for a key,
    // '&' or '|' for a junction.
    char op;
    QString field;
    QString value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
    // Only a pointer is kept, so the other table must outlive the filter.
    const Table* other = nullptr; // 'i': the table whose field value names
    qint64 key = -1;              // 'k'
};

namespace {

QString quoted(const QString& value) {
    QString v = value;
    // Apostrophes are doubled, so O'Brien shows as 'O''Brien'.
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool isLeaf(const Filter::Node* n) { return n->op != '&' && n->op != '|'; }

template <typename Leaf> QString render(const Filter::Node* n, char parentOp, const Leaf& leaf) {
    if (isLeaf(n))
        return leaf(n);
    QString joiner = n->op == '&' ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    // left before right: the leaves append their bound values in this order
    QString s = render(n->left.get(), n->op, leaf);
    s += joiner;
    s += render(n->right.get(), n->op, leaf);
    // OR inside AND needs parentheses; everything else reads unambiguously.
    if (parentOp == '&' && n->op == '|')
        return QLatin1Char('(') + s + QLatin1Char(')');
    return s;
}

} // namespace

Filter Filter::eq(const QString& field, const QString& value) {
    return Filter(std::make_shared<const Node>(Node{'=', field, value, nullptr, nullptr}));
}

Filter Filter::ne(const QString& field, const QString& value) {
    return Filter(std::make_shared<const Node>(Node{'!', field, value, nullptr, nullptr}));
}

Filter Filter::in(const QString& field, const Table& other, const QString& otherField, const Filter& where) {
    // The condition on the other table is carried in left; an empty where leaves it null.
    return Filter(std::make_shared<const Node>(Node{'i', field, otherField, where.m_node, nullptr, &other}));
}

Filter Filter::key(qint64 key) {
    return Filter(std::make_shared<const Node>(Node{'k', {}, {}, nullptr, nullptr, nullptr, key}));
}

Filter Filter::combine(char op, const Filter& a, const Filter& b) {
    // An empty filter is neutral: combining with it returns the other operand unchanged.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return Filter(std::make_shared<const Node>(Node{op, {}, {}, a.m_node, b.m_node}));
}

Filter Filter::operator&&(const Filter& other) const { return combine('&', *this, other); }
Filter Filter::operator||(const Filter& other) const { return combine('|', *this, other); }

QString Filter::text() const {
    if (!m_node)
        return {};
    return render(m_node.get(), 0, [](const Node* n) {
        switch (n->op) {
        case '=': return n->field + QStringLiteral(" = ") + quoted(n->value);
        case '!': return n->field + QStringLiteral(" <> ") + quoted(n->value);
        case 'k': return QStringLiteral("Schlüssel = %1").arg(n->key);
        default:
            return n->field + QStringLiteral(" IN (") + n->other->fileName() + QLatin1Char('.') + n->value +
                   (n->left ? QStringLiteral(" WHERE ") + Filter(n->left).text() : QString()) +
                   QLatin1Char(')');
        }
    });
}

QString Filter::toSql(const std::function<QString(const QString&)>& column, const QString& key,
                      QVariantList& binds) const {
    if (!m_node)
        return QStringLiteral("1 = 1");
    QString sql = render(m_node.get(), '&', [&](const Node* n) {
        switch (n->op) {
        case '=': binds << n->value; return column(n->field) + QStringLiteral(" = ?");
        case '!': binds << n->value; return column(n->field) + QStringLiteral(" <> ?");
        case 'k': binds << n->key; return key + QStringLiteral(" = ?");
        default: {
            // The other table's values are compared as the text they are shown as, so an
            // auto-increment key matches the text field that refers to it.
            const Table& other = *n->other;
            const QString lhs = column(n->field);
            // An empty inner filter gives "1 = 1". Its values are appended to the same binds,
            // after those of the leaves to its left. For example, eq(A, x) && in(B, t, C, eq(D,
            // y)) yields A = ? AND B IN (SELECT CAST(c AS TEXT) FROM t WHERE (D = ?)), with binds
            // x, y.
            const QString where = Filter(n->left).toSql(
                [&other](const QString& f) { return other.column(f); }, other.keyColumn(), binds);
            return lhs + QStringLiteral(" IN (SELECT CAST(%1 AS TEXT) FROM %2 WHERE %3)")
                             .arg(other.column(n->value), quoteIdent(other.sqlName()), where);
        }
        }
    });
    // The outer parentheses let the caller join the result with AND or OR without regrouping it.
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

} // namespace tv
