#pragma once

#include <QString>

namespace quenby {

// The text of one dictation, built from the service's confirmed segments in their numbered
// order. Each segment is cleaned (outer blanks, one pair of enclosing quotes) and joined with
// one space or none, by the punctuation and the writing systems on both sides. A segment that
// would corrupt the text is refused and changes nothing, so what was confirmed before it
// survives. Only grows; a plain value.
class DictationTranscript
{
public:
    // The longest transcript, in characters as a person sees them.
    static constexpr qsizetype maximumLength = 40000;

    [[nodiscard]] const QString &text() const { return m_text; }
    // The number of the last segment taken; 0 before the first.
    [[nodiscard]] qint64 sequence() const { return m_sequence; }

    // Takes segment `sequence` (which must be the next number) and answers the whole text.
    // Throws DictationClientError `response` for a number out of turn, a segment empty once
    // cleaned, one holding a control character other than a line break, or one that would
    // take the text past the maximum length.
    QString append(qint64 sequence, const QString &segment);

    // The text without one pair of straight or curly double quotes around all of it (a
    // full stop, "!", "?", "," or "…" just after the closing quote is kept); the text as it
    // is when the quotes hold nothing, or hold another quote of their kind.
    [[nodiscard]] static QString unquoted(const QString &text);
    // " " between two pieces of text, or nothing: nothing next to white space, before closing
    // punctuation, after an opening bracket, and between two scripts written without spaces.
    [[nodiscard]] static QString separator(const QString &before, const QString &after);
    // Thai, Lao, Myanmar, Khmer, and the Chinese and Japanese scripts and forms; not Hangul.
    [[nodiscard]] static bool noSpaces(char32_t scalar);

private:
    QString m_text;
    qint64 m_sequence = 0;
    // The text's length in characters, kept as it grows so an append never counts it again.
    qsizetype m_length = 0;
};

} // namespace quenby
