/*
 * Trims a transcript and counts its words, the count in one pass that builds no list of pieces.
 */
#include "Dictation/TranscriptText.h"

#include "Support/TextRules.h"

namespace quenby::TranscriptText {

QString clean(const QString &text)
{
    return TextRules::trimmedWhiteSpace(text).toString();
}

qsizetype wordCount(const QString &text)
{
    qsizetype count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = TextRules::isWhiteSpace(c);
        // Counts a word at its first character, so "a  b" gives 2 and blank text 0.
        if (!blank && !inWord)
            ++count;
        inWord = !blank;
    }
    return count;
}

} // namespace quenby::TranscriptText
