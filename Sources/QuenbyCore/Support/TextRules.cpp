#include "TextRules.h"

#include <QStringDecoder>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <utility>

namespace quenby::TextRules {

namespace {

bool splitsPair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// The next and the previous boundary of `finder` over `text`, never one between the two halves
// of a surrogate pair: within a run of Indic letters Qt puts a grapheme boundary between every
// two units, halves of a pair included. -1 past either end.
qsizetype nextBoundary(QTextBoundaryFinder &finder, QStringView text)
{
    qsizetype end = finder.toNextBoundary();
    while (splitsPair(text, end))
        end = finder.toNextBoundary();
    return end;
}

qsizetype previousBoundary(QTextBoundaryFinder &finder, QStringView text)
{
    qsizetype start = finder.toPreviousBoundary();
    while (splitsPair(text, start))
        start = finder.toPreviousBoundary();
    return start;
}

} // namespace

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isWhiteSpace(QChar c)
{
    return isBlank(c) || isLineBreak(c);
}

QStringView trimmedBlanks(QStringView text)
{
    return trimmedBy(text, isBlank);
}

QStringView trimmedWhiteSpace(QStringView text)
{
    return trimmedBy(text, isWhiteSpace);
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

QList<QStringView> nonEmptyLines(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        if (i > start)
            pieces.append(text.sliced(start, i - start));
        start = i + 1;
    }
    return pieces;
}

std::optional<qint64> decimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

bool codePointLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = nextBoundary(finder, text);
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (nextBoundary(finder, text) >= 0)
        ++count;
    return count;
}

QStringView firstCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    const qsizetype next = nextBoundary(finder, text);
    return text.first(next > 0 ? next : text.size());
}

QStringView lastCharacter(QStringView text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    const qsizetype previous = previousBoundary(finder, text);
    return text.sliced(previous >= 0 ? previous : 0);
}

QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = nextBoundary(finder, text); end != -1; end = nextBoundary(finder, text)) {
        if (end > start)
            result.append(text.sliced(start, end - start));
        start = end;
    }
    return result;
}

QString searchFolded(const QString &text)
{
    // Plain ASCII has nothing to decompose or strip, and folds by lowering: the common case
    // (names as people type them) skips both normalisations.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            bare.append(c);
    }
    // Decomposing also splits every Hangul syllable into its letters; composed again, one
    // syllable typed cannot match the first half of another.
    bare = bare.normalized(QString::NormalizationForm_C);

    QString folded;
    folded.reserve(bare.size());
    for (qsizetype i = 0; i < bare.size();) {
        const qsizetype width
            = bare.at(i).isHighSurrogate() && i + 1 < bare.size() && bare.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (bare.at(i).unicode() < 0x80) {
            folded.append(bare.at(i).toLower());
        } else {
            // QString folds one character into one; where the full fold gives more ("ß"
            // and "ẞ" give "ss", the "ﬁ" ligature "fi"), the upper case is that longer
            // form, and folding it gives the full fold.
            const QString one = bare.sliced(i, width).toCaseFolded();
            const QString upper = one.toUpper();
            folded += upper.size() > one.size() ? upper.toCaseFolded() : one;
        }
        i += width;
    }
    return folded;
}

std::optional<QString> strictUtf8(QByteArrayView bytes, bool keepByteOrderMark)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
        keepByteOrderMark ? QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom
                          : QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString scalarsText(std::span<const char32_t> scalars)
{
    QString text;
    text.reserve(qsizetype(scalars.size()));
    for (const char32_t scalar : scalars)
        text.append(QChar::fromUcs4(scalar));
    return text;
}

QString scalarsText(const QList<uint> &scalars)
{
    QString text;
    text.reserve(scalars.size());
    for (const uint scalar : scalars)
        text.append(QChar::fromUcs4(char32_t(scalar)));
    return text;
}

QString scalarText(char32_t scalar)
{
    return QStringView(QChar::fromUcs4(scalar)).toString();
}

bool isControl(QChar c)
{
    const char16_t unit = c.unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

QString replacingControls(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (isControl(c))
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        line.append(c == u'\t' || isLineBreak(c) ? QChar(u' ') : c);
    }
    return line;
}

bool isDirectionControl(char32_t scalar)
{
    return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F || (scalar >= 0x202A && scalar <= 0x202E)
        || (scalar >= 0x2066 && scalar <= 0x2069);
}

namespace {

bool isDefaultIgnorable(char32_t scalar)
{
    // Unicode's Default_Ignorable_Code_Point, less the format characters, which are hidden
    // by their category.
    return scalar == 0x034F || scalar == 0x115F || scalar == 0x1160 || scalar == 0x17B4 || scalar == 0x17B5
        || (scalar >= 0x180B && scalar <= 0x180F) || scalar == 0x2065 || scalar == 0x3164
        || (scalar >= 0xFE00 && scalar <= 0xFE0F) || scalar == 0xFFA0 || (scalar >= 0xFFF0 && scalar <= 0xFFF8)
        || (scalar >= 0xE0000 && scalar <= 0xE0FFF);
}

bool isPresentationSelector(char32_t scalar)
{
    return scalar == 0xFE0E || scalar == 0xFE0F;
}

bool isJoiner(char32_t scalar)
{
    return scalar == 0x200C || scalar == 0x200D;
}

// Whether a presentation selector after `scalar` may spell an emoji: the keycap bases, the
// symbols of the first plane that have an emoji form (arrows, dingbats, the misc. symbols,
// ©, ®, ‼, ™, ℹ, the Japanese marks) and everything of the emoji planes' blocks. No letter of
// a script is among them, so a selector after each letter is marked.
bool mayBeEmoji(char32_t scalar)
{
    if (scalar == u'#' || scalar == u'*' || (scalar >= u'0' && scalar <= u'9') || scalar == 0xA9 || scalar == 0xAE)
        return true;
    if (scalar == 0x2139 || scalar == 0x3030 || scalar == 0x303D || scalar == 0x3297 || scalar == 0x3299)
        return true;
    if ((scalar >= 0x2000 && scalar <= 0x2BFF) || (scalar >= 0x1F000 && scalar <= 0x1FAFF)) {
        const QChar::Category category = QChar::category(scalar);
        return category != QChar::Other_Format && category != QChar::Separator_Space
            && (category < QChar::Letter_Uppercase || category > QChar::Letter_Other);
    }
    return false;
}

bool isMark(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// The scalar at `at` and how many units it takes.
std::pair<char32_t, qsizetype> scalarAt(QStringView text, qsizetype at)
{
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return { QChar::surrogateToUcs4(text.at(at), text.at(at + 1)), 2 };
    return { text.at(at).unicode(), 1 };
}

// Whether a cluster begins with what draws nothing of its own (a mark, a format character or
// another default-ignorable one) or only extends the character before it (a skin tone, the
// half-width sound marks). Such a cluster stands where something invisible has cut a letter's
// marks off it, or where Qt's boundaries within a run of Indic letters split a character, and
// is drawn on the letter before it.
bool drawsNothing(QStringView cluster)
{
    const char32_t scalar = scalarAt(cluster, 0).first;
    return isMark(scalar) || isDefaultIgnorable(scalar) || QChar::category(scalar) == QChar::Other_Format
        || scalar == 0xFF9E || scalar == 0xFF9F || (scalar >= 0x1F3FB && scalar <= 0x1F3FF);
}

// What one character has kept so far.
struct CharacterBound
{
    qsizetype marks = 0;
    qsizetype units = 0;
    // A scalar did not fit: the rest of the character is left out.
    bool full = false;
};

// Appends one cluster of the character `bound` counts, kept within the marks and units one
// character may carry; past the first scalar that does not fit, the rest of the character shows
// as one U+FFFD.
void appendBounded(QString &to, QStringView cluster, CharacterBound &bound)
{
    for (qsizetype at = 0; at < cluster.size() && !bound.full;) {
        const auto [scalar, width] = scalarAt(cluster, at);
        const bool mark = bound.units > 0 && isMark(scalar);
        if (bound.units + width > characterUnits || (mark && bound.marks == characterMarks)) {
            to += QChar(QChar::ReplacementCharacter);
            bound.full = true;
            return;
        }
        bound.marks += mark ? 1 : 0;
        bound.units += width;
        to += cluster.sliced(at, width);
        at += width;
    }
}

struct BoundedHead
{
    QString text;
    // Whether the text goes on past what `text` holds.
    bool cut = false;
};

// Below U+0300 there is no mark and, but for the soft hyphen, no format character: each
// character is one unit (or a CR LF pair), well within the bounds.
bool onlyPlainCharacters(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300 && c.unicode() != 0xAD; });
}

// The first `count` characters of `text`, each bounded by appendBounded, reading no more than
// `count` bounded characters can take: a text of a million marks costs no more than one of
// ordinary letters. A negative count reads the whole text.
BoundedHead boundedHead(const QString &text, qsizetype count)
{
    if (count < 0 && onlyPlainCharacters(text))
        return { text, false };
    const qsizetype reach
        = count < 0 || count >= text.size() / characterUnits ? text.size() : count * characterUnits;
    const QStringView read = QStringView(text).first(reach);
    BoundedHead head;
    head.text.reserve(read.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, read.data(), read.size());
    qsizetype start = 0;
    qsizetype taken = 0;
    CharacterBound bound;
    for (qsizetype end = nextBoundary(finder, read); end >= 0; end = nextBoundary(finder, read)) {
        const QStringView cluster = read.sliced(start, end - start);
        if (taken == 0 || !drawsNothing(cluster)) {
            if (count >= 0 && taken == count)
                break;
            bound = {};
            ++taken;
        }
        appendBounded(head.text, cluster, bound);
        start = end;
    }
    head.cut = start < text.size();
    return head;
}

} // namespace

bool isHiddenCharacter(char32_t scalar)
{
    if (isJoiner(scalar))
        return false;
    if (scalar == 0x2800 || isDefaultIgnorable(scalar))
        return true;
    if (scalar < 0x10000) {
        const QChar c { char16_t(scalar) };
        if (isControl(c))
            return c != u'\t' && !isLineBreak(c);
    }
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Format || (category == QChar::Separator_Space && scalar != 0x20);
}

ShownName shownName(const QString &text)
{
    // Only the head that can be shown is read, so a name of megabytes costs what a long one
    // does; the cut never splits a surrogate pair.
    const bool cut = text.size() > nameUnits;
    qsizetype reach = cut ? nameUnits - 1 : text.size();
    if (cut && text.at(reach - 1).isHighSurrogate())
        --reach;
    const QString line = oneLine(cut ? text.first(reach) : text);
    QString shown;
    shown.reserve(line.size() + 1);
    // Every direction control is in the first plane: a unit at a time is enough.
    for (const QChar c : line) {
        if (!isDirectionControl(c.unicode()))
            shown.append(c);
    }
    // Every row, menu and heading lays its name out whole before cutting it to its room: a
    // letter carrying thousands of marks would take seconds at each paint.
    shown = boundedCharacters(shown);
    if (cut)
        shown += u'…';
    return ShownName(std::move(shown));
}

QString boundedCharacters(const QString &text)
{
    return boundedHead(text, -1).text;
}

QString markingHidden(const QString &text)
{
    const QString bounded = boundedCharacters(text);
    const auto drawn = [](char32_t scalar) {
        return !isHiddenCharacter(scalar) && !isJoiner(scalar)
            && !(scalar < 0x10000 && isWhiteSpace(QChar(char16_t(scalar))));
    };
    QString marked;
    marked.reserve(bounded.size());
    // What stood before: whether it was drawn and may carry a presentation selector, and
    // whether a joiner may follow it (a drawn character, or an emoji's kept selector).
    bool beforeMayBeEmoji = false;
    bool beforeJoins = false;
    for (qsizetype i = 0; i < bounded.size();) {
        const auto [scalar, width] = scalarAt(bounded, i);
        bool kept = false;
        if (isPresentationSelector(scalar)) {
            kept = beforeMayBeEmoji;
        } else if (isJoiner(scalar)) {
            const bool beforeNext = i + width < bounded.size() && drawn(scalarAt(bounded, i + width).first);
            kept = beforeJoins && beforeNext;
        } else {
            kept = !isHiddenCharacter(scalar);
        }
        if (kept)
            marked += QStringView(bounded).sliced(i, width);
        else
            marked += u"<U+" + QString::number(uint(scalar), 16).toUpper().rightJustified(4, u'0') + u'>';
        beforeMayBeEmoji = drawn(scalar) && mayBeEmoji(scalar);
        beforeJoins = drawn(scalar) || (kept && isPresentationSelector(scalar));
        i += width;
    }
    return marked;
}

QString decidingLine(const QString &text, qsizetype length)
{
    // Only the characters that can be shown are read, however long the text: marking and
    // breaking into one line never make fewer characters.
    const BoundedHead head = boundedHead(text, length + 1);
    // Broken into one line first, so a line break reads as the space it becomes and is
    // never marked; marked before the cut, so a mark counts towards the length it takes.
    const QString marked = markingHidden(oneLine(head.text));
    if (!head.cut && characterCount(marked) <= length)
        return marked;
    return firstCharacters(marked, std::max<qsizetype>(0, length - 1)) + u'…';
}

} // namespace quenby::TextRules
