/*
 * Builds a dictation's text one segment at a time, refusing any segment that fails a check before
 * anything stored has changed. A segment passes the sequence check, is trimmed and unquoted, is
 * checked for emptiness and stray controls, and gets its gap from the end of the stored text and
 * its own start; only then is the total length tested and the text, length and sequence updated
 * together. The helpers read whole code points rather than UTF-16 units, since the blank and
 * script tests work on those.
 */
#include "DictationTranscript.h"

#include "DictationClientError.h"

#include "Support/TextRules.h"

#include <QChar>
#include <QList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

[[nodiscard]] bool isTranscriptLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode's separators (category Z), the C0 blanks and breaks, and NEL.
[[nodiscard]] bool isTranscriptBlank(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// A tab counts as a control and is not a line break, so one at a segment's edge is trimmed away
// but one inside gets the segment refused.
[[nodiscard]] bool isTranscriptControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

[[nodiscard]] char32_t firstScalar(QStringView text)
{
    // Empty text gives 0, which is neither a blank nor a line break; an unpaired surrogate comes
    // back as it is.
    if (text.isEmpty())
        return 0;
    if (text.size() > 1 && QChar::isSurrogate(text[0].unicode()) && QChar::isHighSurrogate(text[0].unicode())
        && QChar::isLowSurrogate(text[1].unicode()))
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

[[nodiscard]] char32_t lastScalar(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype n = text.size();
    if (n > 1 && QChar::isLowSurrogate(text[n - 1].unicode()) && QChar::isHighSurrogate(text[n - 2].unicode()))
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

// Trims by whole scalars, so a blank beyond the first plane would be seen too.
[[nodiscard]] QString trimmedTranscriptBlanks(QStringView text)
{
    while (!text.isEmpty() && isTranscriptBlank(firstScalar(text)))
        text = text.sliced(firstScalar(text) > 0xFFFF ? 2 : 1);
    while (!text.isEmpty() && isTranscriptBlank(lastScalar(text)))
        text.chop(lastScalar(text) > 0xFFFF ? 2 : 1);
    return text.toString();
}

[[nodiscard]] bool holdsStrayControl(QStringView text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(),
        [](uint c) { return isTranscriptControl(c) && !isTranscriptLineBreak(c); });
}

} // namespace

QString DictationTranscript::append(qint64 sequence, const QString &segment)
{
    // The stored number starts at 0, so the first segment must be 1; a repeat or a skipped number
    // throws.
    if (sequence != m_sequence + 1)
        throw DictationClientError(DictationClientError::Kind::response);
    // Trimming comes first because the quotes are recognised only at the very ends of the text.
    const QString cleaned = unquoted(trimmedTranscriptBlanks(segment));
    if (cleaned.isEmpty() || holdsStrayControl(cleaned))
        throw DictationClientError(DictationClientError::Kind::response);
    const QString gap = separator(m_text, cleaned);
    // The gap adds 0 or 1. With 39,990 characters stored and a gap of one space, a segment of 9
    // reaches 40,000 and is taken, while one of 10 is refused.
    const qsizetype length = m_length + gap.size() + TextRules::characterCount(cleaned);
    if (length > maximumLength)
        throw DictationClientError(DictationClientError::Kind::response);
    m_text += gap + cleaned;
    m_length = length;
    m_sequence = sequence;
    return m_text;
}

QString DictationTranscript::unquoted(const QString &text)
{
    static const std::pair<QStringView, QStringView> pairs[] = {
        { u"\"", u"\"" },
        { u"\u201C", u"\u201D" },
    };
    for (const auto &[opening, closing] : pairs) {
        if (TextRules::firstCharacter(text) != opening)
            continue;
        QStringView body = QStringView(text).sliced(opening.size());
        QStringView trailing;
        const QStringView last = TextRules::lastCharacter(body);
        // For "Hello". the full stop is set aside so the closing quote can be found, then put
        // back, giving Hello. without quotes.
        if (!last.isEmpty() && QStringView(u".!?,\u2026").contains(last) && last.size() == 1) {
            const QStringView before = body.chopped(1);
            if (TextRules::lastCharacter(before) == closing) {
                body = before;
                trailing = last;
            }
        }
        if (TextRules::lastCharacter(body) != closing)
            continue;
        const QString inner = trimmedTranscriptBlanks(body.chopped(closing.size()));
        // "Yes" or "no" begins and ends with quotes that are not a pair; the quotes left inside
        // reveal this, and the text stays whole.
        if (inner.isEmpty() || inner.contains(opening) || inner.contains(closing))
            return text;
        return inner + trailing;
    }
    return text;
}

QString DictationTranscript::separator(const QString &before, const QString &after)
{
    if (before.isEmpty() || after.isEmpty())
        return {};
    const char32_t x = lastScalar(before);
    const char32_t y = firstScalar(after);
    if (isTranscriptBlank(x) || isTranscriptBlank(y) || isTranscriptLineBreak(x) || isTranscriptLineBreak(y))
        return {};
    static const QList<uint> closingPunctuation = QStringView(u",.;:!?)]}，。；：！？、）」』】").toUcs4();
    static const QList<uint> openingBrackets = QStringView(u"([{（「『【").toUcs4();
    if (closingPunctuation.contains(y) || openingBrackets.contains(x))
        return {};
    // Both sides must qualify: a Chinese character followed by a Latin letter still gets a space.
    if (noSpaces(x) && noSpaces(y))
        return {};
    return u" "_s;
}

bool DictationTranscript::noSpaces(char32_t c)
{
    // Hangul syllables, from U+AC00, fall between these ranges and so keep their spaces.
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF)
        || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x20000 && c <= 0x323AF);
}

} // namespace quenby
