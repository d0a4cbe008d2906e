#include "Dictation/TranscriptCleanup.h"

#include "Support/TextRules.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <unicode/uregex.h>

#include <algorithm>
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

    // The match that starts at the very start of the text, if any: for patterns anchored
    // there, without trying every later position.
    [[nodiscard]] std::optional<CleanupSpan> atStart()
    {
        if (!m_regex)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        if (!uregex_lookingAt(m_regex.get(), 0, &status) || U_FAILURE(status))
            return std::nullopt;
        return current();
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

// The text with the match of a pattern anchored at its start (if any) removed.
[[nodiscard]] QString withoutLeading(const char16_t *pattern, const QString &text)
{
    const std::optional<CleanupSpan> span = CleanupMatcher(pattern, plainMatch, text).atStart();
    return span ? text.mid(span->end) : text;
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
    QString folded = text;
    const QList<CleanupSpan> asides = spansOf(aside, folded, caseless);
    for (auto span = asides.crbegin(); span != asides.crend(); ++span)
        folded.replace(span->start, span->length(), u","_s);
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

// The classic two-row table. Words are numbered first, so the inner loop compares integers:
// a 40,000-character transcript fills a table of some 36 million cells.
[[nodiscard]] qsizetype commonSubsequence(const QStringList &a, const QStringList &b)
{
    QHash<QString, int> numbers;
    const auto numbered = [&numbers](const QStringList &words) {
        std::vector<int> ids;
        ids.reserve(size_t(words.size()));
        for (const QString &word : words) {
            auto known = numbers.constFind(word);
            if (known == numbers.cend())
                known = numbers.insert(word, int(numbers.size()));
            ids.push_back(known.value());
        }
        return ids;
    };
    const std::vector<int> left = numbered(a);
    const std::vector<int> right = numbered(b);
    std::vector<qsizetype> previous(right.size() + 1, 0);
    std::vector<qsizetype> row(right.size() + 1, 0);
    for (const int word : left) {
        row[0] = 0;
        for (size_t j = 0; j < right.size(); ++j)
            row[j + 1] = word == right[j] ? previous[j] + 1 : std::max(previous[j + 1], row[j]);
        std::swap(previous, row);
    }
    return previous.back();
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

} // namespace

QString removeHesitations(QString text)
{
    const QList<CleanupSpan> kept = spansOf(protectedSpan, text, byLine);
    const QList<CleanupSpan> sounds = spansOf(hesitation, text);
    QString working = text;
    for (auto sound = sounds.crbegin(); sound != sounds.crend(); ++sound) {
        const bool inProtected = std::any_of(kept.begin(), kept.end(),
            [&](const CleanupSpan &span) { return sound->start < span.end && span.start < sound->end; });
        if (inProtected)
            continue;
        // Before this sound the working copy still equals the input: later sounds went first.
        const QStringView before = TextRules::trimmedBlanks(QStringView(text).first(sound->start));
        // An upper-case "Um" inside a sentence may be someone's name.
        if (startsUpperCase(QStringView(text).sliced(sound->start, sound->length())) && !before.isEmpty()
            && !isSentenceEnd(TextRules::lastCharacter(before)))
            continue;
        // "the word um", "type uh": the speaker means the sound itself.
        if (endsWithLiteralCue(before))
            continue;

        QString left = withoutTrailingBlanks(working.left(sound->start));
        QString right = withoutLeading(uR"re(^[ \t]*,?[ \t]*)re", working.mid(sound->end));
        if (left.endsWith(u',') && (right.isEmpty() || QStringView(u".;:!?").contains(right.front())))
            left.chop(1);
        if (left.isEmpty() || isSentenceEnd(TextRules::lastCharacter(left))) {
            right = withoutLeading(uR"re(^[.!?]+[ \t]*)re", right);
            const qsizetype letters = std::find_if(right.begin(), right.end(), [](QChar c) { return !c.isLetter(); }) - right.begin();
            const QStringView run = QStringView(right).first(letters);
            const bool runHasUpper = std::any_of(run.begin(), run.end(), [](QChar c) { return c.isUpper(); });
            if (QChar::isLower(leadingScalar(TextRules::firstCharacter(right))) && !runHasUpper)
                right = withFirstUpper(right);
        }
        if (left.isEmpty()) {
            working = right;
            continue;
        }
        const bool joinsTight = TextRules::isLineBreak(left.back()) || right.isEmpty()
            || QStringView(u".,;:!?\n").contains(right.front());
        working = left + (joinsTight ? QString() : QStringLiteral(" ")) + right;
    }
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
    if (matches(protectedSpan, original, byLine) != matches(protectedSpan, candidate, byLine))
        return false;
    if (matches(numberPattern, strippedOriginal) != matches(numberPattern, strippedCandidate))
        return false;
    if (matches(linkPattern, strippedOriginal) != matches(linkPattern, strippedCandidate))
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

    for (const CleanupSpan &name : spansOf(capitalisedWord, strippedOriginal)) {
        const QStringView before = TextRules::trimmedBlanks(QStringView(strippedOriginal).first(name.start));
        if (before.isEmpty())
            continue;
        const QStringView last = TextRules::lastCharacter(before);
        if (isSentenceEnd(last) || last == u":")
            continue;
        // The name is compared in the candidate's own word form, so a name with an
        // apostrophe or a hyphen that the candidate kept as it was still counts as kept.
        const QStringList nameWords = wordsOf(strippedOriginal.mid(name.start, name.length()));
        const bool kept = !nameWords.isEmpty()
            && std::all_of(nameWords.begin(), nameWords.end(), [&](const QString &word) { return proposed.contains(word); });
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
