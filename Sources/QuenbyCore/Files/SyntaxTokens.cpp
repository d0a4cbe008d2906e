/*
 * Splits source text into coloured spans, line by line, with a small hand-written scanner. lines()
 * picks a language from the path, then passes each line with one shared State to line(), which
 * hands it to a SyntaxLineReader. That State carries an open block comment from one line to the
 * next, so lines must be read in order from the top. Scanning moves by user-perceived characters,
 * so a mark such as a quote or slash counts only when no combining mark is attached to it.
 * Languages are grouped into families, and each family shares one keyword table.
 */
#include "Files/SyntaxTokens.h"

#include <QChar>
#include <QSet>
#include <QString>

#include <utility>

namespace quenby::SyntaxTokens {
namespace {

using StringTable = QSet<QStringView>;

// Built once on first use (thread-safe static initialisation) and only read afterwards.
// The literals live for the whole program, so views onto them stay valid.
const StringTable &syntaxCLikeExtensions()
{
    // Entries must be lower case, because language() lowers the file name before it looks here.
    static const StringTable table {
        u"ts", u"tsx", u"mts", u"cts", u"js", u"jsx", u"mjs", u"cjs", u"swift", u"go", u"rs", u"c",
        u"h", u"cc", u"cpp", u"cxx", u"hpp", u"m", u"mm", u"java", u"kt", u"kts", u"cs", u"css",
        u"scss", u"less", u"dart", u"php", u"scala", u"groovy", u"gradle", u"proto", u"zig",
        u"jsonc", u"vue", u"svelte",
    };
    return table;
}

const StringTable &syntaxHashExtensions()
{
    static const StringTable table {
        u"py", u"rb", u"sh", u"bash", u"zsh", u"fish", u"yaml", u"yml", u"toml", u"r", u"pl",
        u"conf", u"ini", u"env", u"cfg", u"tf", u"nix", u"ex", u"exs",
    };
    return table;
}

// Whole file names, for files that an extension cannot identify. ".env" belongs here because
// language() does not treat a leading dot as the start of an extension.
const StringTable &syntaxHashNames()
{
    static const StringTable table {
        u"dockerfile", u"makefile", u"gemfile", u"rakefile", u"procfile", u"brewfile", u".env",
    };
    return table;
}

// The lookup is case-sensitive, which is why both "self" and "Self" are listed. The words of
// several languages are pooled, so a word reserved in one of them is coloured in all of the
// family.
const StringTable &syntaxCLikeKeywords()
{
    static const StringTable table {
        u"import", u"export", u"from", u"as", u"default", u"async", u"await", u"function",
        u"return", u"const", u"let", u"var", u"if", u"else", u"for", u"while", u"do", u"switch",
        u"case", u"break", u"continue", u"new", u"class", u"extends", u"implements", u"interface",
        u"type", u"enum", u"public", u"private", u"protected", u"static", u"readonly", u"this",
        u"super", u"null", u"undefined", u"true", u"false", u"try", u"catch", u"finally", u"throw",
        u"throws", u"typeof", u"instanceof", u"in", u"of", u"void", u"yield", u"delete", u"func",
        u"struct", u"protocol", u"extension", u"guard", u"defer", u"self", u"Self", u"nil",
        u"init", u"deinit", u"rethrows", u"inout", u"where", u"some", u"any", u"package", u"fn",
        u"mut", u"pub", u"use", u"mod", u"impl", u"trait", u"match", u"loop", u"crate", u"go",
        u"chan", u"range", u"select", u"fallthrough", u"final", u"override", u"abstract", u"fun",
        u"val", u"object", u"when", u"is", u"namespace", u"using", u"declare", u"keyof",
    };
    return table;
}

const StringTable &syntaxHashKeywords()
{
    static const StringTable table {
        u"def", u"class", u"return", u"if", u"elif", u"else", u"for", u"while", u"in", u"import",
        u"from", u"as", u"with", u"try", u"except", u"finally", u"raise", u"lambda", u"pass",
        u"break", u"continue", u"None", u"True", u"False", u"and", u"or", u"not", u"is", u"yield",
        u"async", u"await", u"global", u"nonlocal", u"assert", u"del", u"end", u"do", u"module",
        u"require", u"then", u"fi", u"done", u"esac", u"function", u"export", u"local", u"true",
        u"false", u"null", u"yes", u"no", u"unless", u"elsif",
    };
    return table;
}

const StringTable &syntaxJsonKeywords()
{
    static const StringTable table { u"true", u"false", u"null" };
    return table;
}

const StringTable &syntaxBuiltinTypes()
{
    static const StringTable table {
        u"number", u"string", u"boolean", u"void", u"any", u"unknown", u"never", u"bigint",
        u"object", u"symbol",
    };
    return table;
}

// The code point at `i` and how many units it takes; a lone surrogate stands for itself.
struct SyntaxCodePoint
{
    char32_t value = 0;
    qsizetype size = 1;
};

// `i` must lie inside the text. The unit after it is bounds-checked, so a high surrogate at the
// very end is returned alone with size 1.
SyntaxCodePoint syntaxCodePointAt(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        return { QChar::surrogateToUcs4(unit, text[i + 1].unicode()), 2 };
    return { unit, 1 };
}

bool syntaxIsPictographic(char32_t cp)
{
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF)
        || (cp >= 0x2300 && cp <= 0x23FF) || (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0xA9 || cp == 0xAE;
}

// Code points that stay in the character before them: combining marks, joiners, emoji
// modifiers and tags. Everything below U+0300 starts a character of its own.
bool syntaxExtends(char32_t cp)
{
    if (cp < 0x300)
        return false;
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    // These are not in a mark category, so they need their own test: the zero-width non-joiner,
    // the five skin tones and the tag characters used in some flags.
    return cp == 0x200C || (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F);
}

// Whether the code point starting at `i` continues the character before it.
bool syntaxContinuesAt(QStringView text, qsizetype i)
{
    // The end of the text counts as not continuing, so callers may pass the index after their last
    // unit without checking it.
    if (i >= text.size() || text[i].unicode() < 0x300)
        return false;
    return syntaxExtends(syntaxCodePointAt(text, i).value);
}

// Where the user-perceived character starting at `i` ends.
qsizetype syntaxCharacterEnd(QStringView text, qsizetype i)
{
    // "e" followed by U+0301 ends two units later. A woman, a joiner and a laptop form one
    // character of 2 + 1 + 2 = 5 units, and the loop goes on from there, so longer joined chains
    // stay whole as well.
    const qsizetype n = text.size();
    SyntaxCodePoint first = syntaxCodePointAt(text, i);
    qsizetype end = i + first.size;
    while (end < n) {
        const char16_t unit = text[end].unicode();
        if (unit < 0x300)
            break;
        const SyntaxCodePoint next = syntaxCodePointAt(text, end);
        if (syntaxExtends(next.value)) {
            end += next.size;
        } else if (next.value == 0x200D) {
            // A joiner binds the pictograph after it into the same character.
            end += next.size;
            if (end < n) {
                const SyntaxCodePoint joined = syntaxCodePointAt(text, end);
                if (syntaxIsPictographic(joined.value))
                    end += joined.size;
            }
        } else {
            break;
        }
    }
    return end;
}

// The character at [start, end) is exactly the one ASCII mark.
bool syntaxIsMark(QStringView text, qsizetype start, qsizetype end, char16_t mark)
{
    return end == start + 1 && text[start].unicode() == mark;
}

bool syntaxIsLetter(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // Letter numbers and circled letters are alphabetic too, though not in a letter category.
    return QChar::isLetter(cp) || QChar::category(cp) == QChar::Number_Letter || (cp >= 0x24B6 && cp <= 0x24E9);
}

// Outside ASCII this takes in all Unicode number categories, so "²" starts a number just as "2"
// does.
bool syntaxIsNumber(char32_t cp)
{
    if (cp < 0x80)
        return cp >= '0' && cp <= '9';
    return QChar::isNumber(cp);
}

// `character` must not be empty. A single code point is judged by its category, plus the capital
// Roman numerals and circled capitals, which are not in the uppercase letter category. A longer
// one, such as "E" with U+0301, is compared with its converted forms; the lower-case comparison
// rules out characters that have no case.
bool syntaxIsUppercase(QStringView character)
{
    const SyntaxCodePoint first = syntaxCodePointAt(character, 0);
    if (first.size == character.size())
        return QChar::isUpper(first.value) || (first.value >= 0x2160 && first.value <= 0x216F)
            || (first.value >= 0x24B6 && first.value <= 0x24CF);
    const QString upper = character.toString().toUpper();
    return upper == character && character.toString().toLower() != character;
}

// Reads one line once: read() moves the token list out, so a reader is not reused. Tokens are
// added in reading order and cover the line without gaps or overlaps. The State belongs to the
// caller and is updated in place.
class SyntaxLineReader
{
public:
    SyntaxLineReader(QStringView text, Language language, State &state)
        : m_text(text)
        , m_n(text.size())
        , m_language(language)
        , m_state(state)
    { }

    QList<Token> read()
    {
        qsizetype w = 0;
        if (m_state.inBlockComment) {
            const qsizetype close = findClose(0);
            if (close < 0) {
                add(Kind::comment, 0, m_n);
                return std::move(m_tokens);
            }
            add(Kind::comment, 0, close + 2);
            m_state.inBlockComment = false;
            w = close + 2;
            m_previousStart = close + 1;
        }
        const bool cLike = m_language == Language::cLike;
        while (w < m_n) {
            const qsizetype end = syntaxCharacterEnd(m_text, w);
            const bool single = end == w + 1;
            // Zero stands for a character of more than one unit, so none of the ASCII comparisons
            // below can match it.
            const char16_t c = single ? m_text[w].unicode() : 0;
            // "/" opens a comment only with a "/" or "*" standing alone right after it.
            const char16_t after = cLike && c == u'/' && end < m_n && !syntaxContinuesAt(m_text, end + 1)
                ? m_text[end].unicode()
                : 0;
            if (after == u'/') {
                add(Kind::comment, w, m_n);
                break;
            }
            if (after == u'*') {
                const qsizetype nextEnd = end + 1;
                const qsizetype close = findClose(nextEnd);
                if (close < 0) {
                    add(Kind::comment, w, m_n);
                    m_state.inBlockComment = true;
                    break;
                }
                add(Kind::comment, w, close + 2);
                m_previousStart = close + 1;
                w = close + 2;
                continue;
            }
            if (m_language == Language::hash && c == u'#') {
                add(Kind::comment, w, m_n);
                break;
            }
            // Strings are taken whole before words and comments are looked for, so "//" or "#"
            // inside quotes does not start a comment. The backtick counts as a quote in the C-like
            // family alone.
            if (c == u'"' || c == u'\'' || (cLike && c == u'`')) {
                w = readString(w, end, c);
                continue;
            }
            const char32_t first = syntaxCodePointAt(m_text, w).value;
            // Numbers are tried before words, so a character that counts as both, such as the
            // Roman numeral U+2167, starts a number. The digit in "x2" does not get here, because
            // readWord() has already taken it.
            if (syntaxIsNumber(first) && !previousJoinsNumber()) {
                w = readNumber(w);
                continue;
            }
            if (syntaxIsLetter(first) || c == u'_' || c == u'$') {
                w = readWord(w);
                continue;
            }
            add(Kind::plain, w, end);
            m_previousStart = w;
            w = end;
        }
        return std::move(m_tokens);
    }

private:
    void add(Kind kind, qsizetype start, qsizetype end)
    {
        if (end <= start)
            return;
        // Neighbouring plain spans are merged to keep the list short: "a + b" becomes one token of
        // length 5. This relies on spans arriving in order without gaps, since just the length
        // grows. Other kinds are kept apart.
        if (kind == Kind::plain && !m_tokens.isEmpty() && m_tokens.last().kind == Kind::plain) {
            m_tokens.last().length += end - start;
            return;
        }
        m_tokens.append(Token { start, end - start, kind });
    }

    // The position of the first "*" directly followed by "/" at or after `from`, or -1.
    qsizetype findClose(qsizetype from) const
    {
        qsizetype at = from;
        while (at < m_n) {
            const qsizetype found = m_text.indexOf(u"*/", at);
            if (found < 0)
                return -1;
            // No mark joins a character before an ASCII "*"; one after the "/" makes the "/"
            // another character.
            if (!syntaxContinuesAt(m_text, found + 2))
                return found;
            at = found + 1;
        }
        return -1;
    }

    bool previousJoinsNumber() const
    {
        if (m_previousStart < 0)
            return false;
        const char32_t cp = syntaxCodePointAt(m_text, m_previousStart).value;
        const qsizetype end = syntaxCharacterEnd(m_text, m_previousStart);
        return syntaxIsLetter(cp) || syntaxIsNumber(cp) || syntaxIsMark(m_text, m_previousStart, end, u'_');
    }

    // Returns the position after the string, whose token includes both quotes. `firstEnd` is the
    // position after the opening quote. A string left open runs to the end of the line and is not
    // remembered for the next one.
    qsizetype readString(qsizetype w, qsizetype firstEnd, char16_t quote)
    {
        qsizetype p = firstEnd;
        qsizetype last = w;
        while (p < m_n) {
            const qsizetype end = syntaxCharacterEnd(m_text, p);
            last = p;
            if (syntaxIsMark(m_text, p, end, quote)) {
                p = end;
                break;
            }
            // The character after a backslash is skipped unread, so an escaped quote does not end
            // the string and the second of two backslashes does not escape anything. A backslash
            // at the end of the line has nothing to skip.
            if (syntaxIsMark(m_text, p, end, u'\\')) {
                p = end;
                if (p < m_n) {
                    last = p;
                    p = syntaxCharacterEnd(m_text, p);
                }
                continue;
            }
            p = end;
        }
        add(Kind::string, w, p);
        m_previousStart = last;
        return p;
    }

    // A number runs over letters, numbers, "." and "_".
    qsizetype readNumber(qsizetype w)
    {
        // "0xFF", "1_000" and "1.5e3" are each one token. A sign is not part of a number, so
        // "1e-5" gives the number "1e", a plain "-" and the number "5".
        qsizetype p = w;
        while (p < m_n) {
            const qsizetype end = syntaxCharacterEnd(m_text, p);
            const char32_t cp = syntaxCodePointAt(m_text, p).value;
            const bool single = end == p + 1;
            const char16_t c = single ? m_text[p].unicode() : 0;
            const bool takes = syntaxIsLetter(cp) || syntaxIsNumber(cp) || c == u'_'
                || c == u'.';
            if (!takes)
                break;
            m_previousStart = p;
            p = end;
        }
        add(Kind::number, w, p);
        return p;
    }

    // The caller has already seen that the first character is a letter, "_" or "$", so at least
    // one character is taken and the scan moves on. Digits are accepted from the second character
    // onwards.
    qsizetype readWord(qsizetype w)
    {
        qsizetype p = w;
        while (p < m_n) {
            const qsizetype end = syntaxCharacterEnd(m_text, p);
            const char32_t cp = syntaxCodePointAt(m_text, p).value;
            const char16_t c = end == p + 1 ? m_text[p].unicode() : 0;
            if (!(syntaxIsLetter(cp) || syntaxIsNumber(cp) || c == u'_' || c == u'$'))
                break;
            m_previousStart = p;
            p = end;
        }
        add(classify(w, p), w, p);
        return p;
    }

    // The rules run from strongest to weakest: keyword, call, type, plain. "if (" therefore stays
    // a keyword, and "Widget(" is a function although it starts with a capital.
    Kind classify(qsizetype start, qsizetype end) const
    {
        const QStringView word = m_text.sliced(start, end - start);
        const StringTable &keywords = m_language == Language::cLike ? syntaxCLikeKeywords()
            : m_language == Language::hash                        ? syntaxHashKeywords()
                                                                  : syntaxJsonKeywords();
        if (keywords.contains(word))
            return Kind::keyword;
        if (m_language == Language::json)
            return Kind::plain;
        // next: the first character after the word that is not a space. A space that carries
        // a mark is not a space, and neither is a tab.
        qsizetype next = end;
        while (next < m_n && m_text[next].unicode() == u' ' && !syntaxContinuesAt(m_text, next + 1))
            ++next;
        const bool nextIsOpen = next < m_n && m_text[next].unicode() == u'('
            && !syntaxContinuesAt(m_text, next + 1);
        if (nextIsOpen)
            return Kind::function;
        // The hash family stops here: it has keywords and calls but no type colouring.
        if (m_language == Language::hash)
            return Kind::plain;
        // prev: the units before the word are whole characters here, because the word starts
        // a character of its own; an ASCII mark right before it is therefore a character alone.
        qsizetype prev = start;
        while (prev > 0 && m_text[prev - 1].unicode() == u' ')
            --prev;
        const char16_t before = prev > 0 ? m_text[prev - 1].unicode() : 0;
        const bool nextIsDot = next < m_n && m_text[next].unicode() == u'.'
            && !syntaxContinuesAt(m_text, next + 1);
        const QStringView firstCharacter = m_text.sliced(start, syntaxCharacterEnd(m_text, start) - start);
        // A capitalised word counts as a type unless a dot touches it on either side, spaces
        // aside. "Widget" is a type, while both words of "Foo.Bar" stay plain.
        if (syntaxIsUppercase(firstCharacter) && !nextIsDot && before != u'.')
            return Kind::type;
        // Lower-case type names need a colon before them, as in "x: string"; elsewhere "string" is
        // an ordinary name.
        if (before == u':' && syntaxBuiltinTypes().contains(word))
            return Kind::type;
        return Kind::plain;
    }

    // A view, not a copy: the text must outlive the reader. The tokens hold positions and lengths,
    // so they do not depend on it.
    QStringView m_text;
    qsizetype m_n = 0;
    Language m_language;
    State &m_state;
    QList<Token> m_tokens;
    // The start of the character right before the reading position; -1 at the line's start.
    qsizetype m_previousStart = -1;
};

} // namespace

// "src/Dockerfile.dev" is in the hash family by its name, which is tested before the extension.
// Trailing slashes are dropped first, and a path without a slash is used whole, since lastIndexOf
// gives -1 and the slice starts at 0.
Language language(QStringView path)
{
    QStringView trimmed = path;
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString name = trimmed.sliced(slash + 1).toString().toLower();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 does not start an extension, so ".json" has none. The view points into
    // `name`, which must stay alive while it is used.
    const QStringView extension = dot > 0 ? QStringView(name).sliced(dot + 1) : QStringView();
    if (syntaxHashNames().contains(QStringView(name)) || name.startsWith(u"dockerfile"))
        return Language::hash;
    if (extension == u"json")
        return Language::json;
    if (syntaxCLikeExtensions().contains(extension))
        return Language::cLike;
    if (syntaxHashExtensions().contains(extension))
        return Language::hash;
    return Language::plain;
}

QList<Token> line(QStringView text, Language language, State &state)
{
    // An empty line gets one token of length 0 and leaves the state alone, so a blank line inside
    // a block comment does not end it.
    if (language == Language::plain || text.isEmpty())
        return { Token { 0, text.size(), Kind::plain } };
    return SyntaxLineReader(text, language, state).read();
}

QList<LineTokens> lines(QStringView text, QStringView path)
{
    const Language chosen = language(path);
    // One state serves the whole text; a fresh one per line would lose block comments that span
    // several lines.
    State state;
    QList<LineTokens> result;
    result.reserve(text.count(u'\n') + 1);
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = text.indexOf(u'\n', start);
        const qsizetype end = feed < 0 ? text.size() : feed;
        // The line's start counts from the beginning of the text, while its tokens count from the
        // beginning of the line. The line feed belongs to neither line.
        result.append(LineTokens { start, end - start, line(text.sliced(start, end - start), chosen, state) });
        // The last line is added before the loop ends, so there is always one more line than there
        // are line feeds: "a\n" gives "a" and an empty line starting at 2, and empty text gives
        // one empty line.
        if (feed < 0)
            break;
        start = feed + 1;
    }
    return result;
}

} // namespace quenby::SyntaxTokens
