/*
 * Decodes escaped XML character data into UTF-8. When the input holds no ampersand or carriage
 * return it is copied unchanged; otherwise it is walked byte by byte, CR LF or a lone CR becomes
 * LF, and the five predefined entities and decimal or hexadecimal character references are
 * replaced. A local helper encodes a code point into one to four UTF-8 bytes. On a bad entity the
 * function returns false and keeps what it has already appended.
 */
#include "sheets/sheet_xml.h"

#include <charconv>

namespace tv::sheet {

namespace {

// Picks the byte count from the code point's range. For example, 0xE9 is below 0x800 and becomes
// 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

bool appendXmlText(std::string& out, std::string_view raw) {
    // Fast path: without these two bytes there is nothing to replace.
    if (raw.find_first_of("&\r") == std::string_view::npos) {
        out.append(raw);
        return true;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') { // CR LF and a lone CR become LF
            out.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            continue;
        }
        // An ampersand with no later semicolon cannot be decoded, so the whole text is rejected.
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos)
            return false;
        // The text between '&' and ';', so "&#x41;" gives "#x41".
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        if (entity == "lt")
            out.push_back('<');
        else if (entity == "gt")
            out.push_back('>');
        else if (entity == "amp")
            out.push_back('&');
        else if (entity == "quot")
            out.push_back('"');
        else if (entity == "apos")
            out.push_back('\'');
        else if (entity.size() > 1 && entity[0] == '#') {
            // For "#x41" the digits are "41" in base 16, which gives code 0x41 and appends 'A'.
            // "#x" alone leaves no digits, from_chars fails and the result is false.
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (ec != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF)
                return false;
            appendUtf8(out, char32_t(code));
        } else {
            return false;
        }
        // Jumps to the semicolon so that the loop's increment resumes after it.
        i = semi;
    }
    return true;
}

} // namespace tv::sheet
