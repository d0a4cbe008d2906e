/*
 * Reads a settings text once from front to back and either accepts it whole, cut into top-level
 * lines and tables, or refuses it at the first broken rule. The parser's methods share one cursor:
 * document() walks the lines and calls key(), value() and endOfLine() in turn, and value()
 * recurses through arrays and inline tables. Values are only stepped over, so segments are cut
 * from the source by position. Writing a line back needs no parser.
 */
#include "TOMLLite.h"

#include "Support/TextRules.h"
#include "Support/HexDigit.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TOMLLite {
namespace {

// Never a Unicode scalar, so looking past the end can never match a character the rules name.
constexpr char32_t tomlLitePastEnd = 0xFFFFFFFF;

bool isTomlLiteBareKeyChar(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
}

bool isTomlLiteDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isTomlLiteBareValueChar(char32_t c)
{
    return isTomlLiteBareKeyChar(c) || c == U'+' || c == U'.' || c == U':';
}

// Line feed, vertical tab, form feed, carriage return, next line and the two Unicode
// separators: the characters a table's text is trimmed of at its ends.
bool isTomlLiteLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QString trimmedOf(const QString &text, bool (*drop)(QChar))
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && drop(text.at(from)))
        ++from;
    while (to > from && drop(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

bool isTomlLiteSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The cursor only moves forward. A method that succeeds leaves it just after what it read; one
// that fails may leave it anywhere, so callers pass the failure up and the whole text is refused.
class TOMLLiteParser
{
public:
    explicit TOMLLiteParser(const QString &source)
    {
        // Held as whole scalars so that an index is also the position handed out as firstTable; a
        // character outside the basic plane counts as one, where QString counts two units.
        const QList<uint> scalars = source.toUcs4();
        m_text.assign(scalars.begin(), scalars.end());
    }

    std::optional<Segments> document();

private:
    [[nodiscard]] bool atEnd() const { return m_pos >= qsizetype(m_text.size()); }
    [[nodiscard]] char32_t peek(qsizetype ahead = 0) const
    {
        const qsizetype at = m_pos + ahead;
        return at < qsizetype(m_text.size()) ? m_text[size_t(at)] : tomlLitePastEnd;
    }

    void spaces();
    void comment();
    bool endOfLine();
    bool blank();
    std::optional<QString> key();
    std::optional<QString> keyPart();
    bool value(int depth);
    std::optional<QString> basicString();
    bool literalString();
    bool multiline(char32_t quote);
    bool array(int depth);
    bool inlineTable(int depth);
    bool bareValue();
    [[nodiscard]] QString text(qsizetype from, qsizetype to) const;

    std::u32string m_text;
    // Can stand one past the end after a backslash that closes the text, which is why atEnd()
    // compares with >= and not ==.
    qsizetype m_pos = 0;
};

void TOMLLiteParser::spaces()
{
    while (peek() == U' ' || peek() == U'\t')
        ++m_pos;
}

void TOMLLiteParser::comment()
{
    if (peek() != U'#')
        return;
    // The line feed stays unread, because endOfLine() still has to consume it; a carriage return
    // before it is taken as part of the comment.
    while (!atEnd() && peek() != U'\n')
        ++m_pos;
}

// Accepts only blanks and a comment before the line break, so a second value on the same line is
// refused. The last line needs no break.
bool TOMLLiteParser::endOfLine()
{
    spaces();
    comment();
    if (atEnd())
        return true;
    if (peek() == U'\n') {
        ++m_pos;
        return true;
    }
    if (peek() == U'\r' && peek(1) == U'\n') {
        m_pos += 2;
        return true;
    }
    return false;
}

// Skips what may stand between array elements, line breaks included. Reaching the end without a
// comment still gives true; the array then fails on finding neither an element nor a bracket.
bool TOMLLiteParser::blank()
{
    for (;;) {
        const char32_t c = peek();
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
            ++m_pos;
        } else if (c == U'#') {
            comment();
            // Inside an array a comment must be followed by more of the array.
            if (atEnd())
                return false;
        } else {
            return true;
        }
    }
}

// Blanks around the dots are dropped, so a . b and a.b give the same key when duplicates are
// looked for.
std::optional<QString> TOMLLiteParser::key()
{
    QStringList parts;
    for (;;) {
        spaces();
        std::optional<QString> part = keyPart();
        if (!part)
            return std::nullopt;
        parts.append(*part);
        spaces();
        if (peek() != U'.')
            return parts.join(u'.');
        ++m_pos;
    }
}

std::optional<QString> TOMLLiteParser::keyPart()
{
    const char32_t c = peek();
    if (isTomlLiteBareKeyChar(c)) {
        const qsizetype start = m_pos;
        while (isTomlLiteBareKeyChar(peek()))
            ++m_pos;
        return text(start, m_pos);
    }
    if (c == U'"')
        return basicString();
    if (c == U'\'') {
        // literalString() reports only success, so the content is cut out by position: for 'ab' at
        // 0 the start is 1, the cursor ends at 4, and text(1, 3) is ab.
        const qsizetype start = m_pos + 1;
        if (!literalString())
            return std::nullopt;
        return text(start, m_pos - 1);
    }
    return std::nullopt;
}

bool TOMLLiteParser::value(int depth)
{
    const char32_t c = peek();
    // Three marks open a multi-line string. Two marks followed by anything else are an empty
    // string, which basicString() reads as an opening and a closing mark.
    if (c == U'"')
        return peek(1) == U'"' && peek(2) == U'"' ? multiline(U'"') : basicString().has_value();
    if (c == U'\'')
        return peek(1) == U'\'' && peek(2) == U'\'' ? multiline(U'\'') : literalString();
    // Depth grows only here and for inline tables below, so a key's value starts at 0 and its
    // outermost array is at 1.
    if (c == U'[')
        return array(depth + 1);
    if (c == U'{')
        return inlineTable(depth + 1);
    return bareValue();
}

std::optional<QString> TOMLLiteParser::basicString()
{
    ++m_pos;
    QString decoded;
    for (;;) {
        if (atEnd())
            return std::nullopt;
        const char32_t c = peek();
        ++m_pos;
        if (c == U'"')
            return decoded;
        if (c == U'\n')
            return std::nullopt;
        if (c != U'\\') {
            decoded += TextRules::scalarText(c);
            continue;
        }
        if (atEnd())
            return std::nullopt;
        const char32_t escape = peek();
        ++m_pos;
        switch (escape) {
        case U'"':
            decoded.append(u'"');
            break;
        case U'\\':
            decoded.append(u'\\');
            break;
        case U'b':
            decoded.append(QChar(0x08));
            break;
        case U'e':
            decoded.append(QChar(0x1B));
            break;
        case U'f':
            decoded.append(QChar(0x0C));
            break;
        case U'n':
            decoded.append(QChar(0x0A));
            break;
        case U'r':
            decoded.append(QChar(0x0D));
            break;
        case U't':
            decoded.append(QChar(0x09));
            break;
        case U'u':
        case U'U': {
            const int digits = escape == U'u' ? 4 : 8;
            char32_t scalar = 0;
            for (int i = 0; i < digits; ++i) {
                const int digit = hexDigitValue(peek());
                if (digit < 0)
                    return std::nullopt;
                scalar = scalar * 16 + char32_t(digit);
                ++m_pos;
            }
            if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
                return std::nullopt;
            decoded += TextRules::scalarText(scalar);
            break;
        }
        default:
            return std::nullopt;
        }
    }
}

bool TOMLLiteParser::literalString()
{
    ++m_pos;
    for (;;) {
        if (atEnd() || peek() == U'\n')
            return false;
        if (peek() == U'\'') {
            ++m_pos;
            return true;
        }
        ++m_pos;
    }
}

bool TOMLLiteParser::multiline(char32_t quote)
{
    m_pos += 3;
    while (!atEnd()) {
        const char32_t c = peek();
        // The backslash and the character after it are stepped over together, so an escaped quote
        // cannot count towards the closing three. Single-quoted strings have no escapes and skip
        // this.
        if (quote == U'"' && c == U'\\') {
            m_pos += 2;
            continue;
        }
        if (c == quote && peek(1) == quote && peek(2) == quote) {
            m_pos += 3;
            // Up to two more marks are content that sits against the closing ones.
            for (int extra = 0; extra < 2 && peek() == quote; ++extra)
                ++m_pos;
            return true;
        }
        ++m_pos;
    }
    return false;
}

// An array may be empty, span lines, hold comments and end with a comma: after a comma the loop
// starts again and accepts the closing bracket.
bool TOMLLiteParser::array(int depth)
{
    if (depth > maxNesting)
        return false;
    ++m_pos;
    for (;;) {
        if (!blank())
            return false;
        if (peek() == U']') {
            ++m_pos;
            return true;
        }
        if (!value(depth) || !blank())
            return false;
        if (peek() == U',') {
            ++m_pos;
            continue;
        }
        if (peek() == U']') {
            ++m_pos;
            return true;
        }
        return false;
    }
}

// Stricter than an array: only blanks are skipped between the parts, so a line break there is
// refused, and after a comma another key must follow. Names are compared within this table alone,
// so { a = 1, a = 2 } is refused.
bool TOMLLiteParser::inlineTable(int depth)
{
    if (depth > maxNesting)
        return false;
    ++m_pos;
    spaces();
    if (peek() == U'}') {
        ++m_pos;
        return true;
    }
    QSet<QString> names;
    for (;;) {
        spaces();
        const std::optional<QString> name = key();
        if (!name)
            return false;
        spaces();
        if (peek() != U'=')
            return false;
        ++m_pos;
        spaces();
        if (!value(depth))
            return false;
        spaces();
        if (names.contains(*name))
            return false;
        names.insert(*name);
        if (peek() == U',') {
            ++m_pos;
            continue;
        }
        if (peek() == U'}') {
            ++m_pos;
            return true;
        }
        return false;
    }
}

bool TOMLLiteParser::bareValue()
{
    const qsizetype start = m_pos;
    bool hasHyphen = false;
    for (;;) {
        const char32_t c = peek();
        if (isTomlLiteBareValueChar(c)) {
            hasHyphen = hasHyphen || c == U'-';
            // Ten is the length of a date such as 1979-05-27. The hyphen test keeps a ten-digit
            // number followed by a blank from being read on.
            ++m_pos;
        } else if (c == U' ' && m_pos - start == 10 && hasHyphen && isTomlLiteDigit(peek(1))) {
            // A date and a time of day written with a space between them.
            ++m_pos;
        } else {
            break;
        }
    }
    // Nothing read means the value is missing, as in a line that ends after the equals sign; the
    // check also keeps the index below in range.
    if (m_pos == start)
        return false;
    // What starts with neither a sign nor a digit must be one of these words exactly, so an
    // unquoted yes is refused.
    static const QSet<QString> words = { u"true"_s, u"false"_s, u"inf"_s, u"nan"_s, u"+inf"_s, u"-inf"_s };
    const char32_t first = m_text[size_t(start)];
    return first == U'+' || first == U'-' || isTomlLiteDigit(first) || words.contains(text(start, m_pos));
}

QString TOMLLiteParser::text(qsizetype from, qsizetype to) const
{
    const qsizetype end = std::min(to, qsizetype(m_text.size()));
    if (from >= end)
        return QString();
    return TextRules::scalarsText(std::span(m_text).subspan(size_t(from), size_t(end - from)));
}

std::optional<Segments> TOMLLiteParser::document()
{
    Segments result;
    bool inTable = false;
    QString header;
    qsizetype segmentStart = 0;
    QSet<QString> standardTables;
    // Keys seen so far, one set per table. The empty name holds the lines before the first header.
    QHash<QString, QSet<QString>> keysByNamespace { { QString(), {} } };
    QString currentNamespace;

    // Uses the header and start of the table being left, so it must run before either is replaced.
    const auto closeSegment = [&](qsizetype end) {
        result.tables.append({ header, trimmedOf(text(segmentStart, end), isTomlLiteLineBreak) });
    };

    for (;;) {
        const qsizetype lineStart = m_pos;
        spaces();
        if (atEnd())
            break;
        const char32_t c = peek();
        if (c == U'#' || c == U'\r' || c == U'\n') {
            if (!endOfLine())
                return std::nullopt;
            continue;
        }
        if (c == U'[') {
            if (inTable)
                closeSegment(lineStart);
            if (!result.firstTable)
                result.firstTable = lineStart;
            ++m_pos;
            const bool arrayOfTables = peek() == U'[';
            if (arrayOfTables)
                ++m_pos;
            spaces();
            const std::optional<QString> name = key();
            if (!name)
                return std::nullopt;
            spaces();
            if (peek() != U']')
                return std::nullopt;
            ++m_pos;
            if (arrayOfTables) {
                if (peek() != U']')
                    return std::nullopt;
                ++m_pos;
            }
            if (!endOfLine())
                return std::nullopt;
            // With [[a]] at positions 0 and 12 the namespaces are a[]0 and a[]12, so both elements
            // may define the same key.
            if (arrayOfTables) {
                // Every element is a table of its own, so its keys get a namespace of their own.
                currentNamespace = *name + u"[]"_s + QString::number(lineStart);
            } else {
                if (standardTables.contains(*name))
                    return std::nullopt;
                standardTables.insert(*name);
                currentNamespace = *name;
            }
            header = *name;
            segmentStart = lineStart;
            inTable = true;
            continue;
        }
        const std::optional<QString> name = key();
        if (!name)
            return std::nullopt;
        spaces();
        if (peek() != U'=')
            return std::nullopt;
        ++m_pos;
        spaces();
        if (!value(0))
            return std::nullopt;
        // Taken before endOfLine() moves on, so the stored text leaves out the comment: a = 1 # x
        // is kept as a = 1.
        const qsizetype valueEnd = m_pos;
        if (!endOfLine())
            return std::nullopt;
        QSet<QString> &defined = keysByNamespace[currentNamespace];
        if (defined.contains(*name))
            return std::nullopt;
        defined.insert(*name);
        if (!inTable)
            result.topLevel.append({ *name, trimmedOf(text(lineStart, valueEnd), isTomlLiteSpaceOrTab) });
    }
    // A table is closed by the next header, so the last one still has to be closed at the end of
    // the text.
    if (inTable)
        closeSegment(qsizetype(m_text.size()));
    return result;
}

bool isTomlLiteBareKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (!isTomlLiteBareKeyChar(c.unicode()))
            return false;
    }
    return true;
}

} // namespace

std::optional<Segments> segments(const QString &text)
{
    return TOMLLiteParser(text).document();
}

bool validate(const QString &text)
{
    return segments(text).has_value();
}

// A key with a dot is quoted, because written bare it would be read back as two parts; an empty
// key becomes a pair of quotes.
QString line(const QString &key, const QString &value)
{
    if (isTomlLiteBareKey(key))
        return key + u" = "_s + value;
    QString quoted;
    quoted.reserve(key.size() + 2);
    quoted.append(u'"');
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'\\') {
            quoted.append(u"\\\\"_s);
        } else if (u == u'"') {
            quoted.append(u"\\\""_s);
        } else if (u < 0x20 || u == 0x7F) {
            // A raw line break inside the quotes would end the line early and let the rest of
            // the key be read as a line of its own; every control character is escaped.
            quoted.append(u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0').toUpper());
        } else {
            quoted.append(c);
        }
    }
    quoted.append(u'"');
    return quoted + u" = "_s + value;
}

} // namespace quenby::TOMLLite
