#pragma once

// A small XML scanner for the large parts of a workbook (the sheet and its strings), fed in
// chunks straight from the zip. It works on the UTF-8 bytes without building strings, which
// makes it several times faster than QXmlStreamReader there; the small parts (workbook,
// relationships, styles) are read with QXmlStreamReader.
//
// It reports start tags (local name and attributes, values still escaped), end tags and text
// (escaped, or CDATA as it is), checks that end tags match start tags and that the document is
// complete, and skips the declaration, processing instructions and comments. A document type
// declaration with an internal subset is refused (workbooks have none; entities it could
// define are never expanded).
//
// Each byte is looked at a bounded number of times whatever the chunks are: text is handed on
// as it comes, in pieces (a text node may arrive in several calls; an entity or a line end is
// never split), and a tag, comment or instruction longer than kMaxMarkup or elements nested
// deeper than kMaxDepth are errors, so a hostile file costs neither quadratic time nor
// unbounded memory.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tv::sheet {

struct XmlAttribute {
    std::string_view name;  // local name (prefix removed)
    std::string_view value; // raw, entities not yet replaced
};

// Appends escaped XML text to UTF-8 output, replacing the five entities and character
// references and normalising line ends as XML requires. False on an unknown entity.
bool appendXmlText(std::string& out, std::string_view raw);

// Handler: startElement(std::string_view name, const std::vector<XmlAttribute>&, bool empty),
// endElement(std::string_view name), text(std::string_view raw, bool cdata).
template <typename Handler> class XmlScanner {
public:
    static constexpr qsizetype kMaxMarkup = 1024 * 1024;
    static constexpr int kMaxDepth = 256;

    explicit XmlScanner(Handler& handler) : m_handler(handler) {}

    // Parses what the chunk completes; false (and error()) when the document is malformed.
    bool feed(const QByteArray& chunk) {
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        m_buffer.append(chunk);
        parse();
        return m_error.isEmpty();
    }
    // The end of the data: false when the document is incomplete.
    bool finish() {
        if (m_error.isEmpty()) {
            for (qsizetype i = m_pos; i < m_buffer.size(); ++i) {
                const char c = m_buffer[i];
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    m_error = QStringLiteral("unvollständiges XML");
                    break;
                }
            }
        }
        if (m_error.isEmpty() && (m_depth > 0 || !m_seenRoot || m_inCData))
            m_error = QStringLiteral("XML-Dokument endet vorzeitig");
        return m_error.isEmpty();
    }
    const QString& error() const { return m_error; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static std::string_view localName(std::string_view name) {
        const size_t colon = name.find(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }

    static const char* find(const char* p, const char* e, std::string_view what) {
        const std::string_view hay(p, size_t(e - p));
        const size_t at = hay.find(what);
        return at == std::string_view::npos ? nullptr : p + at;
    }

    void fail(const char* what) { m_error = QString::fromUtf8(what); }

    // Hands on the text of [p, e) that is certainly complete and returns where the rest
    // begins: an entity or a carriage return at the end may go on in the next chunk.
    const char* partialText(const char* p, const char* e) {
        // An entity is at most 31 characters long, so only the last 31 can hold an open one.
        const char* from = e - p > 31 ? e - 31 : p;
        const std::string_view tail(from, size_t(e - from));
        const size_t amp = tail.rfind('&');
        const char* keep =
            amp != std::string_view::npos && tail.find(';', amp) == std::string_view::npos ? from + amp : e;
        if (keep > p && keep[-1] == '\r')
            --keep;
        if (keep > p && m_depth > 0)
            m_handler.text(std::string_view(p, size_t(keep - p)), false);
        return keep;
    }

    // The rest of a CDATA section: handed on as it comes; false when it goes on.
    bool continueCData(const char*& p, const char* e) {
        const char* end = find(p, e, "]]>");
        const char* stop = end ? end : std::max(p, e - 2); // "]]" may be split
        if (stop > p && m_depth > 0)
            m_handler.text(std::string_view(p, size_t(stop - p)), true);
        p = end ? end + 3 : stop;
        m_inCData = !end;
        return end != nullptr;
    }

    // Markup that is not complete within the chunk: an error when it is longer than any
    // workbook holds, otherwise it is parsed again with the next chunk.
    bool markupTooLong(const char* p, const char* e) {
        if (e - p <= kMaxMarkup)
            return false;
        fail("Markierung länger als 1 MB");
        return true;
    }

    void parse() {
        const char* const b = m_buffer.constData();
        const char* const e = b + m_buffer.size();
        const char* p = b + m_pos;
        while (p < e && m_error.isEmpty()) {
            if (m_inCData && !continueCData(p, e))
                break;
            if (p >= e)
                break;
            if (*p != '<') {
                const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(e - p)));
                if (!lt) {
                    p = partialText(p, e); // the text may go on in the next chunk
                    break;
                }
                if (m_depth > 0)
                    m_handler.text(std::string_view(p, size_t(lt - p)), false);
                p = lt;
            }
            if (e - p < 2)
                break;
            const char kind = p[1];
            if (kind == '/') {
                const char* gt = static_cast<const char*>(std::memchr(p, '>', size_t(e - p)));
                if (!gt) {
                    markupTooLong(p, e);
                    break;
                }
                const char* ne = p + 2;
                while (ne < gt && !isSpace(*ne))
                    ++ne;
                const std::string_view name(p + 2, size_t(ne - p - 2));
                if (m_depth == 0 || m_stack[size_t(m_depth - 1)] != name) {
                    fail("Ende-Tag passt nicht zum Start-Tag");
                    break;
                }
                --m_depth;
                m_handler.endElement(localName(name));
                p = gt + 1;
            } else if (kind == '?') {
                const char* end = find(p, e, "?>");
                if (!end) {
                    markupTooLong(p, e);
                    break;
                }
                p = end + 2;
            } else if (kind == '!') {
                if (e - p < 4)
                    break;
                if (std::memcmp(p, "<!--", 4) == 0) {
                    const char* end = find(p + 4, e, "-->");
                    if (!end) {
                        markupTooLong(p, e);
                        break;
                    }
                    p = end + 3;
                } else if (e - p < 9) {
                    break;
                } else if (std::memcmp(p, "<![CDATA[", 9) == 0) {
                    p += 9;
                    m_inCData = true;
                } else {
                    const char* gt = static_cast<const char*>(std::memchr(p, '>', size_t(e - p)));
                    if (!gt) {
                        markupTooLong(p, e);
                        break;
                    }
                    if (std::memchr(p, '[', size_t(gt - p))) {
                        fail("Dokumenttyp-Deklaration wird nicht unterstützt");
                        break;
                    }
                    p = gt + 1;
                }
            } else {
                const char* next = startTag(p, e);
                if (!next) {
                    if (m_error.isEmpty())
                        markupTooLong(p, e);
                    break;
                }
                p = next;
            }
        }
        m_pos = qsizetype(p - b);
    }

    // Parses a start tag at p; nullptr when it is not complete yet (or malformed: m_error).
    const char* startTag(const char* p, const char* e) {
        const char* q = p + 1;
        while (q < e && !isSpace(*q) && *q != '>' && *q != '/')
            ++q;
        if (q >= e)
            return nullptr;
        const std::string_view name(p + 1, size_t(q - p - 1));
        if (name.empty()) {
            fail("ungültiges Start-Tag");
            return nullptr;
        }
        m_attributes.clear();
        for (;;) {
            while (q < e && isSpace(*q))
                ++q;
            if (q >= e)
                return nullptr;
            if (*q == '>' || *q == '/')
                break;
            const char* an = q;
            while (q < e && *q != '=' && !isSpace(*q) && *q != '>')
                ++q;
            const std::string_view attrName(an, size_t(q - an));
            while (q < e && isSpace(*q))
                ++q;
            if (q >= e)
                return nullptr;
            if (*q != '=') {
                fail("ungültiges Attribut");
                return nullptr;
            }
            ++q;
            while (q < e && isSpace(*q))
                ++q;
            if (q >= e)
                return nullptr;
            const char quote = *q;
            if (quote != '"' && quote != '\'') {
                fail("ungültiges Attribut");
                return nullptr;
            }
            const char* ve = static_cast<const char*>(std::memchr(q + 1, quote, size_t(e - q - 1)));
            if (!ve)
                return nullptr;
            m_attributes.push_back({localName(attrName), std::string_view(q + 1, size_t(ve - q - 1))});
            q = ve + 1;
        }
        bool empty = false;
        if (*q == '/') {
            if (q + 1 >= e)
                return nullptr;
            if (q[1] != '>') {
                fail("ungültiges Start-Tag");
                return nullptr;
            }
            empty = true;
            ++q;
        }
        if (m_depth == 0 && m_seenRoot) {
            fail("mehr als ein Wurzelelement");
            return nullptr;
        }
        m_seenRoot = true;
        if (!empty) {
            if (m_depth >= kMaxDepth) {
                fail("Elemente tiefer als 256 Ebenen verschachtelt");
                return nullptr;
            }
            if (size_t(m_depth) == m_stack.size())
                m_stack.emplace_back();
            m_stack[size_t(m_depth)].assign(name);
            ++m_depth;
        }
        const std::string_view local = localName(name);
        m_handler.startElement(local, m_attributes, empty);
        if (empty)
            m_handler.endElement(local);
        return q + 1;
    }

    Handler& m_handler;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    std::vector<XmlAttribute> m_attributes;
    std::vector<std::string> m_stack; // names of the open elements (reused)
    int m_depth = 0;
    bool m_seenRoot = false;
    bool m_inCData = false;
    QString m_error;
};

} // namespace tv::sheet
