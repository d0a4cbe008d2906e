/*
 * Turns the text of a table body, or one line of it, into typed values. table() splits the text
 * into lines and gives each to assignment(), which cuts it at the first equals sign and reads the
 * right side through parse(); from there the first character picks the reader for a quoted text, a
 * list, a table or a bare word. The readers share one view by reference and move its front past
 * what they used, so the caller goes on where they stopped. An unreadable value at any depth
 * leaves the whole result without a value.
 */
#include "TOMLValues.h"

#include <QByteArray>
#include <QVariantList>

#include <cctype>
#include <cstdlib>
#include <limits>

#include <locale.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TOMLValues {
namespace {

// Tabs and the space separators, never line breaks.
bool isTomlValuesHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isTomlValuesNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QStringView tomlValuesTrimmed(QStringView text)
{
    while (!text.isEmpty() && isTomlValuesHorizontalSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isTomlValuesHorizontalSpace(text.back()))
        text.chop(1);
    return text;
}

// The key as written before "=": trimmed, and without its double quotes when it has them.
QString tomlValuesKey(QStringView written)
{
    QStringView key = tomlValuesTrimmed(written);
    // The length test keeps a single quote mark from counting as both the opening and the closing
    // one.
    if (key.size() > 1 && key.startsWith(u'"') && key.endsWith(u'"'))
        key = key.sliced(1, key.size() - 2);
    return key.toString();
}

// The quote that opened the text must also close it, so a double quote may stand inside single
// quotes. On success the view begins just after the closing quote; running out of text first gives
// nothing.
std::optional<QVariant> tomlValuesQuoted(QStringView &slice)
{
    const QChar quote = slice.front();
    slice = slice.sliced(1);
    QString text;
    while (!slice.isEmpty()) {
        const QChar c = slice.front();
        slice = slice.sliced(1);
        if (c == quote)
            return QVariant(text);
        // Only double quotes know escapes. In them \n and \t become a line feed and a tab, and \"
        // becomes a plain quote without ending the text.
        if (c == u'\\' && quote == u'"') {
            if (slice.isEmpty())
                return std::nullopt;
            const QChar escaped = slice.front();
            slice = slice.sliced(1);
            text.append(escaped == u'n' ? QChar(u'\n') : escaped == u't' ? QChar(u'\t') : escaped);
            continue;
        }
        text.append(c);
    }
    return std::nullopt;
}

// A decimal integer with an optional sign. A number beyond 64 bits is not an integer, and the
// caller refuses it rather than let it turn into a rounded floating-point number.
enum class TomlValuesIntegerForm { notDecimal, tooLarge, fits };

TomlValuesIntegerForm tomlValuesInteger(QStringView token, qint64 &out)
{
    bool negative = false;
    if (!token.isEmpty() && (token.front() == u'+' || token.front() == u'-')) {
        negative = token.front() == u'-';
        token = token.sliced(1);
    }
    if (token.isEmpty())
        return TomlValuesIntegerForm::notDecimal;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 value = 0;
    // Kept as a flag instead of returning at once: a long run of digits followed by .5 is no
    // integer at all and may still be read as a double.
    bool overflow = false;
    for (const QChar c : token) {
        if (c < u'0' || c > u'9')
            return TomlValuesIntegerForm::notDecimal;
        const int digit = c.unicode() - u'0';
        // Tests whether value * 10 - digit would pass the minimum, before computing it. With value
        // at -922337203685477580 a digit of 8 lands exactly on the minimum, while for 9 the limit
        // becomes -922337203685477579 and the number is too large.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            overflow = true;
        else
            value = value * 10 - digit;
    }
    // The minimum has no positive counterpart, so 9223372036854775808 is refused without a minus
    // sign and fits with one.
    if (overflow || (!negative && value == std::numeric_limits<qint64>::min()))
        return TomlValuesIntegerForm::tooLarge;
    out = negative ? value : -value;
    return TomlValuesIntegerForm::fits;
}

std::optional<double> tomlValuesDouble(QStringView token)
{
    // The C locale, so a decimal comma of the person's locale never changes what a file means.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (token.isEmpty() || cLocale == locale_t(nullptr))
        return std::nullopt;
    const QByteArray bytes = token.toUtf8();
    // strtod would skip leading white space; the whole token must be the number.
    if (std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // A partly read token is refused: for 2024-05-01 the reading stops at the first hyphen.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// The character that ends the word is left in the view, because the list or table around it still
// has to see its comma or bracket.
std::optional<QVariant> tomlValuesBare(QStringView &slice)
{
    qsizetype end = 0;
    while (end < slice.size()) {
        const QChar c = slice.at(end);
        if (c == u',' || c == u']' || c == u'}' || c == u' ' || c == u'\t' || c == u'#')
            break;
        ++end;
    }
    const QStringView token = slice.first(end);
    slice = slice.sliced(end);
    if (token == u"true")
        return QVariant(true);
    if (token == u"false")
        return QVariant(false);
    // Underscores only group digits, so 1_000 is read as 1000.
    const QString digits = token.toString().remove(u'_');
    qint64 integer = 0;
    switch (tomlValuesInteger(digits, integer)) {
    case TomlValuesIntegerForm::fits:
        return QVariant(integer);
    case TomlValuesIntegerForm::tooLarge:
        return std::nullopt;
    case TomlValuesIntegerForm::notDecimal:
        break;
    }
    const std::optional<double> number = tomlValuesDouble(digits);
    return number ? std::optional(QVariant(*number)) : std::nullopt;
}

std::optional<QVariant> tomlValuesParse(QStringView &slice, int depth);

std::optional<QVariant> tomlValuesList(QStringView &slice, int depth)
{
    // The outermost list has depth 1, so 128 nested levels are read and one more is refused.
    if (depth > maxNesting)
        return std::nullopt;
    slice = slice.sliced(1);
    QVariantList list;
    for (;;) {
        skip(slice);
        if (slice.isEmpty())
            return std::nullopt;
        // Reached on an empty list and after a trailing comma, both of which are accepted.
        if (slice.front() == u']') {
            slice = slice.sliced(1);
            return QVariant(list);
        }
        std::optional<QVariant> element = tomlValuesParse(slice, depth);
        if (!element)
            return std::nullopt;
        list.append(std::move(*element));
        skip(slice);
        if (slice.isEmpty())
            return std::nullopt;
        const QChar next = slice.front();
        slice = slice.sliced(1);
        if (next == u']')
            return QVariant(list);
        if (next != u',')
            return std::nullopt;
    }
}

std::optional<QVariant> tomlValuesTable(QStringView &slice, int depth)
{
    if (depth > maxNesting)
        return std::nullopt;
    slice = slice.sliced(1);
    QVariantMap table;
    for (;;) {
        skip(slice);
        if (slice.isEmpty())
            return std::nullopt;
        if (slice.front() == u'}') {
            slice = slice.sliced(1);
            return QVariant(table);
        }
        const qsizetype equals = slice.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        const QString key = tomlValuesKey(slice.first(equals));
        if (key.isEmpty())
            return std::nullopt;
        slice = slice.sliced(equals + 1);
        std::optional<QVariant> value = tomlValuesParse(slice, depth);
        if (!value)
            return std::nullopt;
        table.insert(key, std::move(*value));
        skip(slice);
        if (slice.isEmpty())
            return std::nullopt;
        const QChar next = slice.front();
        slice = slice.sliced(1);
        if (next == u'}')
            return QVariant(table);
        if (next != u',')
            return std::nullopt;
    }
}

// A list or table is entered one level deeper; every other value ends the recursion.
std::optional<QVariant> tomlValuesParse(QStringView &slice, int depth)
{
    skip(slice);
    if (slice.isEmpty())
        return std::nullopt;
    const QChar first = slice.front();
    if (first == u'"' || first == u'\'')
        return tomlValuesQuoted(slice);
    if (first == u'[')
        return tomlValuesList(slice, depth + 1);
    if (first == u'{')
        return tomlValuesTable(slice, depth + 1);
    return tomlValuesBare(slice);
}

} // namespace

std::optional<QVariantMap> table(const QString &text)
{
    QVariantMap result;
    qsizetype start = 0;
    // The bound includes the size, so the empty line after a final break is visited and then
    // skipped. An empty text gives an empty table, not nothing.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isTomlValuesNewline(text.at(end)))
            ++end;
        const QStringView line = tomlValuesTrimmed(QStringView(text).sliced(start, end - start));
        // Steps over one break character; a carriage return with a line feed therefore yields an
        // extra empty line, which is skipped below.
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        std::optional<std::pair<QString, QVariant>> pair = assignment(line.toString());
        if (!pair)
            return std::nullopt;
        result.insert(pair->first, pair->second);
    }
    return result;
}

std::optional<std::pair<QString, QVariant>> assignment(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QString key = tomlValuesKey(QStringView(line).first(equals));
    if (key.isEmpty())
        return std::nullopt;
    QStringView rest = QStringView(line).sliced(equals + 1);
    std::optional<QVariant> value = parse(rest);
    if (!value)
        return std::nullopt;
    // The value must be followed by nothing but blanks or a comment, so a = 1 2 is refused.
    const QStringView after = tomlValuesTrimmed(rest);
    if (!after.isEmpty() && !after.startsWith(u'#'))
        return std::nullopt;
    return std::pair(key, std::move(*value));
}

std::optional<QVariant> parse(QStringView &slice)
{
    return tomlValuesParse(slice, 0);
}

void skip(QStringView &slice)
{
    while (!slice.isEmpty() && (slice.front() == u' ' || slice.front() == u'\t'))
        slice = slice.sliced(1);
}

} // namespace quenby::TOMLValues
