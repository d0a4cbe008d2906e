/*
 * Checks the fixed phrases and row limits for queued prompts, and the function that puts a prompt
 * on one line. That function splits the text at line breaks, trims spaces and tabs from the
 * pieces, drops empty ones and joins the rest with single spaces.
 */
#include "Presentation/PromptQueueWords.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(PromptQueueWordsTest, Texts)
{
    EXPECT_EQ(PromptQueueWords::waiting(u"Ada"_s), u"Queued · sends when Ada finishes"_s);
    EXPECT_EQ(PromptQueueWords::more(3), u"+3 more queued"_s);
    // The curly apostrophe and the one-character ellipsis are part of the wording; a straight
    // apostrophe or three full stops would not match.
    EXPECT_EQ(PromptQueueWords::drop(), u"Don\u2019t send this"_s);
    EXPECT_EQ(PromptQueueWords::sending(), u"sending\u2026"_s);
    EXPECT_EQ(PromptQueueWords::row(), u"sends when this turn ends"_s);
    EXPECT_EQ(PromptQueueWords::rowShort(), u"queued"_s);
    EXPECT_EQ(PromptQueueWords::handed(), u"read at its next step"_s);
    EXPECT_EQ(PromptQueueWords::edit(), u"Edit: back in the box to change"_s);
    EXPECT_EQ(PromptQueueWords::cardRows, 2);
    EXPECT_EQ(PromptQueueWords::pageRows, 5);
}

TEST(PromptQueueWordsTest, LinePutsTextOnOneLine)
{
    struct Case
    {
        const char *name;
        QString text;
        QString line;
    };
    // In the last row "a" and "b" are separated by blank and empty lines, which vanish as empty
    // pieces and leave one space. Blanks inside a piece stay as typed.
    const QList<Case> cases {
        { "spaces, empty line and tab indent", u"  fix the build  \n\n\tthen test"_s, u"fix the build then test"_s },
        { "carriage return and line feed", u"one\r\ntwo\rthree"_s, u"one two three"_s },
        { "vertical tab and form feed", u"one\u000Btwo\u000Cthree"_s, u"one two three"_s },
        { "unicode breaks", u"one\u0085two\u2028three\u2029four"_s, u"one two three four"_s },
        { "inner blanks kept", u"a  b\t c"_s, u"a  b\t c"_s },
        { "only breaks and blanks", u" \n\t\r\n "_s, u""_s },
        { "no-break space is not trimmed", u"\u00A0x"_s, u"\u00A0x"_s },
        { "blank lines between breaks", u"a\r\n \t\r\n\nb\u2028"_s, u"a b"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PromptQueueWords::line(c.text), c.line);
    }
}
