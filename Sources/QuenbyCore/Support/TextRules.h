#pragma once

#include "Support/ShownName.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

namespace quenby {

// The character classes and small text rules that agent text is read with: which characters
// are blanks and line breaks, trimming by them, splitting into lines, reading a whole decimal,
// cutting after a number of characters.
namespace TextRules {

// Tab and every Unicode space separator (space, no-break space, ...): white space that does
// not break a line.
[[nodiscard]] bool isBlank(QChar c);
// LF, VT, FF, CR, NEL, LS and PS.
[[nodiscard]] bool isLineBreak(QChar c);
[[nodiscard]] bool isWhiteSpace(QChar c);

template<typename Predicate> [[nodiscard]] QStringView trimmedBy(QStringView text, Predicate drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text[begin]))
        ++begin;
    while (end > begin && drop(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

[[nodiscard]] QStringView trimmedBlanks(QStringView text);
[[nodiscard]] QStringView trimmedWhiteSpace(QStringView text);

// Every line, empty ones included; a CR LF pair is one break. The views point into `text`.
[[nodiscard]] QList<QStringView> splitLines(QStringView text);
// The pieces between line breaks with empty pieces dropped (CR LF leaves nothing between).
[[nodiscard]] QList<QStringView> nonEmptyLines(QStringView text);

// An optional sign and one or more digits 0-9, nothing else, within the 64-bit range.
[[nodiscard]] std::optional<qint64> decimal(QStringView text);

// Text order by Unicode code point (QString's own order compares UTF-16 units, which puts
// characters beyond the first plane before some of the first).
[[nodiscard]] bool codePointLess(const QString &a, const QString &b);

// The first `count` characters as a person sees them (grapheme clusters), so a cut never
// splits a letter from its accent or an emoji sequence; the whole text when it is no longer.
[[nodiscard]] QString firstCharacters(const QString &text, qsizetype count);
// The number of characters as a person sees them (grapheme clusters).
[[nodiscard]] qsizetype characterCount(const QString &text);
// The first and the last character as a person sees it (a grapheme cluster); empty for an
// empty text. The views point into `text`.
[[nodiscard]] QStringView firstCharacter(QStringView text);
[[nodiscard]] QStringView lastCharacter(QStringView text);
// The characters as a person sees them, each as its own text.
[[nodiscard]] QStringList characters(const QString &text);

// The text with case and accents folded away, with no locale, for searching names for what a
// person typed: "É", "é" and "e" read alike, and so do "Straße" and "STRASSE".
[[nodiscard]] QString searchFolded(const QString &text);

// The text when `bytes` are valid UTF-8 throughout, else none. A leading byte order mark is
// dropped unless `keepByteOrderMark`, which gives a file's text back exactly.
[[nodiscard]] std::optional<QString> strictUtf8(QByteArrayView bytes, bool keepByteOrderMark = false);

// The scalars as text, each one kept. QString::fromUcs4 takes a U+FEFF at the start of what
// it is given for a byte order mark and drops it, so a name built a scalar at a time would lose
// every U+FEFF in it. A value that is no Unicode scalar is written as QChar::fromUcs4 writes it,
// as QString::fromUcs4 does.
[[nodiscard]] QString scalarsText(std::span<const char32_t> scalars);
// The same for scalars as QString::toUcs4 gives them.
[[nodiscard]] QString scalarsText(const QList<uint> &scalars);
[[nodiscard]] QString scalarText(char32_t scalar);

// C0 controls (U+0000-U+001F), DEL and C1 controls (U+0080-U+009F): characters a terminal
// acts on rather than shows.
[[nodiscard]] bool isControl(QChar c);
// The text with each control character replaced by one U+FFFD, so text from elsewhere can
// be printed to a terminal without moving its cursor, clearing it or changing its title,
// and the person still sees that something stood there.
[[nodiscard]] QString replacingControls(const QString &text);

// The text for one line: each line break (a CR LF pair as one) and each tab becomes one space,
// so a text from elsewhere never draws a second line over its neighbour and never reads as a
// menu's column of keys.
[[nodiscard]] QString oneLine(const QString &text);

// The characters that only steer the direction text is drawn in: the Arabic letter mark, the
// left-to-right and right-to-left marks, the embeddings and overrides (U+202A-U+202E) and the
// isolates (U+2066-U+2069).
[[nodiscard]] bool isDirectionControl(char32_t scalar);
// The most UTF-16 units of a name that a view shows. No name a person gives or reads comes
// near it: an agent's name is cut to 80 characters and a skill's one line to 1,024, a path on
// Linux is at most 4,096 bytes, and 80 characters of the most units one character keeps are
// 2,560. A name beyond it shows its first units, the cut shown by "…".
inline constexpr qsizetype nameUnits = 4096;
// A name from elsewhere as one line of a row or a menu shows it: oneLine, with the direction
// controls dropped, so a name cannot show its letters, or what is drawn after them, in another
// order than they are written, and each character kept as boundedCharacters keeps it, so a
// letter carrying thousands of marks cannot stall the row that lays it out. However long the
// text, no more than nameUnits of its units are read (invisible ones count like any other) and
// the name shown is no longer. Its letters keep their own direction.
[[nodiscard]] ShownName shownName(const QString &text);

// Characters that draw nothing, draw as a blank, or reorder what is drawn where something
// stands: format characters (the direction controls, zero-width spaces, word joiners, byte
// order marks, soft hyphens, tags and the rest), every other default-ignorable character
// (variation selectors, the Hangul fillers, the grapheme joiner, the Mongolian and Khmer
// ones and the unassigned points set aside for more), the braille blank, the space
// separators other than the plain space, and the controls other than tab and the line
// breaks. The two joiners (U+200C, U+200D), which shape scripts and emoji sequences, are not
// among them: markingHidden judges each where it stands.
[[nodiscard]] bool isHiddenCharacter(char32_t scalar);

// The most combining marks one character keeps where a person reads it, and the most UTF-16
// units it keeps in all. Every script's letters and every emoji sequence fit (a family of four
// with skin tones is 19 units); a letter carrying thousands of marks takes seconds to lay out
// and draws far outside its line.
inline constexpr qsizetype characterMarks = 8;
inline constexpr qsizetype characterUnits = 32;
// The text with each character kept within characterMarks marks and characterUnits units: a
// character carrying more keeps its start and is followed by one U+FFFD, so the person sees
// that something stood there. A character is a grapheme cluster together with the clusters
// after it that begin with what draws nothing of its own (a mark, a format character or
// another default-ignorable one) or only extends it (a skin tone): a zero-width space or a
// word joiner between two marks splits them into clusters of their own, yet every one of them
// is drawn on the letter before. A text within the bounds comes back as it is.
[[nodiscard]] QString boundedCharacters(const QString &text);

// The text with each hidden character written out as a visible mark ("<U+202E>"), for text a
// person is asked to approve: what they read is what was sent, in the order it was sent. Each
// character is first bounded as boundedCharacters does. One presentation selector (U+FE0E,
// U+FE0F) straight after a symbol that may be drawn as an emoji is left alone, since an emoji
// is spelled with it; a selector after a letter, after a joiner or a second in a row is marked.
// A joiner is left alone only between two drawn characters (a letter or an emoji, or an emoji's
// selector before it), where it shapes a script or joins an emoji sequence; a run of joiners, or
// one at either end of a word, is marked.
[[nodiscard]] QString markingHidden(const QString &text);

// The longest text of elsewhere that a person reads before deciding, in characters as they
// see them.
inline constexpr qsizetype decidingLineLength = 200;
// The one rule for every text from elsewhere that a person reads before deciding what to
// allow (an agent's name above its asks, an ask's title, a notification's lines): one line,
// every hidden character marked, every character within characterMarks marks and
// characterUnits units, and no longer than `length` characters, the cut shown by "…". Drawn
// this way a name cannot show another text than it holds, start a line of its own, push what
// follows it out of sight or stall the window that lays it out; however long the text, no more
// than `length + 1` characters' worth of units is read.
[[nodiscard]] QString decidingLine(const QString &text, qsizetype length = decidingLineLength);

} // namespace TextRules
} // namespace quenby
