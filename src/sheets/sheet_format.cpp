// Cell text as a person sees it, and the errors of the readers.

#include "sheets/sheet_internal.h"

#include "files/output_file.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tv::sheet {

// ---- errors -------------------------------------------------------------------------------

QString displayPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Every reader's errors are SheetError with a German message that names the file in the platform's
// native path form, so it can be shown to the user as it stands.
void throwNotFound(const QString& path) {
    throw SheetError(QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(displayPath(path)));
}

void throwUnreadable(const QString& path, const QString& detail) {
    throw SheetError(notReadText(path, detail));
}

void throwNotSpreadsheet(const QString& path) {
    throw SheetError(QStringLiteral("Die Datei „%1“ ist keine Tabelle im Format .xlsx, .xls, .ods oder .csv.")
                         .arg(displayPath(path)));
}

// The detail goes on its own line in parentheses, below the sentence meant for the user.
void throwCorrupt(const QString& path, const QString& detail) {
    throw SheetError(QStringLiteral("Die Datei „%1“ ist beschädigt oder unvollständig und kann "
                                    "nicht gelesen werden.\n(%2)")
                         .arg(displayPath(path), detail));
}

void throwNoSheet(const QString& path) {
    throw SheetError(QStringLiteral("Die Datei „%1“ enthält kein Tabellenblatt.").arg(displayPath(path)));
}

// The text of what is put before a fixed sentence, so callers pass a whole sentence ending in a
// full stop.
void throwBeyondLimit(const QString& path, const QString& what) {
    throw SheetError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2 Das geht über die Grenzen "
                                    "einer Tabelle hinaus. Prüfen Sie die Datei im Tabellenprogramm und "
                                    "speichern Sie sie neu.")
                         .arg(displayPath(path), what));
}

// Each UTF-8 byte yields at most one UTF-16 unit, so text of no more than kMaxCellText bytes
// cannot be too long and is decoded without a check.
QString cellTextOf(const QString& path, const std::string& utf8) {
    if (utf8.size() <= size_t(kMaxCellText)) // at least one byte a character
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString text;
    // At least three bytes are needed per UTF-16 unit, so more than kMaxCellBytes bytes always
    // exceeds the limit; such text is not decoded, stays null and is refused.
    if (utf8.size() <= kMaxCellBytes)
        text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (text.isNull() || text.size() > kMaxCellText)
        throwBeyondLimit(path, QStringLiteral("Eine Zelle enthält mehr als 32.767 Zeichen."));
    return text;
}

// ---- number formats -----------------------------------------------------------------------

NumberFormat builtinNumberFormat(int id) {
    using K = NumberFormat;
    // Maps the built-in ids this code knows to a kind; id 0 and any id not listed fall through to
    // General.
    switch (id) {
    case 1:
    case 3:
    case 37:
    case 38: return {K::Fixed, 0, false};
    case 2:
    case 4:
    case 39:
    case 40: return {K::Fixed, 2, false};
    case 9: return {K::Percent, 0, false};
    case 10: return {K::Percent, 2, false};
    case 14:
    case 15:
    case 16:
    case 17: return {K::Date, 0, false};
    case 18:
    case 20: return {K::Time, 0, false};
    case 19:
    case 21:
    case 45:
    case 46:
    case 47: return {K::Time, 0, true};
    case 22: return {K::DateTime, 0, false};
    default: break;
    }
    // Locale-specific built-in date formats (East Asian editions of Excel).
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return {K::Date, 0, false};
    // A default NumberFormat is General.
    return {};
}

// Example: "[hh]:mm:ss" sets elapsed from "[hh]" and leaves ":mm:ss", which has minutes and
// seconds but no date letters, so it becomes Time with seconds.
NumberFormat classifyNumberFormat(QStringView code) {
    // Only the first section (positive numbers) counts; literal text, escapes, padding and
    // bracketed colours or locales are removed before the letters are looked at.
    QString s;
    s.reserve(code.size());
    bool elapsed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            // Skips quoted literal text; the loop's ++i then steps past the closing quote.
            while (++i < code.size() && code[i] != u'"') {}
            continue;
        }
        // These three each take the next character as their argument, so it is skipped with them.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inner =
                (end < 0 ? code.mid(i + 1) : code.mid(i + 1, end - i - 1)).toString().toLower();
            // A bracket holding one repeated letter h, m or s ("h", "mm", "ss") marks elapsed
            // time; any other bracket, such as a colour or a locale tag, is only dropped.
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size()) &&
                (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                elapsed = true;
            // An unclosed bracket ends the first section.
            if (end < 0)
                break;
            i = end;
            continue;
        }
        s.append(c.toLower());
    }
    // Removed so that the "m" of "am/pm" is not taken for a month and the "a" and "p" do not fail
    // the digit scan below.
    s.replace(QStringLiteral("am/pm"), QString());
    s.replace(QStringLiteral("a/p"), QString());
    s = s.trimmed();
    // The empty format, General and the text format "@" show numbers as General, unless an elapsed
    // bracket stood alone.
    if (s.isEmpty() || s == u"general" || s == u"@")
        return elapsed ? NumberFormat{NumberFormat::Time, 0, true} : NumberFormat{};

    const bool y = s.contains(u'y'), d = s.contains(u'd'), m = s.contains(u'm');
    const bool h = s.contains(u'h'), sec = s.contains(u's');
    // An "m" counts as a month only where no hours or seconds are present: in "hh:mm" it means
    // minutes, in "mm.yyyy" a month.
    const bool hasDate = y || d || (m && !h && !sec);
    const bool hasTime = h || sec || elapsed;
    if (hasDate && hasTime)
        return {NumberFormat::DateTime, 0, sec};
    if (hasDate)
        return {NumberFormat::Date, 0, false};
    if (hasTime)
        return {NumberFormat::Time, 0, sec};

    // Plain digit patterns: "0", "00000", "0.00", "#,##0.00", "0%".
    bool percent = false, point = false;
    int intZeros = 0, decimals = 0;
    // Examples: "#,##0.00" gives Fixed with 2 decimals; "00000" gives ZeroPad 5; "0%" gives
    // Percent 0.
    for (const QChar c : s) {
        if (c == u'%') {
            percent = true;
        } else if (c == u'.') {
            point = true;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            if (point)
                ++decimals;
            else if (c == u'0')
                ++intZeros;
        } else if (c != u',' && c != u' ') {
            // Any other character, such as a currency sign or a letter, leaves the number in
            // General.
            return {};
        }
    }
    // A format code of a million zeros would make every number a megabyte of text.
    decimals = std::min(decimals, kMaxFormatDigits);
    intZeros = std::min(intZeros, kMaxFormatDigits);
    if (percent)
        return {NumberFormat::Percent, decimals, false};
    if (decimals == 0 && intZeros > 1)
        return {NumberFormat::ZeroPad, intZeros, false};
    return {NumberFormat::Fixed, decimals, false};
}

// ---- numbers ------------------------------------------------------------------------------

namespace {

QString withComma(QString s) {
    s.replace(u'.', u',');
    return s;
}

// Below 1e15 the value fits qint64 exactly and prints as an integer of at most 15 digits, as
// General shows it.
bool isWhole(double v) { return v == std::trunc(v) && std::fabs(v) < 1e15; }

} // namespace

// Infinity and NaN give an empty string.
QString formatGeneral(double value) {
    if (!std::isfinite(value))
        return QString();
    if (isWhole(value))
        return QString::number(qint64(value));
    char buf[40];
    // Up to 15 significant digits; the 40-byte buffer holds every such result. Example: 1.5e20 is
    // not whole here and prints as "1.5e+20", which becomes "1,5E+20".
    const int n = int(std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr - buf);
    for (int i = 0; i < n; ++i) {
        if (buf[i] == '.')
            buf[i] = ',';
        else if (buf[i] == 'e')
            buf[i] = 'E';
    }
    return QString::fromLatin1(buf, n);
}

// Always ten characters; the year is written with exactly four digits, so only the last four
// digits of a larger year appear.
QString formatDate(int year, int month, int day) {
    QString s(10, Qt::Uninitialized);
    QChar* p = s.data();
    p[0] = QChar(u'0' + day / 10);
    p[1] = QChar(u'0' + day % 10);
    p[2] = u'.';
    p[3] = QChar(u'0' + month / 10);
    p[4] = QChar(u'0' + month % 10);
    p[5] = u'.';
    p[6] = QChar(u'0' + year / 1000 % 10);
    p[7] = QChar(u'0' + year / 100 % 10);
    p[8] = QChar(u'0' + year / 10 % 10);
    p[9] = QChar(u'0' + year % 10);
    return s;
}

QString formatTime(int hour, int minute, int second, bool seconds) {
    QString s(seconds ? 8 : 5, Qt::Uninitialized);
    QChar* p = s.data();
    // Only the last two digits of the hour appear; minutes and seconds are expected below 60.
    p[0] = QChar(u'0' + hour / 10 % 10);
    p[1] = QChar(u'0' + hour % 10);
    p[2] = u':';
    p[3] = QChar(u'0' + minute / 10);
    p[4] = QChar(u'0' + minute % 10);
    if (seconds) {
        p[5] = u':';
        p[6] = QChar(u'0' + second / 10);
        p[7] = QChar(u'0' + second % 10);
    }
    return s;
}

QString formatNumber(double value, const NumberFormat& format, bool date1904) {
    if (!std::isfinite(value))
        return QString();
    switch (format.kind) {
    case NumberFormat::General: return formatGeneral(value);
    case NumberFormat::Fixed:
        // From 1e15 on, fixed decimals would show digits that a double does not hold, so General
        // is used; Percent switches at 1e13 because the value is multiplied by 100.
        if (std::fabs(value) >= 1e15)
            return formatGeneral(value);
        return withComma(QString::number(value, 'f', format.digits));
    case NumberFormat::Percent:
        if (std::fabs(value) >= 1e13)
            return formatGeneral(value);
        return withComma(QString::number(value * 100.0, 'f', format.digits)) + u'%';
    case NumberFormat::ZeroPad: {
        if (!isWhole(value))
            return formatGeneral(value);
        const qint64 n = qint64(value);
        // Pads the absolute value and puts the sign in front: -42 with 5 digits gives "-00042".
        QString digits = QString::number(n < 0 ? -n : n).rightJustified(format.digits, u'0');
        return n < 0 ? u'-' + digits : digits;
    }
    case NumberFormat::Date:
    case NumberFormat::Time:
    case NumberFormat::DateTime: break;
    }

    // Serial dates: whole days since the epoch, the fraction is the time of day.
    double days = std::floor(value);
    // Example: 0.75 gives days 0 and secs 64800, shown as 18:00.
    qint64 secs = std::llround((value - days) * 86400.0);
    // A fraction that rounds up to a full day (0.999999999) carries into the next day at 00:00.
    if (secs >= 86400) {
        days += 1;
        secs -= 86400;
    }
    const QString time = formatTime(int(secs / 3600), int(secs / 60 % 60), int(secs % 60), format.seconds);
    if (format.kind == NumberFormat::Time)
        return value < 0 ? formatGeneral(value) : time;
    // Before the first day of the date system or after 9999-12-31: no date.
    if (days < (date1904 ? 0 : 1) || days > 2958465)
        return formatGeneral(value);

    QString date;
    const qint64 n = qint64(days);
    if (date1904) {
        const QDate d = QDate(1904, 1, 1).addDays(n);
        date = formatDate(d.year(), d.month(), d.day());
    } else if (n == 60) {
        date = formatDate(1900, 2, 29); // the spreadsheets' leap day that never was
    } else {
        const QDate d = (n < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(n);
        date = formatDate(d.year(), d.month(), d.day());
    }
    if (format.kind == NumberFormat::Date)
        return date;
    return date + u' ' + time;
}

QString formatIsoDateTime(QStringView iso) {
    // Reads exactly len decimal digits starting at from; false when the text is too short or holds
    // a non-digit there.
    auto num = [&](qsizetype from, qsizetype len, int& out) {
        if (from + len > iso.size())
            return false;
        int v = 0;
        for (qsizetype i = from; i < from + len; ++i) {
            const char16_t c = iso[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0;
    // Anything that is not YYYY-MM-DD with a valid calendar date is returned as it came.
    if (!num(0, 4, y) || iso.size() < 10 || iso[4] != u'-' || !num(5, 2, mo) || iso[7] != u'-' ||
        !num(8, 2, d) || !QDate::isValid(y, mo, d))
        return iso.toString();
    const QString date = formatDate(y, mo, d);
    int h = 0, mi = 0, s = 0;
    // A time may follow after "T" or a space; seconds are optional, and any fraction or zone
    // suffix after them is ignored.
    if (iso.size() >= 16 && (iso[10] == u'T' || iso[10] == u' ') && num(11, 2, h) && iso[13] == u':' &&
        num(14, 2, mi)) {
        if (iso.size() >= 19 && iso[16] == u':')
            num(17, 2, s);
        // Midnight is left out, and seconds are shown only when they are not zero.
        if (h != 0 || mi != 0 || s != 0)
            return date + u' ' + formatTime(h, mi, s, s != 0);
    }
    return date;
}

bool parseInt(QStringView text, qint64& out) {
    // At most 18 digits stay below 10^18, so v cannot overflow qint64; a sign is not accepted.
    if (text.isEmpty() || text.size() > 18)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
    }
    out = v;
    return true;
}

bool parseDouble(QStringView text, double& out) {
    char buf[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buf))
        return false;
    qsizetype n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Non-ASCII text cannot be a number; the check also keeps the copy within buf.
        if (u > 127)
            return false;
        buf[n++] = char(u);
    }
    // from_chars ignores the C locale (which QCoreApplication sets from the environment).
    const char* begin = buf[0] == '+' ? buf + 1 : buf;
    const auto [end, ec] = std::from_chars(begin, buf + n, out);
    // The whole text must be consumed: "1.5x" is refused.
    return ec == std::errc() && end == buf + n;
}

bool parseInt(std::string_view text, qint64& out) {
    if (text.empty() || text.size() > 18)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars accepts a minus sign and reports overflow; the check on out rejects negative
    // numbers, as the QStringView overload does.
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool parseDouble(std::string_view text, double& out) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Boolean cells are shown with the German words.
QString trueText() { return QStringLiteral("WAHR"); }
QString falseText() { return QStringLiteral("FALSCH"); }

} // namespace tv::sheet
