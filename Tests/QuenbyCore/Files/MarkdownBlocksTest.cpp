/*
 * Checks that parse turns Markdown text into a flat list of blocks: headings, paragraphs, quotes,
 * items, code and rules. One table pairs each text with its blocks, and a small printer makes a
 * mismatch readable. Many rows lie just outside a rule, to show which text stays a plain
 * paragraph.
 */
#include "Files/MarkdownBlocks.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::MarkdownBlocks;

namespace {

std::string markdownDescribe(const QList<Block> &blocks)
{
    std::string out;
    for (const Block &block : blocks) {
        // The index is the block type's position in the variant, so reordering the types changes
        // this output but not the comparisons.
        out += std::to_string(block.value.index());
        std::visit(
            [&out](const auto &value) {
                // Types without a text member, such as Rule, print just their index. Heading
                // levels and item numbers aren't printed, so two lists may look alike here and
                // still differ.
                if constexpr (requires { value.text; })
                    out += "«" + value.text.toStdString() + "»";
            },
            block.value);
        out += " ";
    }
    return out;
}

TEST(MarkdownBlocksTest, LinesBecomeFlatBlocks)
{
    struct Case
    {
        QString text;
        QList<Block> expected;
    };
    // Neighbouring paragraph or quote lines are joined with one space, while items stay separate.
    // Markers need a following space: "10.no" and ">x" are paragraphs, though a lone ">" is an
    // empty quote. Item numbers must fit in a qint64, so one above the maximum turns the line into
    // a paragraph. A fence opened with ~~~ is closed by ```more, and an unclosed one runs to the
    // end. The blank line before a closing fence explains the trailing newline in the swift row.
    const Case cases[] = {
        { QString(), {} },
        { u"\n  \n\t\n\n"_s, {} },
        { u"# Title\nSome text\n  continues here\n\n"_s,
            { { Heading { 1, u"Title"_s } }, { Paragraph { u"Some text continues here"_s } } } },
        { u"> quoted\n> more\nplain after quote"_s,
            { { Quote { u"quoted more"_s } }, { Paragraph { u"plain after quote"_s } } } },
        { u">"_s, { { Quote { QString() } } } },
        { u"para\n> q\n\n>x"_s,
            { { Paragraph { u"para"_s } }, { Quote { u"q"_s } }, { Paragraph { u">x"_s } } } },
        { u"- one\n* two\n2. second\n+ three"_s,
            { { Item { u"one"_s, std::nullopt } }, { Item { u"two"_s, std::nullopt } }, { Item { u"second"_s, 2 } },
                { Item { u"three"_s, std::nullopt } } } },
        { u"10.no"_s, { { Paragraph { u"10.no"_s } } } },
        { u"1."_s, { { Paragraph { u"1."_s } } } },
        { u"-1. neg"_s, { { Item { u"neg"_s, -1 } } } },
        { u"+7. up"_s, { { Item { u"up"_s, 7 } } } },
        { u"- 1. x"_s, { { Item { u"1. x"_s, std::nullopt } } } },
        { u"1.5. x"_s, { { Paragraph { u"1.5. x"_s } } } },
        { u"-9223372036854775808. low"_s, { { Item { u"low"_s, std::numeric_limits<qint64>::min() } } } },
        { u"9223372036854775807. high"_s, { { Item { u"high"_s, std::numeric_limits<qint64>::max() } } } },
        { u"9223372036854775808. over"_s, { { Paragraph { u"9223372036854775808. over"_s } } } },
        { u"- item\ncontinued"_s, { { Item { u"item"_s, std::nullopt } }, { Paragraph { u"continued"_s } } } },
        { u"```swift\n  let x = 1\n\n```"_s, { { Code { u"  let x = 1\n"_s } } } },
        { u"```\n```"_s, { { Code { QString() } } } },
        { u"text\n~~~\n# not a heading\n```more\nafter"_s,
            { { Paragraph { u"text"_s } }, { Code { u"# not a heading"_s } }, { Paragraph { u"after"_s } } } },
        { u"before\n```\nline one\n\tline two"_s,
            { { Paragraph { u"before"_s } }, { Code { u"line one\n\tline two"_s } } } },
        { u"####### seven\n#nospace"_s, { { Paragraph { u"####### seven #nospace"_s } } } },
        { u"   ## Indented ##  "_s, { { Heading { 2, u"Indented ##"_s } } } },
        { u"###### six\n###\n#\tTab"_s,
            { { Heading { 6, u"six"_s } }, { Paragraph { u"### #\tTab"_s } } } },
        { u"----\n- - -"_s, { { Paragraph { u"----"_s } }, { Item { u"- -"_s, std::nullopt } } } },
        { u"a\n---\n***\n___\nb"_s,
            { { Paragraph { u"a"_s } }, { Rule {} }, { Rule {} }, { Rule {} }, { Paragraph { u"b"_s } } } },
        { u"    indented\n\u00A0 no code"_s, { { Paragraph { u"indented no code"_s } } } },
        { u"line\r\nnext\r"_s, { { Paragraph { u"line\r next\r"_s } } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QList<Block> got = parse(c.text);
        // The printed blocks appear only on failure; the equality check itself covers the fields
        // the printer omits.
        EXPECT_EQ(got, c.expected) << markdownDescribe(got);
    }
}

} // namespace
