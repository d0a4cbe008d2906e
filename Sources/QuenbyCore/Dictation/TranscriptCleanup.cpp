#include "Dictation/TranscriptCleanup.h"

#include "Support/TextRules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <unicode/uregex.h>

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TranscriptCleanup {
namespace {

// The rules are written for ICU's own regular expressions (look-behind, Unicode-aware \b and
// \w, UTF-16 ranges), so they run on ICU itself rather than on a translation to another engine.
struct CleanupRegexClose
{
    void operator()(URegularExpression *regex) const { uregex_close(regex); }
};

struct CleanupSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
    // Capture groups 1 and up, as ranges; a group that took part in no match is empty.
    QList<std::pair<qsizetype, qsizetype>> groups;
    [[nodiscard]] qsizetype length() const { return end - start; }
};

enum CleanupFlag : uint32_t {
    plainMatch = 0,
    caseless = UREGEX_CASE_INSENSITIVE,
    byLine = UREGEX_MULTILINE,
};

// One compiled pattern over one text. ICU keeps a pointer to the text, so the text is held
// here for as long as the matcher is.
class CleanupMatcher
{
public:
    CleanupMatcher(const char16_t *pattern, uint32_t flags, QString text)
        : m_text(std::move(text))
    {
        UErrorCode status = U_ZERO_ERROR;
        m_regex.reset(uregex_clone(compiled(pattern, flags), &status));
        if (U_FAILURE(status)) {
            m_regex.reset();
            return;
        }
        uregex_setText(m_regex.get(), reinterpret_cast<const UChar *>(m_text.utf16()), int32_t(m_text.size()), &status);
        if (U_FAILURE(status))
            m_regex.reset();
    }

    // Every match in text order.
    [[nodiscard]] QList<CleanupSpan> all()
    {
        QList<CleanupSpan> hits;
        if (!m_regex)
            return hits;
        UErrorCode status = U_ZERO_ERROR;
        uregex_reset(m_regex.get(), 0, &status);
        while (U_SUCCESS(status) && uregex_findNext(m_regex.get(), &status))
            hits.append(current());
        return hits;
    }

    [[nodiscard]] std::optional<CleanupSpan> first()
    {
        if (!m_regex)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        if (!uregex_find(m_regex.get(), 0, &status) || U_FAILURE(status))
            return std::nullopt;
        return current();
    }

private:
    // Each pattern is compiled once per thread; a matcher works on a clone, which shares the
    // compiled form and keeps its own text and position.
    [[nodiscard]] static const URegularExpression *compiled(const char16_t *pattern, uint32_t flags)
    {
        thread_local QHash<std::pair<const char16_t *, uint32_t>, std::shared_ptr<URegularExpression>> kept;
        std::shared_ptr<URegularExpression> &slot = kept[{ pattern, flags }];
        if (!slot) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError where {};
            URegularExpression *regex = uregex_open(pattern, -1, flags, &where, &status);
            Q_ASSERT_X(U_SUCCESS(status), "TranscriptCleanup", "a fixed pattern failed to compile");
            slot.reset(U_SUCCESS(status) ? regex : nullptr, CleanupRegexClose {});
        }
        return slot.get();
    }

    [[nodiscard]] CleanupSpan current() const
    {
        UErrorCode status = U_ZERO_ERROR;
        CleanupSpan span;
        span.start = uregex_start(m_regex.get(), 0, &status);
        span.end = uregex_end(m_regex.get(), 0, &status);
        const int32_t groups = uregex_groupCount(m_regex.get(), &status);
        for (int32_t group = 1; group <= groups; ++group) {
            const qsizetype from = uregex_start(m_regex.get(), group, &status);
            const qsizetype to = uregex_end(m_regex.get(), group, &status);
            span.groups.append(from < 0 ? std::pair<qsizetype, qsizetype> { 0, 0 } : std::pair { from, to });
        }
        return span;
    }

    QString m_text;
    std::unique_ptr<URegularExpression, CleanupRegexClose> m_regex;
};

[[nodiscard]] QList<CleanupSpan> spansOf(const char16_t *pattern, const QString &text, uint32_t flags = plainMatch)
{
    return CleanupMatcher(pattern, flags, text).all();
}

[[nodiscard]] bool found(const char16_t *pattern, const QString &text, uint32_t flags = plainMatch)
{
    return CleanupMatcher(pattern, flags, text).first().has_value();
}

// Every matched substring, in text order.
[[nodiscard]] QStringList matches(const char16_t *pattern, const QString &text, uint32_t flags = plainMatch)
{
    QStringList pieces;
    for (const CleanupSpan &span : spansOf(pattern, text, flags))
        pieces.append(text.mid(span.start, span.length()));
    return pieces;
}

// The text with its first match (if any) replaced by nothing.
[[nodiscard]] QString withoutFirst(const char16_t *pattern, const QString &text, uint32_t flags = plainMatch)
{
    const std::optional<CleanupSpan> span = CleanupMatcher(pattern, flags, text).first();
    if (!span)
        return text;
    return text.left(span->start) + text.mid(span->end);
}

[[nodiscard]] QString withoutAll(const char16_t *pattern, const QString &text, uint32_t flags = plainMatch)
{
    QString kept;
    qsizetype from = 0;
    for (const CleanupSpan &span : spansOf(pattern, text, flags)) {
        kept += QStringView(text).sliced(from, span.start - from);
        from = span.end;
    }
    kept += QStringView(text).sliced(from);
    return kept;
}

// The patterns, exactly as the rules define them.
constexpr const char16_t *protectedSpan =
    uR"re("[^"\n]*(?:"|$)|“[^”\n]*(?:”|$)|(?<!\w)'[^'\n]*'(?!\w)|‘[^’\n]*’|`[^`]*(?:`|$)|(?:https?://|www\.)[^\s<>]+|[\w.+-]+@[\w.-]+\.[a-zA-Z]{2,})re";
constexpr const char16_t *hesitation = uR"re((?<![\p{L}\p{N}_/'’:-])(?:[Uu]m+|[Uu]h+|[Ee]rm)(?![\p{L}\p{N}_/'’:-]))re";
constexpr const char16_t *literalCue = uR"re(\b(?:word|type|spell|say|called|named|literal)\s*$)re";
constexpr const char16_t *wordPattern = uR"re([\p{L}\p{N}]+(?:['’][\p{L}]+)?)re";
constexpr const char16_t *ordinal =
    uR"re(\b(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth|primero|segundo|tercero|cuarto|quinto)\b[:,]?\s+)re";
constexpr const char16_t *listNoun =
    uR"re(\b(list|things|tasks|steps|items|priorities|reasons|options|points|lista|tareas|cosas|pasos|puntos)\b)re";
constexpr const char16_t *ordinalExclusion = uR"re(^(name|floor|place|time|base|class|grade)\b)re";
constexpr const char16_t *titleSplit = uR"re(^\s*(.{1,80}?)[,:.]\s+(.+?)\s*$)re";
constexpr const char16_t *pronounListTitle = uR"re(^(?:this|that|a|the) list$)re";
constexpr const char16_t *listTitle =
    uR"re(^(?:(?:[\p{L}'’\-]+\s+){0,6}(?:list|checklist)|(?:(?:my|our|the|today's|tomorrow's)\s+)?(?:groceries|ingredients|agenda|tasks|to[ -]dos)|things to (?:buy|pack|do|bring|remember)|lista(?: de [\p{L} ]{1,40})?)$)re";
constexpr const char16_t *leadingConjunction = uR"re(^(?:and|y)\s+)re";
constexpr const char16_t *abbreviationEnd = uR"re((?:\b\p{L}\.|\b(?:Inc|Ltd|Dr|Mr|Ms|etc)\.)$)re";
constexpr const char16_t *continuation = uR"re(^(?:which|because|although|however|therefore|so I|so we)\b)re";
constexpr const char16_t *listLine = uR"re(^(?:[-•]|\d+[.)])\s+)re";

constexpr const char16_t *chattyOpening = uR"re(^(here (is|are)|corrected (text|dictation)|the corrected|sure[,!])\b)re";
constexpr const char16_t *structureMarker = uR"re((?m)^\s*(?:\d+[.)]|[-•]|#{1,6})\s+)re";
constexpr const char16_t *listMarker = uR"re((?m)^\s*(?:\d+[.)]|[-•])\s+)re";
constexpr const char16_t *numberPattern = uR"re([$€£]?\d+(?:[.,:/-]\d+)*%?)re";
constexpr const char16_t *linkPattern = uR"re((?:https?://|www\.)[^\s<>]+|[\w.+-]+@[\w.-]+\.[a-zA-Z]{2,})re";
constexpr const char16_t *capitalisedWord = uR"re(\b\p{Lu}[\p{L}'’-]+\b)re";
constexpr const char16_t *aside = uR"re(,\s*you know\s*,)re";

constexpr char16_t rightQuote = u'\u2019';

// Every protected span starts with a quote, an address's scheme or "www.", or holds an "@";
// a link is one of the last three. A text with none of them holds none and is not searched.
[[nodiscard]] bool mayHold(QStringView text, std::initializer_list<const char16_t *> marks)
{
    return std::any_of(marks.begin(), marks.end(), [text](const char16_t *mark) { return text.contains(QStringView(mark)); });
}

[[nodiscard]] bool mayHoldLinks(QStringView text)
{
    return mayHold(text, { u"@", u"http", u"www." });
}

[[nodiscard]] bool mayHoldProtected(QStringView text)
{
    return mayHoldLinks(text) || mayHold(text, { u"\"", u"\u201C", u"'", u"\u2018", u"`" });
}

struct SpokenList
{
    QString title;
    QStringList items;
    bool numbered = false;
};

[[nodiscard]] char32_t leadingScalar(QStringView character)
{
    if (character.isEmpty())
        return 0;
    return character.toUcs4().value(0);
}

[[nodiscard]] bool isSentenceEnd(QStringView character)
{
    return character == u"." || character == u"!" || character == u"?"
        || (!character.isEmpty() && character.back() == u'\n');
}

[[nodiscard]] bool startsUpperCase(QStringView text)
{
    return QChar::isUpper(leadingScalar(TextRules::firstCharacter(text)));
}

[[nodiscard]] bool hasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return TextRules::isLineBreak(c); });
}

[[nodiscard]] QString trimmedOf(QStringView text, QStringView characters)
{
    return TextRules::trimmedBy(text, [characters](QChar c) { return characters.contains(c); }).toString();
}

[[nodiscard]] QString trimmedWhite(QStringView text)
{
    return TextRules::trimmedWhiteSpace(text).toString();
}

[[nodiscard]] QString withFirstUpper(const QString &text)
{
    const QStringView first = TextRules::firstCharacter(text);
    return first.toString().toUpper() + QStringView(text).sliced(first.size());
}

[[nodiscard]] QString comparable(const QString &text)
{
    QString lowered = text.toLower();
    lowered.replace(rightQuote, u'\'');
    return lowered;
}

[[nodiscard]] QStringList wordsOf(const QString &text)
{
    return matches(wordPattern, comparable(text));
}

[[nodiscard]] int ordinalNumber(const QString &word)
{
    static const std::pair<const char16_t *, int> table[] = {
        { u"first", 1 }, { u"second", 2 }, { u"third", 3 }, { u"fourth", 4 }, { u"fifth", 5 },
        { u"sixth", 6 }, { u"seventh", 7 }, { u"eighth", 8 }, { u"ninth", 9 }, { u"tenth", 10 },
        { u"primero", 1 }, { u"segundo", 2 }, { u"tercero", 3 }, { u"cuarto", 4 }, { u"quinto", 5 },
    };
    for (const auto &[name, number] : table) {
        if (word == QStringView(name))
            return number;
    }
    return 0;
}

[[nodiscard]] std::optional<SpokenList> ordinalList(const QString &text)
{
    if (hasLineBreak(text))
        return std::nullopt;
    const QList<CleanupSpan> ordinals = spansOf(ordinal, text, caseless);
    if (ordinals.size() < 2)
        return std::nullopt;
    for (qsizetype i = 0; i < ordinals.size(); ++i) {
        const auto [from, to] = ordinals[i].groups.value(0);
        if (ordinalNumber(text.mid(from, to - from).toLower()) != i + 1)
            return std::nullopt;
    }
    SpokenList list { trimmedWhite(QStringView(text).first(ordinals.first().start)), {}, true };
    if (!list.title.isEmpty() && !found(listNoun, list.title, caseless))
        return std::nullopt;
    for (qsizetype j = 0; j < ordinals.size(); ++j) {
        const qsizetype from = ordinals[j].end;
        const qsizetype to = j + 1 < ordinals.size() ? ordinals[j + 1].start : text.size();
        const QString item = TextRules::trimmedBy(QStringView(text).sliced(from, to - from), [](QChar c) {
            return TextRules::isWhiteSpace(c) || c == u',' || c == u';';
        }).toString();
        if (item.isEmpty() || found(ordinalExclusion, item, caseless))
            return std::nullopt;
        list.items.append(item);
    }
    return list;
}

// The items of a comma or semicolon list, split only at the top level: not inside quotes or
// brackets, and not at a thousands comma between two digits. None when a bracket or quote is
// left unbalanced.
[[nodiscard]] std::optional<QStringList> separatedItems(const QString &body)
{
    QStringList items;
    QString item;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\u201C')
            quoted = true;
        else if (c == u'\u201D')
            quoted = false;
        if (!quoted) {
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (--depth < 0)
                    return std::nullopt;
            }
        }
        bool separates = false;
        if (!quoted && depth == 0) {
            if (c == u';') {
                separates = true;
            } else if (c == u',') {
                const bool betweenDigits = i > 0 && i + 1 < body.size() && body[i - 1].isNumber() && body[i + 1].isNumber();
                separates = !betweenDigits;
            }
        }
        if (separates) {
            items.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    if (depth != 0 || quoted)
        return std::nullopt;
    items.append(item);
    return items;
}

[[nodiscard]] std::optional<SpokenList> titledList(const QString &text)
{
    if (hasLineBreak(text) || TextRules::characterCount(text) > 3999)
        return std::nullopt;
    const std::optional<CleanupSpan> split = CleanupMatcher(titleSplit, plainMatch, text).first();
    if (!split || split->groups.size() < 2)
        return std::nullopt;
    const QString title = text.mid(split->groups[0].first, split->groups[0].second - split->groups[0].first);
    const QString body = text.mid(split->groups[1].first, split->groups[1].second - split->groups[1].first);
    if (found(pronounListTitle, title, caseless) || !found(listTitle, title, caseless))
        return std::nullopt;
    std::optional<QStringList> items = separatedItems(body);
    if (!items || items->size() < 2 || items->size() > 30)
        return std::nullopt;
    for (QString &item : *items)
        item = trimmedWhite(item);
    QString &last = items->last();
    last = withoutFirst(leadingConjunction, last, caseless);
    if (last.endsWith(u'.') && !last.endsWith(u"..") && !found(abbreviationEnd, last, caseless))
        last.chop(1);
    for (const QString &item : std::as_const(*items)) {
        if (item.isEmpty() || TextRules::characterCount(item) >= 180 || wordsOf(item).size() >= 21
            || found(continuation, item, caseless))
            return std::nullopt;
    }
    return SpokenList { title, *items, false };
}

// A list already written one item a line, numbered from 1 or bulleted, under an optional
// title ending in ":".
[[nodiscard]] std::optional<SpokenList> existingList(const QString &text)
{
    QStringList lines;
    for (const QStringView line : TextRules::splitLines(text)) {
        if (!TextRules::trimmedBlanks(line).isEmpty())
            lines.append(line.toString());
    }
    if (lines.size() <= 1)
        return std::nullopt;
    SpokenList list;
    if (!found(listLine, lines.first()))
        list.title = lines.takeFirst();
    if (list.title.startsWith(u'#') || (!list.title.isEmpty() && !list.title.endsWith(u':'))
        || TextRules::characterCount(list.title) > 99 || lines.size() < 2)
        return std::nullopt;
    list.numbered = lines.first().front().isNumber();
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        if (!found(listLine, line) || line.front().isNumber() != list.numbered)
            return std::nullopt;
        if (list.numbered) {
            const QString number = QString::number(k + 1);
            if (!line.startsWith(number + u". ") && !line.startsWith(number + u") "))
                return std::nullopt;
        }
        list.items.append(withoutFirst(listLine, line));
    }
    return list;
}

[[nodiscard]] QString rendered(const SpokenList &list, bool markdown)
{
    const QString title = trimmedOf(list.title, u":,;. ");
    QString heading;
    if (!title.isEmpty())
        heading = markdown ? QString(u"## "_s + title + u"\n\n") : QString(title + u":\n");
    QStringList lines;
    for (qsizetype i = 0; i < list.items.size(); ++i) {
        const QString &item = list.items[i];
        const QString marker = list.numbered ? QString::number(i + 1) + u'.' : QStringLiteral("-");
        const qsizetype wordEnd = std::find_if(item.begin(), item.end(), [](QChar c) { return c.isSpace(); }) - item.begin();
        const QStringView firstWord = QStringView(item).first(wordEnd);
        const bool keepsCase = std::any_of(firstWord.begin(), firstWord.end(), [](QChar c) { return c.isUpper(); });
        lines.append(marker + u' ' + (keepsCase ? item : withFirstUpper(item)));
    }
    return heading + lines.join(u'\n');
}

// The words two versions of a transcript are compared by: asides ("you know") and stutters
// ("I I") dropped, case and apostrophes folded.
[[nodiscard]] QStringList alignmentWords(const QString &text)
{
    QString folded;
    qsizetype from = 0;
    for (const CleanupSpan &span : spansOf(aside, text, caseless)) {
        folded += QStringView(text).sliced(from, span.start - from);
        folded += u',';
        from = span.end;
    }
    folded += QStringView(text).sliced(from);
    QStringList words;
    for (const QString &word : wordsOf(folded)) {
        const bool stutter = word == u"i" || word == u"we" || word == u"you";
        if (stutter && !words.isEmpty() && words.last() == word)
            continue;
        words.append(word);
    }
    return words;
}

[[nodiscard]] QStringList negationsIn(const QStringList &words)
{
    static const QStringList negations = {
        u"no"_s, u"not"_s, u"never"_s, u"without"_s, u"except"_s, u"cannot"_s, u"can't"_s,
        u"don't"_s, u"doesn't"_s, u"didn't"_s, u"won't"_s, u"wouldn't"_s, u"shouldn't"_s,
        u"couldn't"_s, u"isn't"_s, u"aren't"_s, u"wasn't"_s, u"weren't"_s, u"nunca"_s, u"sin"_s,
        u"tampoco"_s,
    };
    QStringList kept;
    for (const QString &word : words) {
        if (negations.contains(word))
            kept.append(word);
    }
    return kept;
}

// The length of the longest common subsequence, a bit for each word of `a` and a step for each
// word of `b` (Hyyrö's bit-parallel form of the classic table): a 40,000-character transcript
// takes some 600 steps of 64 bits for each of its words. A word of `a` seen in every 64 or
// more has a mask of its own; a rarer one keeps its places, so the masks stay small.
[[nodiscard]] qsizetype commonSubsequence(const QStringList &a, const QStringList &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    const size_t blocks = (size_t(a.size()) + 63) / 64;
    QHash<QString, std::vector<qsizetype>> places;
    for (qsizetype i = 0; i < a.size(); ++i)
        places[a[i]].push_back(i);
    QHash<QString, std::vector<quint64>> masks;
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (it.value().size() < blocks)
            continue;
        std::vector<quint64> &mask = masks[it.key()];
        mask.assign(blocks, 0);
        for (const qsizetype place : it.value())
            mask[size_t(place) / 64] |= quint64(1) << (place % 64);
    }
    // A set bit: that word of `a` is not yet the end of a longest common run.
    std::vector<quint64> v(blocks, ~quint64(0));
    std::vector<quint64> rare(blocks, 0);
    for (const QString &word : b) {
        const auto sparse = places.constFind(word);
        if (sparse == places.cend())
            continue;
        const auto dense = masks.constFind(word);
        const quint64 *mask = dense != masks.cend() ? dense.value().data() : rare.data();
        if (dense == masks.cend()) {
            for (const qsizetype place : sparse.value())
                rare[size_t(place) / 64] |= quint64(1) << (place % 64);
        }
        // v = (v + matched) | (v - matched), where matched = v & mask, and v - matched is v
        // without those bits.
        quint64 carry = 0;
        for (size_t k = 0; k < blocks; ++k) {
            const quint64 matched = v[k] & mask[k];
            const quint64 partial = v[k] + matched;
            const quint64 sum = partial + carry;
            carry = (partial < v[k] || sum < partial) ? 1 : 0;
            v[k] = sum | (v[k] ^ matched);
        }
        if (dense == masks.cend()) {
            for (const qsizetype place : sparse.value())
                rare[size_t(place) / 64] = 0;
        }
    }
    qsizetype unmatched = 0;
    for (size_t k = 0; k < blocks; ++k) {
        quint64 bits = v[k];
        if (k + 1 == blocks && a.size() % 64 != 0)
            bits &= (quint64(1) << (a.size() % 64)) - 1;
        unmatched += qsizetype(std::popcount(bits));
    }
    return a.size() - unmatched;
}

// The text with the match of "[ \t]*$" replaced by nothing. That match lies within the
// text's trailing run of blanks and line breaks (before it no position can reach the end), so
// only that run is searched: a long transcript costs no more per sound than a short one.
[[nodiscard]] QString withoutTrailingBlanks(QString text)
{
    qsizetype from = text.size();
    while (from > 0 && (text[from - 1].isSpace()))
        --from;
    const QString tail = withoutFirst(uR"re([ \t]*$)re", text.mid(from));
    text.truncate(from);
    return text + tail;
}

// Whether the text before a sound ends in a word that means the sound itself is meant. The
// cue is a short word, white space and the end, so only a short tail needs searching; a cue
// found at the tail's very start could depend on the character before it, so then the whole
// text is asked.
[[nodiscard]] bool endsWithLiteralCue(QStringView before)
{
    qsizetype from = before.size();
    while (from > 0 && before[from - 1].isSpace())
        --from;
    from = std::max<qsizetype>(0, from - 40);
    const QString tail = before.sliced(from).toString();
    const std::optional<CleanupSpan> cue = CleanupMatcher(literalCue, caseless, tail).first();
    if (cue && cue->start == 0 && from > 0)
        return found(literalCue, before.toString(), caseless);
    return cue.has_value();
}

// The first or last character as a person sees it, read from a few characters at that end
// rather than the whole text (finding the boundaries of characters reads all it is given); the
// whole text only for a character longer than that.
constexpr qsizetype characterWindow = 64;

[[nodiscard]] QString lastCharacterOf(QStringView text, QStringView after = {})
{
    const qsizetype from = std::max<qsizetype>(0, text.size() - characterWindow);
    const QString window = text.sliced(from).toString() + after;
    const QStringView last = TextRules::lastCharacter(window);
    if (from > 0 && last.size() >= window.size() - 1) {
        const QString whole = text.toString() + after;
        return TextRules::lastCharacter(whole).toString();
    }
    return last.toString();
}

// What is left of a text after the sounds taken so far, the sounds taken from the end: its
// pieces, the first last, so that what changes at its start (blanks and commas dropped, a
// capital) costs nothing in its length.
class CleanupTail
{
public:
    void prepend(QString piece)
    {
        if (piece.isEmpty())
            return;
        settle();
        m_pieces.push_back(std::move(piece));
    }

    [[nodiscard]] bool isEmpty()
    {
        drop();
        return m_pieces.empty();
    }

    // Only when not empty.
    [[nodiscard]] QChar front()
    {
        drop();
        return m_pieces.back()[m_offset];
    }

    void removeFront()
    {
        drop();
        ++m_offset;
    }

    template<typename Take> void removeWhile(Take take)
    {
        while (!isEmpty() && take(front()))
            removeFront();
    }

    // The first piece, as far as it goes.
    [[nodiscard]] QStringView head()
    {
        drop();
        return m_pieces.empty() ? QStringView() : QStringView(m_pieces.back()).sliced(m_offset);
    }

    // Whether a letter in the run of letters at the start satisfies `test`.
    template<typename Test> [[nodiscard]] bool anyInLeadingLetters(Test test)
    {
        drop();
        for (auto piece = m_pieces.crbegin(); piece != m_pieces.crend(); ++piece) {
            const QStringView rest = QStringView(*piece).sliced(piece == m_pieces.crbegin() ? m_offset : 0);
            for (const QChar c : rest) {
                if (!c.isLetter())
                    return false;
                if (test(c))
                    return true;
            }
        }
        return false;
    }

    void upperFirstCharacter()
    {
        settle();
        if (m_pieces.empty())
            return;
        QString &first = m_pieces.back();
        const QStringView character
            = TextRules::firstCharacter(QStringView(first).first(std::min(first.size(), characterWindow)));
        const qsizetype length
            = character.size() >= characterWindow - 1 ? TextRules::firstCharacter(first).size() : character.size();
        first = first.first(length).toUpper() + QStringView(first).sliced(length);
    }

    [[nodiscard]] QString text()
    {
        drop();
        QString out;
        for (auto piece = m_pieces.crbegin(); piece != m_pieces.crend(); ++piece)
            out += QStringView(*piece).sliced(piece == m_pieces.crbegin() ? m_offset : 0);
        return out;
    }

private:
    void drop()
    {
        while (!m_pieces.empty() && m_offset >= m_pieces.back().size()) {
            m_pieces.pop_back();
            m_offset = 0;
        }
    }

    void settle()
    {
        drop();
        if (m_offset > 0) {
            m_pieces.back().remove(0, m_offset);
            m_offset = 0;
        }
    }

    std::vector<QString> m_pieces;
    qsizetype m_offset = 0;
};

} // namespace

QString removeHesitations(QString text)
{
    const QList<CleanupSpan> kept = mayHoldProtected(text) ? spansOf(protectedSpan, text, byLine) : QList<CleanupSpan> {};
    const QList<CleanupSpan> sounds = spansOf(hesitation, text);
    // The result is built from the end, a sound at a time: the input up to `leftEnd` (still as
    // it came), then `right`, what is left after the sounds taken so far.
    qsizetype leftEnd = text.size();
    CleanupTail right;
    for (auto sound = sounds.crbegin(); sound != sounds.crend(); ++sound) {
        // The protected spans do not overlap and come in order: the first that ends after the
        // sound starts is the only one that can hold it.
        const auto holder = std::lower_bound(kept.begin(), kept.end(), sound->start,
            [](const CleanupSpan &span, qsizetype at) { return span.end <= at; });
        if (holder != kept.end() && holder->start < sound->end)
            continue;
        const QStringView before = TextRules::trimmedBlanks(QStringView(text).first(sound->start));
        // An upper-case "Um" inside a sentence may be someone's name.
        if (startsUpperCase(QStringView(text).sliced(sound->start, sound->length())) && !before.isEmpty()
            && !isSentenceEnd(lastCharacterOf(before)))
            continue;
        // "the word um", "type uh": the speaker means the sound itself.
        if (endsWithLiteralCue(before))
            continue;

        right.prepend(text.mid(sound->end, leftEnd - sound->end));
        // What stays on the left: the input up to `from`, then what is kept of the blanks
        // before the sound.
        qsizetype from = sound->start;
        while (from > 0 && text[from - 1].isSpace())
            --from;
        QString blanks = withoutTrailingBlanks(text.mid(from, sound->start - from));
        const auto leftEmpty = [&] { return from == 0 && blanks.isEmpty(); };
        const auto leftBack = [&] { return blanks.isEmpty() ? text[from - 1] : blanks.back(); };
        const auto spaceOrTab = [](QChar c) { return c == u' ' || c == u'\t'; };
        right.removeWhile(spaceOrTab);
        if (!right.isEmpty() && right.front() == u',')
            right.removeFront();
        right.removeWhile(spaceOrTab);
        if (!leftEmpty() && leftBack() == u',' && (right.isEmpty() || QStringView(u".;:!?").contains(right.front()))) {
            if (blanks.isEmpty())
                --from;
            else
                blanks.chop(1);
        }
        if (leftEmpty() || isSentenceEnd(lastCharacterOf(QStringView(text).first(from), blanks))) {
            const auto stop = [](QChar c) { return c == u'.' || c == u'!' || c == u'?'; };
            if (!right.isEmpty() && stop(right.front())) {
                right.removeWhile(stop);
                right.removeWhile(spaceOrTab);
            }
            const bool runHasUpper = right.anyInLeadingLetters([](QChar c) { return c.isUpper(); });
            if (!right.isEmpty()
                && QChar::isLower(leadingScalar(right.head().first(std::min<qsizetype>(2, right.head().size()))))
                && !runHasUpper)
                right.upperFirstCharacter();
        }
        if (leftEmpty()) {
            leftEnd = 0;
            continue;
        }
        const bool joinsTight
            = TextRules::isLineBreak(leftBack()) || right.isEmpty() || QStringView(u".,;:!?\n").contains(right.front());
        if (!joinsTight)
            right.prepend(u" "_s);
        right.prepend(blanks);
        leftEnd = from;
    }
    const QString working = text.left(leftEnd) + right.text();
    // A transcript of nothing but hesitations stays as dictated.
    if (wordsOf(working).isEmpty())
        return text;
    return working;
}

QString formatSpokenList(QString text)
{
    return format(std::move(text), WritingFormat::readable);
}

QString format(QString text, WritingFormat as)
{
    if (as == WritingFormat::asSpoken)
        return text;
    std::optional<SpokenList> list = ordinalList(text);
    if (!list)
        list = titledList(text);
    if (!list && as == WritingFormat::markdown)
        list = existingList(text);
    return list ? rendered(*list, as == WritingFormat::markdown) : text;
}

bool accepted(QString candidateText, QString original, bool allowStructure)
{
    const QString candidate = trimmedWhite(candidateText);
    if (candidate.isEmpty())
        return false;
    // Bound the candidate before any pattern runs over it.
    if (TextRules::characterCount(candidate) > 2 * TextRules::characterCount(original) + 40)
        return false;
    for (const char16_t *fragment : { u"<|", u"<think>", u"</think>", u"```" }) {
        if (candidate.contains(QStringView(fragment)))
            return false;
    }
    if (found(chattyOpening, candidate, caseless))
        return false;

    const QString strippedOriginal = withoutAll(structureMarker, original);
    const QString strippedCandidate = withoutAll(structureMarker, candidate);
    const auto protectedIn = [](const QString &text) {
        return mayHoldProtected(text) ? matches(protectedSpan, text, byLine) : QStringList {};
    };
    const auto linksIn = [](const QString &text) { return mayHoldLinks(text) ? matches(linkPattern, text) : QStringList {}; };
    if (protectedIn(original) != protectedIn(candidate))
        return false;
    if (matches(numberPattern, strippedOriginal) != matches(numberPattern, strippedCandidate))
        return false;
    if (linksIn(strippedOriginal) != linksIn(strippedCandidate))
        return false;

    const QStringList said = alignmentWords(strippedOriginal);
    const QStringList proposed = alignmentWords(strippedCandidate);
    if (negationsIn(said) != negationsIn(proposed))
        return false;

    const qsizetype saidCount = said.size();
    const qsizetype proposedCount = proposed.size();
    const auto least = qsizetype(0.78 * double(saidCount));
    if (least < 1 ? proposed.isEmpty() : proposedCount < least)
        return false;
    if (proposedCount > (saidCount <= 16 ? saidCount + 2 : saidCount + saidCount / 8))
        return false;

    const QSet<QString> proposedWords(proposed.cbegin(), proposed.cend());
    for (const CleanupSpan &name : spansOf(capitalisedWord, strippedOriginal)) {
        const QStringView before = TextRules::trimmedBlanks(QStringView(strippedOriginal).first(name.start));
        if (before.isEmpty())
            continue;
        const QString last = lastCharacterOf(before);
        if (isSentenceEnd(last) || last == u":")
            continue;
        // The name is compared in the candidate's own word form, so a name with an
        // apostrophe or a hyphen that the candidate kept as it was still counts as kept.
        const QStringList nameWords = wordsOf(strippedOriginal.mid(name.start, name.length()));
        const bool kept = !nameWords.isEmpty()
            && std::all_of(
                nameWords.begin(), nameWords.end(), [&](const QString &word) { return proposedWords.contains(word); });
        if (!kept)
            return false;
    }

    if (allowStructure) {
        const qsizetype markers = spansOf(listMarker, original).size();
        if (markers > 0 && spansOf(listMarker, candidate).size() != markers)
            return false;
    } else if (matches(structureMarker, original) != matches(structureMarker, candidate)) {
        return false;
    }

    const qsizetype allowance = allowStructure ? (saidCount < 10 ? 1 : saidCount / 10) : (saidCount < 5 ? 1 : saidCount / 5);
    return commonSubsequence(said, proposed) >= std::max<qsizetype>(1, saidCount - allowance);
}

} // namespace quenby::TranscriptCleanup
