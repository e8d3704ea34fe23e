#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace tv {

class Table;

// A row filter built from values, never from pasted text: comparisons of a field with a
// value, joined by AND and OR. It compiles to SQL with bound values; text() gives the
// readable form (MD_NR = '3' AND WAHLBEREICH = 'J') for messages and tests.
class Filter {
public:
    Filter() = default;

    static Filter eq(const QString& field, const QString& value);
    static Filter ne(const QString& field, const QString& value);
    // The field's text is one of the values of otherField in the rows of other (a table of
    // the same store) where where holds: the election types of an organisation, say.
    static Filter in(const QString& field, const Table& other, const QString& otherField,
                     const Filter& where = {});
    // Exactly the row with this key.
    static Filter key(qint64 key);

    Filter operator&&(const Filter& other) const;
    Filter operator||(const Filter& other) const;

    bool isEmpty() const { return !m_node; }
    QString text() const;

    // Appends the bound values to binds. column maps a field name to its quoted SQL
    // identifier and throws StoreError for an unknown field; key is the quoted key column.
    // An empty filter gives "1 = 1".
    QString toSql(const std::function<QString(const QString&)>& column, const QString& key,
                  QVariantList& binds) const;

    bool operator==(const Filter& other) const { return text() == other.text(); }

    struct Node;

private:
    explicit Filter(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static Filter combine(char op, const Filter& a, const Filter& b);

    std::shared_ptr<const Node> m_node;
};

} // namespace tv
