#include "store/filter.h"

namespace tv {

struct Filter::Node {
    // op: '=' or '!' for a comparison, '&' or '|' for a junction.
    char op;
    QString field;
    QString value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

template <typename Leaf> QString render(const Filter::Node* n, char parentOp, const Leaf& leaf);

} // namespace

Filter Filter::eq(const QString& field, const QString& value) {
    return Filter(std::make_shared<const Node>(Node{'=', field, value, nullptr, nullptr}));
}

Filter Filter::ne(const QString& field, const QString& value) {
    return Filter(std::make_shared<const Node>(Node{'!', field, value, nullptr, nullptr}));
}

Filter Filter::combine(char op, const Filter& a, const Filter& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return Filter(std::make_shared<const Node>(Node{op, {}, {}, a.m_node, b.m_node}));
}

Filter Filter::operator&&(const Filter& other) const { return combine('&', *this, other); }
Filter Filter::operator||(const Filter& other) const { return combine('|', *this, other); }

namespace {

template <typename Leaf> QString render(const Filter::Node* n, char parentOp, const Leaf& leaf) {
    if (n->op == '=' || n->op == '!')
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

QString Filter::text() const {
    if (!m_node)
        return {};
    return render(m_node.get(), 0, [](const Node* n) {
        return n->field + (n->op == '=' ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + quoted(n->value);
    });
}

QString Filter::toSql(const std::function<QString(const QString&)>& column, QVariantList& binds) const {
    if (!m_node)
        return {};
    QString sql = render(m_node.get(), '&', [&](const Node* n) {
        binds << n->value;
        return column(n->field) + (n->op == '=' ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
    });
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

} // namespace tv
