/*
 * Checks how a transcript grows from numbered segments. `append` takes the number after
 * `sequence()`, cleans the segment, joins it to the earlier text and returns the whole text. A
 * refusal throws `DictationClientError` and leaves both text and number as they were. The joining
 * and unquoting helpers are also called directly, without a transcript.
 */
#include "DictationTranscript.h"

#include "DictationClientError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A transcript already holding `text` as its first segment (or nothing).
DictationTranscript holding(const QString &text)
{
    DictationTranscript transcript;
    // A segment that is empty once trimmed is refused, so empty `text` must skip `append`, which
    // leaves the sequence at 0.
    if (!text.isEmpty())
        transcript.append(1, text);
    return transcript;
}

TEST(DictationTranscriptTest, SegmentsAreCleanedAndJoinedByTheirPunctuationAndScripts)
{
    // A space is left out between two scripts written without spaces, but 你好 before "world" gets
    // one, as only one side is such a script. Outer quotes go only as a matching pair around some
    // text, and punctuation after them stays: "Hello world". in quotes loses the quotes and keeps
    // its full stop.
    const struct
    {
        QString before;
        QString segment;
        QString after;
    } cases[] = {
        { {}, u"  Hello\n"_s, u"Hello"_s },
        { u"Hello"_s, u"world"_s, u"Hello world"_s },
        { u"Hello"_s, u", world"_s, u"Hello, world"_s },
        { u"Hello"_s, u"\"Quoted\""_s, u"Hello Quoted"_s },
        { {}, u"\"Hello world\"."_s, u"Hello world."_s },
        { {}, u"“Hi there”?"_s, u"Hi there?"_s },
        { {}, u"\"a\" and \"b\""_s, u"\"a\" and \"b\""_s },
        { {}, u"\"\""_s, u"\"\""_s },
        { {}, u"\"Hello”"_s, u"\"Hello”"_s },
        // Blanks inside quotes: the inner text is empty, so the quotes stay.
        { {}, u"\"   \""_s, u"\"   \""_s },
        { u"你好"_s, u"世界"_s, u"你好世界"_s },
        { u"你好"_s, u"world"_s, u"你好 world"_s },
        { u"東京"_s, u"。"_s, u"東京。"_s },
        { u"see ("_s, u"note"_s, u"see (note"_s },
        // Hangul is written with spaces.
        { u"안녕"_s, u"하세요"_s, u"안녕 하세요"_s },
        { u"one"_s, u"two\nthree"_s, u"one two\nthree"_s },
        // Beyond the first plane: a CJK extension ideograph joins without a space.
        { u"你"_s, u"\U00020000"_s, u"你\U00020000"_s },
    };
    for (const auto &c : cases) {
        DictationTranscript transcript = holding(c.before);
        // 1 when `before` is empty, otherwise 2, because `holding` used 1.
        const qint64 next = transcript.sequence() + 1;
        EXPECT_EQ(transcript.append(next, c.segment), c.after) << c.segment.toStdString();
        EXPECT_EQ(transcript.text(), c.after);
        EXPECT_EQ(transcript.sequence(), next);
    }
}

TEST(DictationTranscriptTest, ARefusedSegmentChangesNothingAndSaysTheTextIsKept)
{
    // After "Kept" only number 2 is accepted. The rows with 2 therefore fail for their content
    // alone. A tab is refused, though a line break inside a segment is accepted above.
    const struct
    {
        qint64 sequence;
        QString segment;
    } refused[] = {
        { 1, u"again"_s }, // a repeated number
        { 3, u"skipped"_s },
        { 2, u"   \n "_s }, // empty once trimmed
        { 2, u"tab\tinside"_s },
        { 2, u"nul\u0000inside"_s },
        { 2, u"zero\u200Bwidth"_s },
        { 2, u"joiner\u200Dinside"_s },
        { 2, u"\uFEFFmark"_s },
    };
    for (const auto &c : refused) {
        DictationTranscript transcript = holding(u"Kept"_s);
        try {
            transcript.append(c.sequence, c.segment);
            // Without this, a segment wrongly taken would skip the checks in the catch block
            // unnoticed.
            ADD_FAILURE() << "took " << c.segment.toStdString();
        } catch (const DictationClientError &error) {
            EXPECT_EQ(error.kind(), DictationClientError::Kind::response);
            EXPECT_EQ(error.userText(), u"Dictation was interrupted before it could finish. Your confirmed text is preserved."_s);
        }
        EXPECT_EQ(transcript.text(), u"Kept"_s);
        EXPECT_EQ(transcript.sequence(), 1);
    }
    // An empty transcript stands at 0, so its first segment must be 1: 0 is too low and 2 leaves a
    // gap.
    for (const qint64 first : { 0, 2 }) {
        DictationTranscript empty;
        EXPECT_THROW(empty.append(first, u"Hello"_s), DictationClientError);
        EXPECT_EQ(empty.sequence(), 0);
    }
}

TEST(DictationTranscriptTest, TheLengthLimitCountsCharactersAsPeopleSeeThem)
{
    DictationTranscript transcript;
    // 39,998 characters, then a space and one more: exactly 40,000.
    transcript.append(1, QString(39998, u'a'));
    EXPECT_EQ(transcript.append(2, u"b"_s).size(), 40000);
    // With its space this would make 40,002 characters.
    EXPECT_THROW(transcript.append(3, u"c"_s), DictationClientError);
    EXPECT_EQ(transcript.text().size(), 40000);
    EXPECT_EQ(transcript.sequence(), 2);

    // An accented letter written as two code points is one character.
    DictationTranscript accents;
    const QString accented = u"e\u0301"_s;
    accents.append(1, accented.repeated(39999));
    // The full stop joins without a space, giving 39,999 + 1 = 40,000 characters, exactly the
    // limit, while `size()` counts 79,999 UTF-16 units.
    EXPECT_EQ(accents.append(2, u"."_s).size(), 39999 * 2 + 1);
}

TEST(DictationTranscriptTest, SeparatorAndUnquotedStandOnTheirOwn)
{
    EXPECT_EQ(DictationTranscript::separator({}, u"a"_s), QString());
    // The text already ends in a blank, so a second one would double it.
    EXPECT_EQ(DictationTranscript::separator(u"a "_s, u"b"_s), QString());
    EXPECT_EQ(DictationTranscript::separator(u"a"_s, u")"_s), QString());
    EXPECT_EQ(DictationTranscript::separator(u"a"_s, u"b"_s), u" "_s);
    EXPECT_EQ(DictationTranscript::separator(u"ไทย"_s, u"ภาษา"_s), QString());
    EXPECT_EQ(DictationTranscript::unquoted(u"“Done”…"_s), u"Done…"_s);
    // More quotes of the same kind inside make the outer pair ambiguous, so nothing is removed.
    EXPECT_EQ(DictationTranscript::unquoted(u"\"say \"hi\"\""_s), u"\"say \"hi\"\""_s);
    EXPECT_TRUE(DictationTranscript::noSpaces(0x3042));
    EXPECT_FALSE(DictationTranscript::noSpaces(0xAC00));
}

} // namespace
} // namespace quenby
