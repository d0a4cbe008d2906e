/*
 * These tests pin how chat Markdown is turned into a tree of blocks and styled spans. Table-driven
 * tests pass source text to blocks() and compare the tree both as a compact printed form and by
 * equality. The printer calls itself for nested quotes and lists, so a mismatch deep inside shows
 * up as readable text. The remaining tests cover the nesting limit, the trimming of half-typed
 * text by streaming(), the joining done by plainText(), and inlineSpans(), which reads emphasis,
 * code and links but no block syntax.
 */
#include "Conversation/ChatMarkdown.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::ChatMarkdown;

namespace {

using Style = Span::Style;

Span plain(const QString &textBlock)
{
    return Span(textBlock, {});
}

// The spans are moved into the paragraph and kept in the order given, with no merging, so expected
// trees must already be split as the parser splits them.
Block paragraph(QList<Span> spans)
{
    return Block { Paragraph { std::move(spans) } };
}

Block textBlock(const QString &characters)
{
    return paragraph({ plain(characters) });
}

// A span prints as [text|style|link], with the style as its raw number and an absent link as
// nothing. Passing the three strings to one arg call fills them in a single pass, so a "%2" inside
// the text is not taken for a placeholder.
QString describeSpans(const QList<Span> &spans)
{
    QString out;
    for (const Span &s : spans)
        out += u"[%1|%2|%3]"_s.arg(s.text, QString::number(s.style.rawValue), s.link ? s.link->toString() : QString());
    return out;
}

// Quotes, list items and table cells are printed recursively, so the output shows the nesting: "-
// a\n- b" becomes UL( followed by two LI{...} groups and a closing bracket. A rule is the one kind
// left for the final branch.
QString describeSpans(const QList<Block> &blocks)
{
    QString out;
    for (const Block &b : blocks) {
        if (const auto *h = std::get_if<Heading>(&b.value))
            out += u"H%1(%2)"_s.arg(h->level).arg(describeSpans(h->spans));
        else if (const auto *p = std::get_if<Paragraph>(&b.value))
            out += u"P(%1)"_s.arg(describeSpans(p->spans));
        else if (const auto *l = std::get_if<List>(&b.value)) {
            out += l->ordered ? u"OL("_s : u"UL("_s;
            // An unordered item has no number and prints as LI{...}, while an ordered one prints
            // for example as LI3{...}, so a wrong start or step shows up in the text.
            for (const ListItem &item : l->items)
                out += u"LI%1{%2}"_s.arg(
                    item.number ? QString::number(*item.number) : QString(), describeSpans(item.blocks));
            out += u")"_s;
        } else if (const auto *q = std::get_if<Quote>(&b.value))
            out += u"Q(%1)"_s.arg(describeSpans(q->blocks));
        else if (const auto *c = std::get_if<Code>(&b.value))
            out += u"C[%1](%2)"_s.arg(c->language.value_or(u"-"_s), c->text);
        else if (const auto *t = std::get_if<Table>(&b.value)) {
            // Just the number of columns is printed, not their alignments. The semicolon before
            // each row keeps the row boundaries visible when cells are empty.
            out += u"T%1("_s.arg(t->columns.size());
            for (const Cell &cell : t->header)
                out += u"h{%1}"_s.arg(describeSpans(cell));
            for (const Row &row : t->rows) {
                out += u";"_s;
                for (const Cell &cell : row)
                    out += u"d{%1}"_s.arg(describeSpans(cell));
            }
            out += u")"_s;
        } else
            out += u"R"_s;
    }
    return out;
}

struct MarkdownCase
{
    const char *name;
    QString markdown;
    QList<Block> expected;
};

// The printed forms are compared first because a mismatch there can be read in the test output,
// which a failed comparison of trees would not offer.
void expectCases(const QList<MarkdownCase> &cases)
{
    for (const MarkdownCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Block> got = blocks(c.markdown);
        EXPECT_EQ(describeSpans(got).toStdString(), describeSpans(c.expected).toStdString());
        // Equality also covers what the printed form leaves out, such as column alignments.
        EXPECT_TRUE(got == c.expected);
    }
}

// Bold with code gives 5 and italic with strike gives 10, two values with no bit in common, so the
// styles can be combined and tested independently.
TEST(ChatMarkdownTest, SpanStyleIsABitSet)
{
    const Style both = Style::of({ Style::bold, Style::code });
    EXPECT_EQ(both.rawValue, 5);
    EXPECT_TRUE(both.contains(Style::bold));
    EXPECT_FALSE(both.contains(Style::italic));
    EXPECT_EQ((both & Style::code), Style::code);
    EXPECT_EQ((Style::italic | Style::strike).rawValue, 10);
    EXPECT_TRUE(Style {}.isEmpty());
}

TEST(ChatMarkdownTest, HeadingsParagraphsRulesAndQuotes)
{
    // Soft and hard breaks both end up as a line feed inside one span: "a  \nb" loses its two
    // marking spaces. Raw HTML stays literal text, and a line of equals signs turns the line above
    // it into a level 1 heading.
    expectCases({
        { "blank text", u" \n\t\n  "_s, {} },
        { "heading levels", u"# One\n\n### Three *it*"_s,
            { Block { Heading { 1, { plain(u"One"_s) } } },
                Block { Heading { 3, { plain(u"Three "_s), Span(u"it"_s, Style::italic) } } } } },
        { "soft break joins one span", u"first line\nsecond line"_s, { textBlock(u"first line\nsecond line"_s) } },
        { "hard break", u"a  \nb"_s, { textBlock(u"a\nb"_s) } },
        { "two paragraphs", u"one\n\ntwo"_s, { textBlock(u"one"_s), textBlock(u"two"_s) } },
        { "rule between paragraphs", u"above\n\n---\n\nbelow"_s,
            { textBlock(u"above"_s), Block { Rule {} }, textBlock(u"below"_s) } },
        { "quote of a paragraph", u"> quoted *words*"_s,
            { Block { Quote { { paragraph({ plain(u"quoted "_s), Span(u"words"_s, Style::italic) }) } } } } },
        { "nested quote", u"> outer\n>\n> > inner"_s,
            { Block { Quote { { textBlock(u"outer"_s), Block { Quote { { textBlock(u"inner"_s) } } } } } } } },
        { "raw html is literal text", u"<b>x</b>"_s, { textBlock(u"<b>x</b>"_s) } },
        { "setext heading", u"Title\n====="_s, { Block { Heading { 1, { plain(u"Title"_s) } } } } },
    });
}

TEST(ChatMarkdownTest, InlineStylesAndEntities)
{
    // Neighbouring text of the same style is joined, so "a &amp; b" is one span even though the
    // entity is decoded on its own. Spans split where the style changes: "**a ~~b~~**" gives bold,
    // then bold with strike. An unknown entity stays as typed, and "&#0;" becomes U+FFFD.
    expectCases({
        { "bold then plain keeps the space", u"**bold** rest"_s,
            { paragraph({ Span(u"bold"_s, Style::bold), plain(u" rest"_s) }) } },
        { "nested emphasis", u"***both*** ~~gone~~ `x < y`"_s,
            { paragraph({ Span(u"both"_s, Style::of({ Style::bold, Style::italic })), plain(u" "_s),
                Span(u"gone"_s, Style::strike), plain(u" "_s), Span(u"x < y"_s, Style::code) }) } },
        { "strike inside bold", u"**a ~~b~~**"_s,
            { paragraph({ Span(u"a "_s, Style::bold), Span(u"b"_s, Style::bold | Style::strike) }) } },
        { "named and numeric entities", u"a &amp; b &lt;&gt; &copy; &#65;&#x42; &hellip;"_s,
            { textBlock(u"a & b <> \u00A9 AB \u2026"_s) } },
        { "unknown entity stays", u"&notanentity; &#0;"_s, { textBlock(u"&notanentity; \uFFFD"_s) } },
        { "a reference to U+FEFF gives the character", u"a&#xFEFF;b"_s, { textBlock(u"a\uFEFFb"_s) } },
        { "entity inside emphasis keeps the style", u"*x &amp; y*"_s,
            { paragraph({ Span(u"x & y"_s, Style::italic) }) } },
        { "escaped markers", u"\\*not\\* emphasis"_s, { textBlock(u"*not* emphasis"_s) } },
        { "a single span is trimmed", u"  lead"_s, { textBlock(u"lead"_s) } },
    });
}

TEST(ChatMarkdownTest, LinksKeepTheirTargets)
{
    // The first case writes this address with "&amp;" and the second with a bare "&"; both must
    // give the same target.
    const QUrl site(u"https://example.com/a?b=1&c=2"_s);
    // A link's target is repeated on each span of its text, so "[**bold** x](...)" gives two spans
    // that share one address. The definition line of a reference link leaves no block of its own.
    expectCases({
        { "inline link", u"see [the site](https://example.com/a?b=1&amp;c=2) now"_s,
            { paragraph({ plain(u"see "_s), Span(u"the site"_s, {}, site), plain(u" now"_s) }) } },
        { "styled link text", u"[**bold** x](https://example.com/a?b=1&c=2)"_s,
            { paragraph({ Span(u"bold"_s, Style::bold, site), Span(u" x"_s, {}, site) }) } },
        { "angle autolink", u"<https://example.com/a?b=1&c=2>"_s,
            { paragraph({ Span(u"https://example.com/a?b=1&c=2"_s, {}, site) }) } },
        // Bare addresses are not turned into links: their targets could lack a scheme.
        { "no bare autolinks", u"www.example.com and https://example.com"_s,
            { textBlock(u"www.example.com and https://example.com"_s) } },
        { "link target kept as written", u"[run](javascript:alert(1))"_s,
            { paragraph({ Span(u"run"_s, {}, QUrl(u"javascript:alert(1)"_s)) }) } },
        { "reference link", u"[doc][d]\n\n[d]: mailto:a@b.example"_s,
            { paragraph({ Span(u"doc"_s, {}, QUrl(u"mailto:a@b.example"_s)) }) } },
    });
}

TEST(ChatMarkdownTest, CodeBlocks)
{
    // The line feed before the closing fence is not part of the code, but blank lines inside are
    // kept. Indented code loses its four leading spaces, so the line with six keeps two. Neither
    // emphasis nor entities are read inside, and an unclosed fence runs to the end of the text.
    expectCases({
        { "fence with language", u"```swift\nlet x = 1\n```"_s, { Block { Code { u"swift"_s, u"let x = 1"_s } } } },
        { "fence without language", u"```\na\n\nb\n```"_s, { Block { Code { std::nullopt, u"a\n\nb"_s } } } },
        { "language is the first info word", u"~~~ python extra\nprint(1)\n~~~"_s,
            { Block { Code { u"python"_s, u"print(1)"_s } } } },
        { "markup inside is verbatim", u"```\n**not bold** &amp;\n```"_s,
            { Block { Code { std::nullopt, u"**not bold** &amp;"_s } } } },
        { "indented code", u"para\n\n    indented\n      more"_s,
            { textBlock(u"para"_s), Block { Code { std::nullopt, u"indented\n  more"_s } } } },
        { "unclosed fence takes the rest", u"```js\nlet a\n"_s, { Block { Code { u"js"_s, u"let a"_s } } } },
    });
}

TEST(ChatMarkdownTest, ListsKeepNumbersAndNesting)
{
    // Ordered items count up from the first number, whatever is written on the later ones: 3, 4
    // and 9 become 3, 4 and 5. Each item holds blocks rather than spans, which is how nested
    // lists, several paragraphs and fenced code fit inside it.
    expectCases({
        { "unordered", u"- a\n- b"_s,
            { Block { List { false,
                { ListItem { std::nullopt, { textBlock(u"a"_s) } },
                    ListItem { std::nullopt, { textBlock(u"b"_s) } } } } } } },
        { "ordered from its start", u"3. three\n4. four\n9. nine"_s,
            { Block { List { true,
                { ListItem { 3, { textBlock(u"three"_s) } }, ListItem { 4, { textBlock(u"four"_s) } },
                    ListItem { 5, { textBlock(u"nine"_s) } } } } } } },
        { "nested list inside the item", u"1. top\n   - inner *x*\n   - second\n2. next"_s,
            { Block { List { true,
                { ListItem { 1,
                      { textBlock(u"top"_s),
                          Block { List { false,
                              { ListItem {
                                    std::nullopt, { paragraph({ plain(u"inner "_s), Span(u"x"_s, Style::italic) }) } },
                                  ListItem { std::nullopt, { textBlock(u"second"_s) } } } } } } },
                    ListItem { 2, { textBlock(u"next"_s) } } } } } } },
        { "loose list items hold paragraphs", u"- one\n\n  more\n\n- two"_s,
            { Block { List { false,
                { ListItem { std::nullopt, { textBlock(u"one"_s), textBlock(u"more"_s) } },
                    ListItem { std::nullopt, { textBlock(u"two"_s) } } } } } } },
        { "code inside an item", u"- run:\n\n  ```sh\n  ls\n  ```"_s,
            { Block { List { false,
                { ListItem { std::nullopt, { textBlock(u"run:"_s), Block { Code { u"sh"_s, u"ls"_s } } } } } } } } },
    });
}

TEST(ChatMarkdownTest, Tables)
{
    // The three delimiter cells are "---", ":-:" and "--:". One without a colon gives leading, the
    // same as ":--", so there is no separate value for an unset alignment.
    const QList<Alignment> columns = { Alignment::leading, Alignment::center, Alignment::trailing };
    // Rows are filled up to the number of columns: "only" under two headings gets a second cell.
    // An empty cell is an empty list of spans, not a span with empty text.
    expectCases({
        { "header, two rows, alignments", u"| a | b | c |\n|---|:-:|--:|\n| 1 | **2** | 3 |\n| x | | z |"_s,
            { Block { Table { columns, { { plain(u"a"_s) }, { plain(u"b"_s) }, { plain(u"c"_s) } },
                { { { plain(u"1"_s) }, { Span(u"2"_s, Style::bold) }, { plain(u"3"_s) } },
                    { { plain(u"x"_s) }, {}, { plain(u"z"_s) } } } } } } },
        { "short row keeps empty cells", u"a | b\n:-- | ---\nonly"_s,
            { Block { Table { { Alignment::leading, Alignment::leading }, { { plain(u"a"_s) }, { plain(u"b"_s) } },
                { { { plain(u"only"_s) }, {} } } } } } },
        { "table after a paragraph", u"intro\n\n| h |\n|---|\n| v |"_s,
            { textBlock(u"intro"_s),
                Block { Table { { Alignment::leading }, { { plain(u"h"_s) } }, { { { plain(u"v"_s) } } } } } } },
    });
}

// Quotes and lists are tried separately, with far more markers than the 64 levels allowed in the
// result.
TEST(ChatMarkdownTest, DeepNestingIsBoundedAndDoesNotCrash)
{
    const QString deep = QString(20000, u'>') + u" bottom"_s;
    QList<Block> level = blocks(deep);
    int depth = 0;
    // The loop goes down while a level holds nothing but one quote, and leaves level at the
    // innermost content for the checks that follow.
    while (level.size() == 1 && std::holds_alternative<Quote>(level.first().value)) {
        ++depth;
        level = std::get<Quote>(level.first().value).blocks;
    }
    EXPECT_GT(depth, 10);
    // Together with the lower bound this demands real nesting that is still cut off, so code that
    // walks the tree recursively meets a limited depth.
    EXPECT_LE(depth, 64);
    ASSERT_EQ(level.size(), 1);
    // Quote markers beyond the limit must vanish instead of turning up in the text, so the
    // innermost paragraph is exactly "bottom".
    EXPECT_EQ(level.first(), textBlock(u"bottom"_s));

    QList<Block> lists = blocks(u"- "_s.repeated(5000) + u"item"_s);
    int listDepth = 0;
    while (lists.size() == 1 && std::holds_alternative<List>(lists.first().value)) {
        ++listDepth;
        // The list is copied because lists is overwritten two lines on, and that could destroy the
        // element a reference would point into.
        const List list = std::get<List>(lists.first().value);
        ASSERT_EQ(list.items.size(), 1);
        lists = list.items.first().blocks;
    }
    EXPECT_GT(listDepth, 5);
    EXPECT_LE(listDepth, 64);
    // Only the last four characters are compared, which allows list markers past the limit to
    // remain as text before "item". The fallback "?" turns an empty result into a failed check
    // instead of an access out of range.
    EXPECT_EQ(plainText(std::get<Paragraph>(lists.value(0, textBlock(u"?"_s)).value).spans).right(4), u"item"_s);
}

// While a reply is still arriving, a last line made up solely of marker characters could yet
// become something else, so it is held back until more text or a line end follows.
TEST(ChatMarkdownTest, StreamingHoldsBackAnUnfinishedMarkerLine)
{
    // A finished line is left alone: "done\n- \n" is returned whole, but "list\n- " loses its last
    // line and keeps the line feed before it. U+2028 ends a line too. One ordinary character is
    // enough to release the line, as in "- a" or "**bold", and a last line of blanks alone is also
    // kept.
    const std::pair<QString, QString> cases[] = {
        { u""_s, u""_s },
        { u"done\n"_s, u"done\n"_s },
        { u"done\n- \n"_s, u"done\n- \n"_s },
        { u"done\r\n"_s, u"done\r\n"_s },
        { u"list\n- "_s, u"list\n"_s },
        { u"code\n```"_s, u"code\n"_s },
        { u"steps\n12."_s, u"steps\n"_s },
        { u"table\n|---|:-:|"_s, u"table\n"_s },
        { u"quote\n> "_s, u"quote\n"_s },
        { u"para\u2028***"_s, u"para\u2028"_s },
        { u"#"_s, u""_s },
        { u"## "_s, u""_s },
        { u"text\n- a"_s, u"text\n- a"_s },
        { u"text\nhello"_s, u"text\nhello"_s },
        { u"text\n   "_s, u"text\n   "_s },
        { u"text\n\t\u00A0"_s, u"text\n\t\u00A0"_s },
        { u"**bold"_s, u"**bold"_s },
    };
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(streaming(input), expected);
    }
    // The held-back text draws without the half-typed bullet.
    EXPECT_EQ(blocks(streaming(u"Plan:\n- "_s)), QList<Block> { textBlock(u"Plan:"_s) });
}

TEST(ChatMarkdownTest, PlainTextJoinsSpans)
{
    // Styles are dropped and nothing is put between the spans, so a line feed appears in the
    // result just where a span holds one.
    EXPECT_EQ(plainText({ Span(u"a "_s, Style::bold), plain(u"b"_s), Span(u"\n"_s, {}) }), u"a b\n"_s);
    EXPECT_EQ(plainText({}), QString());
}

} // namespace

namespace {

// Text that would open a heading, list, quote, rule, fence, table or link definition in blocks()
// has to come back here unchanged.
TEST(ChatMarkdownTest, InlineSpansReadNoBlockSyntax)
{
    const QUrl site(u"https://example.com"_s);
    // Blanks at both ends are kept here, whereas blocks() trims "  lead" to "lead". Emphasis does
    // not reach across a line feed, so "*a\nb*" keeps its asterisks. An image is reduced to its
    // alternative text with no link, and empty input gives no spans at all.
    const struct
    {
        const char *name;
        QString text;
        QList<Span> expected;
    } cases[] = {
        { "emphasis at the very start", u"*one* and _two_ **three**"_s,
            { Span(u"one"_s, Style::italic), plain(u" and "_s), Span(u"two"_s, Style::italic), plain(u" "_s),
                Span(u"three"_s, Style::bold) } },
        { "a link at the start", u"[site](https://example.com) then `code` ~~gone~~"_s,
            { Span(u"site"_s, {}, site), plain(u" then "_s), Span(u"code"_s, Style::code), plain(u" "_s),
                Span(u"gone"_s, Style::strike) } },
        // Words that would open a block elsewhere stay words.
        { "a heading mark", u"# not a heading"_s, { plain(u"# not a heading"_s) } },
        { "an ordered item's number", u"1. Intro"_s, { plain(u"1. Intro"_s) } },
        { "a bullet", u"- dash"_s, { plain(u"- dash"_s) } },
        { "a quote mark", u"> said"_s, { plain(u"> said"_s) } },
        { "a rule", u"---"_s, { plain(u"---"_s) } },
        { "a fence", u"```js"_s, { plain(u"```js"_s) } },
        { "a link definition", u"[a]: https://example.com"_s, { plain(u"[a]: https://example.com"_s) } },
        { "a table row", u"a | b"_s, { plain(u"a | b"_s) } },
        { "an image shows its words", u"![alt](https://example.com)"_s, { plain(u"alt"_s) } },
        { "a leading exclamation", u"!important"_s, { plain(u"!important"_s) } },
        // Markup is never read as HTML.
        { "raw HTML stays text", u"<b>bold</b> & more"_s, { plain(u"<b>bold</b> & more"_s) } },
        { "blanks as written", u"  a  b  "_s, { plain(u"  a  b  "_s) } },
        { "lines joined by a line feed", u"*a\nb*"_s, { plain(u"*a\nb*"_s) } },
        { "nothing", QString(), {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Span> got = inlineSpans(c.text);
        // The printed form holds the text, style and link of each span, so comparing it is enough
        // for a flat list, and a mismatch can be read directly.
        EXPECT_EQ(describeSpans(got).toStdString(), describeSpans(c.expected).toStdString());
    }
}

} // namespace
