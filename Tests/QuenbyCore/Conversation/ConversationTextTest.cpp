/*
 * Feeds message text to ConversationText::blocks and compares the returned list of prose and code
 * blocks with a hand-written one. The parsing tests hand their rows to check, which first compares
 * the whole list and then tests what must hold for every prose block. The last test pins the
 * equality of blocks themselves, on which those comparisons rest. The tests share no state, so a
 * new rule needs only a new row.
 */
#include "Conversation/ConversationText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

ConversationBlock proseBlock(const QString &t)
{
    return ConversationBlock::text(t);
}

// A missing language and an empty one are different values, as the last test asserts. A fence
// without an info word is therefore expected with std::nullopt, not with an empty string.
ConversationBlock code(const std::optional<QString> &language, const QString &c)
{
    return ConversationBlock::code(language, c);
}

// Used only for failure messages. A missing language prints as a dash, so code x without one reads
// code(-)[x]; line breaks inside a block are printed as they are.
std::string describeBlocks(const QList<ConversationBlock> &blocks)
{
    QString out;
    for (const ConversationBlock &block : blocks) {
        if (const auto *t = block.asText())
            out += u"text["_s + t->text + u"] "_s;
        else if (const auto *c = block.asCode())
            out += u"code("_s + c->language.value_or(u"-"_s) + u")["_s + c->code + u"] "_s;
    }
    return out.toStdString();
}

struct TextCase
{
    const char *name;
    QString input;
    QList<ConversationBlock> expected;
};

// Uses EXPECT and not ASSERT, so one failing row does not hide the rows after it, and the trace
// names the row.
void check(const TextCase &c)
{
    SCOPED_TRACE(c.name);
    const QList<ConversationBlock> blocks = ConversationText::blocks(c.input);
    EXPECT_EQ(blocks, c.expected) << describeBlocks(blocks);
    for (const ConversationBlock &block : blocks) {
        // Checked apart from the expected list, so a row that itself expects a blank edge fails
        // too. Code blocks are exempt: an empty fence gives a block with empty code.
        if (const auto *t = block.asText()) {
            EXPECT_FALSE(t->text.isEmpty());
            EXPECT_FALSE(t->text.startsWith(u'\n') || t->text.endsWith(u'\n')) << describeBlocks(blocks);
        }
    }
}

// Three spaces of indent would open a fence outside a list as well, so this row shows the split
// and the removed indent. The rows that depend on the item's own column are in
// ListItemsMoveTheFenceColumn.
TEST(ConversationTextTest, FenceInsideNumberedItemSplitsProseFromCode)
{
    check({ "numbered item with an indented fence", u"1. Run this:\n   ```bash\n   make\n   ```"_s,
        { proseBlock(u"1. Run this:"_s), code(u"bash"_s, u"make"_s) } });
}

// Line breaks go from both ends, while spaces and tabs on the remaining lines stay. If one line of
// blanks is left, there is no block; if two are left, as in the fifth row, they are kept as prose.
TEST(ConversationTextTest, ProseIsTrimmedOnlyAtItsEnds)
{
    const TextCase cases[] = {
        { "empty text", u""_s, {} },
        { "empty lines only", u"\n\n\n"_s, {} },
        { "one line of spaces among empty lines", u"\n   \n\n"_s, {} },
        { "tabs and no-break spaces only", u"\t\u00A0 \t"_s, {} },
        { "two lines of spaces in a row", u"\n   \n  \n"_s, { proseBlock(u"   \n  "_s) } },
        { "leading spaces and inner blank lines kept", u"\n\n  first\n\n\nsecond  \n\n"_s,
            { proseBlock(u"  first\n\n\nsecond  "_s) } },
        { "tab at the start is kept", u"\tindented"_s, { proseBlock(u"\tindented"_s) } },
    };
    for (const TextCase &c : cases)
        check(c);
}

// Every kind of break comes back as a single LF. CR LF counts as one break, but LF CR as two,
// which leaves an empty line between a and b.
TEST(ConversationTextTest, EveryLineBreakSplitsLines)
{
    const TextCase cases[] = {
        { "each break character", u"a\rb\r\nc\u000Bd\u000Ce\u0085f\u2028g\u2029h\ni"_s,
            { proseBlock(u"a\nb\nc\nd\ne\nf\ng\nh\ni"_s) } },
        { "LF then CR is two breaks", u"a\n\rb"_s, { proseBlock(u"a\n\nb"_s) } },
        { "CR LF around a fence", u"```sh\r\nls\r\n```\r\nafter"_s, { code(u"sh"_s, u"ls"_s), proseBlock(u"after"_s) } },
        { "fence closed after a paragraph separator", u"~~~\u2029x\u2029~~~"_s, { code(std::nullopt, u"x"_s) } },
    };
    for (const TextCase &c : cases)
        check(c);
}

// Outside a list, a fence needs at least three equal marks after at most three spaces; a tab is no
// indent. Info after backticks may hold no backtick, which keeps the inline span ```x``` prose,
// while tildes have no such limit.
TEST(ConversationTextTest, FencesOpenOnlyAtTheStartOfALine)
{
    // In the last row each code line loses up to the three spaces of the opening fence: five
    // spaces before b leave two, and the single space before c is simply removed.
    const TextCase cases[] = {
        { "prose around a fence", u"a\n```\nb\n```\nc"_s, { proseBlock(u"a"_s), code(std::nullopt, u"b"_s), proseBlock(u"c"_s) } },
        { "two backticks are prose", u"``\nx"_s, { proseBlock(u"``\nx"_s) } },
        { "list marker before the fence", u"- ```\nx"_s, { proseBlock(u"- ```\nx"_s) } },
        { "tab before the fence", u"\t```\nx"_s, { proseBlock(u"\t```\nx"_s) } },
        { "four spaces outside a list", u"    ```\nx"_s, { proseBlock(u"    ```\nx"_s) } },
        { "backtick in a backtick fence's info", u"```a`b\nx"_s, { proseBlock(u"```a`b\nx"_s) } },
        { "inline code span", u"```x```"_s, { proseBlock(u"```x```"_s) } },
        { "backtick in a tilde fence's info", u"~~~ py`x rest\ncode\n~~~"_s, { code(u"py`x"_s, u"code"_s) } },
        { "language is the first word", u"```  rust   extra\nx\n```"_s, { code(u"rust"_s, u"x"_s) } },
        { "info trimmed of tabs and space separators", u"```\t\u00A0go\u00A0\nx\n```"_s, { code(u"go"_s, u"x"_s) } },
        { "info of spaces only has no language", u"```   \nx\n```"_s, { code(std::nullopt, u"x"_s) } },
        { "three spaces of indent open and are removed from the code", u"   ```\n   a\n     b\n c\n   ```"_s,
            { code(std::nullopt, u"a\n  b\nc"_s) } },
    };
    for (const TextCase &c : cases)
        check(c);
}

// A closing run has the same mark, is at least as long as the opening one, is indented at most
// three spaces and is followed only by spaces or tabs. Without one, the code runs to the end of
// the text.
TEST(ConversationTextTest, FenceClosesOnlyWithItsOwnRun)
{
    const TextCase cases[] = {
        { "four backticks need four", u"````\n```\nx\n````"_s, { code(std::nullopt, u"```\nx"_s) } },
        { "a longer run closes", u"```\nx\n`````\nafter"_s, { code(std::nullopt, u"x"_s), proseBlock(u"after"_s) } },
        { "run followed by a word is code", u"```\nx\n``` y\n```"_s, { code(std::nullopt, u"x\n``` y"_s) } },
        { "run followed by spaces and tabs closes", u"```\nx\n``` \t\nafter"_s,
            { code(std::nullopt, u"x"_s), proseBlock(u"after"_s) } },
        { "tildes do not close backticks", u"```\nx\n~~~\n```"_s, { code(std::nullopt, u"x\n~~~"_s) } },
        { "backticks do not close tildes", u"~~~\nx\n```\n~~~"_s, { code(std::nullopt, u"x\n```"_s) } },
        { "closing indented four spaces is code", u"```\nx\n    ```\n```"_s, { code(std::nullopt, u"x\n    ```"_s) } },
        { "never closed runs to the end", u"intro\n```py\na\n\nb"_s, { proseBlock(u"intro"_s), code(u"py"_s, u"a\n\nb"_s) } },
        { "opening on the last line", u"text\n```"_s, { proseBlock(u"text"_s), code(std::nullopt, u""_s) } },
        { "empty fence", u"```\n```"_s, { code(std::nullopt, u""_s) } },
    };
    for (const TextCase &c : cases)
        check(c);
}

// Inside a list item the fence may start at the item's content column or up to three columns
// beyond it. A blank line alone, or an unindented line directly after the item, keeps the list
// open; an unindented paragraph after a blank line ends it.
TEST(ConversationTextTest, ListItemsMoveTheFenceColumn)
{
    // For "10. item" the content starts at column 4, so fences at 4 to 7 count. "-     word" has
    // five spaces, of which four count: content column 5, so a fence at 8 opens and one at 9 does
    // not. The nested "    10. b" gives 8, which allows 11.
    const TextCase cases[] = {
        { "two-digit item", u"10. item\n    ```sh\n    ls\n    ```"_s,
            { proseBlock(u"10. item"_s), code(u"sh"_s, u"ls"_s) } },
        { "parenthesis marker", u"1) a\n    ```\n    x\n    ```"_s, { proseBlock(u"1) a"_s), code(std::nullopt, u"x"_s) } },
        { "blank line keeps the list", u"10. item\n\n    ```\n    x\n    ```"_s,
            { proseBlock(u"10. item"_s), code(std::nullopt, u"x"_s) } },
        { "continuation line keeps the list", u"10. item\nmore\n    ```\n    x\n    ```"_s,
            { proseBlock(u"10. item\nmore"_s), code(std::nullopt, u"x"_s) } },
        { "paragraph after a blank line ends the list", u"10. item\n\npara\n    ```\n    x"_s,
            { proseBlock(u"10. item\n\npara\n    ```\n    x"_s) } },
        { "only four spaces after the marker count", u"-     word\n        ```\n        x\n        ```"_s,
            { proseBlock(u"-     word"_s), code(std::nullopt, u"x"_s) } },
        { "fence beyond the item's content plus three", u"-     word\n         ```\nx"_s,
            { proseBlock(u"-     word\n         ```\nx"_s) } },
        { "indented item", u"  * word\n      ```\n      x"_s, { proseBlock(u"  * word"_s), code(std::nullopt, u"x"_s) } },
        { "marker without a space", u"  *word\n      ```\n      x"_s, { proseBlock(u"  *word\n      ```\n      x"_s) } },
        { "dash alone", u"-\n    ```\nx"_s, { proseBlock(u"-\n    ```\nx"_s) } },
        { "dash and a space", u"- \n    ```\nx"_s, { proseBlock(u"- \n    ```\nx"_s) } },
        { "dash and a tab", u"-\tx\n    ```\nx"_s, { proseBlock(u"-\tx\n    ```\nx"_s) } },
        { "nine digits", u"123456789. a\n           ```\n           x"_s,
            { proseBlock(u"123456789. a"_s), code(std::nullopt, u"x"_s) } },
        { "ten digits", u"1234567890. a\n           ```\nx"_s, { proseBlock(u"1234567890. a\n           ```\nx"_s) } },
        { "nested item", u"10. a\n    10. b\n           ```\n           x"_s,
            { proseBlock(u"10. a\n    10. b"_s), code(std::nullopt, u"x"_s) } },
        { "not nested without a marker", u"10. a\n    b\n           ```\nx"_s,
            { proseBlock(u"10. a\n    b\n           ```\nx"_s) } },
        { "fence in a list closes within three of the item", u"10. a\n    ```\n    x\n       ```"_s,
            { proseBlock(u"10. a"_s), code(std::nullopt, u"x"_s) } },
        { "fence in a list ignores a deeper run", u"10. a\n    ```\n        ```\n    ```"_s,
            { proseBlock(u"10. a"_s), code(std::nullopt, u"    ```"_s) } },
    };
    for (const TextCase &c : cases)
        check(c);
}

// If equality ignored the language or the kind of block, the tables above would pass with wrong
// results.
TEST(ConversationTextTest, BlocksCompareByCaseAndPayload)
{
    EXPECT_EQ(code(std::nullopt, u"x"_s), code(std::nullopt, u"x"_s));
    EXPECT_EQ(code(u"sh"_s, u"x"_s), code(u"sh"_s, u"x"_s));
    EXPECT_NE(code(std::nullopt, u"x"_s), code(u""_s, u"x"_s));
    EXPECT_NE(code(u"sh"_s, u"x"_s), code(u"bash"_s, u"x"_s));
    EXPECT_NE(code(u"sh"_s, u"x"_s), code(u"sh"_s, u"y"_s));
    // Same text in both, so only the kind of block can make them differ.
    EXPECT_NE(proseBlock(u"x"_s), code(std::nullopt, u"x"_s));
}

} // namespace
