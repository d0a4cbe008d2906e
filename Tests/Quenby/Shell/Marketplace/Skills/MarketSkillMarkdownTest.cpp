/*
 * Lays out skill texts in the markdown view and inspects the widgets that come out. A text is
 * split into front matter, shown as rows of key and value, and a body with one piece per block;
 * lists and quotes hold further pieces inside them. The tests cover sizes, markers, links and odd
 * input, and also that pieces are reused when the text, width or opener changes. The parse cache
 * is shared by all views, so the test that counts parses resets it first. Views are laid out
 * before sizes are read or words are clicked.
 */
#include "Shell/Marketplace/Skills/MarketSkillMarkdown.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Chat/Markdown/ChatCodeBlock.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"
#include "Shell/Chat/Markdown/ChatTable.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Shell/Marketplace/Skills/MarketSkillBlocks.h"
#include "Shell/Marketplace/Skills/MarketSkillList.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Quenby/Shell/Chat/Markdown/ChatTextProbe.h"

#include <QAbstractTextDocumentLayout>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// One text with every kind of block the later tests count: three front matter pairs, one code
// block and one table. The ordered list jumps from 2 to 9 and 10, so markers of one and two digits
// stand together, and its bullets nest three deep. Adding a pair, a code block or a table changes
// the numbers expected below.
const QString richSkillText
    = u"---\n"
      "name: release-notes\n"
      "description: Writes the release notes of a tagged version from its merged pull requests, "
      "grouped by area, in the project's own voice.\n"
      "license: Apache-2.0\n"
      "---\n"
      "# Release notes\n\n"
      "Use this skill when a person asks for the notes of a release. It reads the merged pull "
      "requests since the last tag and writes **one line each**, in `CHANGELOG.md` order. See "
      "[the guide](https://larkwell.example/guide).\n\n"
      "## Steps\n\n"
      "1. Find the last tag with `git describe --tags`.\n"
      "2. List what was merged since:\n"
      "   - features\n"
      "   - fixes\n"
      "     - security fixes first\n"
      "       - then the rest\n"
      "9. Group the lines by area.\n"
      "10. Ask before publishing.\n\n"
      "> Never publish a draft: a person reads the notes first.\n"
      ">\n"
      "> - even for a patch release\n\n"
      "```sh\n"
      "git log --merges --oneline v1.4.0..HEAD\n"
      "```\n\n"
      "| Area | Label |\n"
      "|:---|---:|\n"
      "| App | `area:app` |\n"
      "| Docs | `area:docs` |\n\n"
      "---\n\n"
      "### Notes\n\n"
      "Mail [the team](mailto:team@larkwell.example) only when something is unclear."_s;

QStringList skillFrontTexts(const MarketSkillMarkdown &view)
{
    QStringList texts;
    for (const ChatText *row : view.frontRows())
        texts.append(row->text());
    return texts;
}

// Gives null for a null piece and for one of another kind. The tests rely on that to assert the
// kind of a piece and to end the walk down nested lists.
MarketSkillList *skillListIn(QWidget *piece)
{
    return qobject_cast<MarketSkillList *>(piece);
}

} // namespace

TEST(MarketSkillMarkdownTest, FrontMatterRowsShowOnlyWhenThereArePairs)
{
    // An empty firstBody means the body's first text is not compared, just that a piece exists. A
    // closed block without key lines gives no rows, yet it is still taken out of the body, which
    // starts at "Body after". Without a closing marker there is no front matter at all, even
    // though a key line follows the opening one.
    const struct
    {
        const char *name;
        QString text;
        QStringList rows;
        QString firstBody;
    } cases[] = {
        { "pairs", u"---\nname: pdf-tools\ndescription: Reads PDFs\n---\n# Tools\n\nBody"_s,
            { u"name: pdf-tools"_s, u"description: Reads PDFs"_s }, u"Tools"_s },
        { "no front matter", u"# Tools\n\nBody"_s, {}, u"Tools"_s },
        { "a block without key lines", u"---\njust words\n# a comment\n---\nBody after"_s, {}, u"Body after"_s },
        { "no closing marker", u"---\nname: open\n\nBody"_s, {}, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarketSkillMarkdown view({ .text = c.text });
        layOut(view, 480);
        EXPECT_EQ(view.showsFrontMatter(), !c.rows.isEmpty());
        EXPECT_EQ(skillFrontTexts(view), c.rows);
        ASSERT_GT(view.body()->count(), 0);
        if (!c.firstBody.isEmpty()) {
            auto *first = qobject_cast<ChatText *>(view.body()->piece(0));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->text(), c.firstBody);
        }
    }

    // A key in the third text colour, its value in the secondary one, both Geist Mono 11.
    MarketSkillMarkdown view({ .text = u"---\nname: pdf-tools\n---\nBody"_s });
    layOut(view, 480);
    ASSERT_EQ(view.frontRows().size(), 1);
    const ChatText::Props &row = view.frontRows().first()->props();
    ASSERT_EQ(row.runs.size(), 2);
    // The key's run carries its own colour token. The value's run has none, so it takes the colour
    // of the row.
    EXPECT_EQ(row.runs[0].format.property(ChatInline::colorToken).toInt(), int(WorkspaceTheme::Token::text3));
    EXPECT_FALSE(row.runs[1].format.hasProperty(ChatInline::colorToken));
    EXPECT_EQ(row.color, WorkspaceTheme::Token::secondary);
    EXPECT_EQ(row.runs[0].format.font().family(), WorkspaceFont::mono(11).family());
    EXPECT_DOUBLE_EQ(WorkspaceFont::size(row.runs[1].format.font()), WorkspaceFont::size(WorkspaceFont::mono(11)));
    // The rule's 14 points above and below sit under the rows.
    const QWidget *front = view.frontRows().first()->parentWidget();
    // With 14 points on each side and 1 for the rule itself, the front part is 29 taller than its
    // single row. The body begins right where it ends, with no gap added between them.
    EXPECT_EQ(front->height(), view.frontRows().first()->height() + 2 * MarketSkillMarkdown::ruleSpace + 1);
    EXPECT_EQ(view.body()->y(), front->height());
}

TEST(MarketSkillMarkdownTest, HeadingsAndParagraphsTakeTheirSizesAndSpace)
{
    MarketSkillMarkdown view({ .text = u"# One\n\n## Two\n\n### Three\n\n#### Four\n\nWords."_s });
    layOut(view, 480);
    // Levels three and four look alike. The space above is the heading's own padding and comes on
    // top of the body's spacing of 10, so "Two" stands 10 + 8 = 18 below the piece before it.
    const struct
    {
        qreal size;
        int above;
    } headings[] = { { 21, 6 }, { 15, 8 }, { 13.5, 4 }, { 13.5, 4 } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto *text = qobject_cast<ChatText *>(view.body()->piece(i));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->props().padding.top(), headings[i].above);
        EXPECT_EQ(text->props().color, WorkspaceTheme::Token::ink);
        const QFont font = text->props().runs.first().format.font();
        EXPECT_DOUBLE_EQ(WorkspaceFont::size(font), WorkspaceFont::size(WorkspaceFont::font(headings[i].size)));
        EXPECT_EQ(font.weight(), WorkspaceFont::font(13.5, QFont::DemiBold).weight());
    }
    // Blocks become pieces in the order of the text: the four headings take places 0 to 3 and the
    // paragraph follows at 4.
    const auto *paragraph = qobject_cast<ChatText *>(view.body()->piece(4));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->props().color, WorkspaceTheme::Token::secondary);
    EXPECT_DOUBLE_EQ(paragraph->props().lineSpacing, 4.1);
    EXPECT_EQ(view.body()->layout()->spacing(), 10);
}

TEST(MarketSkillMarkdownTest, OrderedMarkersLineUpInFramesOfTheMostDigits)
{
    using namespace ChatMarkdown;
    // The number is optional because a list item can come without one; the last case expects such
    // an item to be shown as "1.".
    const auto item = [](std::optional<int> number) {
        return ListItem { number, { Block { Paragraph { { Span(u"step"_s, {}) } } } } };
    };
    // The frame is 8.37 for each digit of the longest number plus one more place for the dot. With
    // 9 and 10 that is 3 × 8.37 = 25.11, and "9." gets the same frame as "10."; numbers up to 9
    // need 2 × 8.37 = 16.74.
    const struct
    {
        const char *name;
        QList<std::optional<int>> numbers;
        qreal frame;
        QStringList markers;
    } cases[] = {
        { "nine and ten", { 9, 10 }, 3 * 8.37, { u"9."_s, u"10."_s } },
        { "one to nine", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 2 * 8.37,
            { u"1."_s, u"2."_s, u"3."_s, u"4."_s, u"5."_s, u"6."_s, u"7."_s, u"8."_s, u"9."_s } },
        { "an item without a number", { std::nullopt }, 2 * 8.37, { u"1."_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        List list { .ordered = true, .items = {} };
        for (const std::optional<int> number : c.numbers)
            list.items.append(item(number));
        MarketSkillBlocks blocks({ .blocks = { Block { list } } });
        layOut(blocks, 400);
        MarketSkillList *shown = skillListIn(blocks.piece(0));
        ASSERT_NE(shown, nullptr);
        // The frame is at least the places' width, and wider only as far as the widest
        // marker needs in the face drawn.
        EXPECT_NEAR(MarketSkillList::leastMarkerWidth(list), c.frame, 1e-9);
        // The lower bound keeps the texts of the items aligned across lists; the upper one allows
        // less than a point of growth for a wider face.
        EXPECT_GE(shown->markerWidth(), c.frame);
        EXPECT_LT(shown->markerWidth(), c.frame + 1);
        QStringList markers;
        for (qsizetype i = 0; i < shown->count(); ++i)
            markers.append(shown->marker(i));
        EXPECT_EQ(markers, c.markers);
        // Every item's text starts after the same frame and the 8-point gap.
        for (qsizetype i = 0; i < shown->count(); ++i)
            EXPECT_EQ(shown->item(i)->x(), int(std::ceil(shown->markerWidth())) + MarketSkillList::markerGap) << i;
    }
    // Parsed from text, 9 and 10 share the frame of three places.
    MarketSkillMarkdown view({ .text = u"9. nine\n10. ten"_s });
    layOut(view, 400);
    ASSERT_NE(skillListIn(view.body()->piece(0)), nullptr);
    EXPECT_NEAR(MarketSkillList::leastMarkerWidth(skillListIn(view.body()->piece(0))->props().list), 25.11, 1e-9);
}

TEST(MarketSkillMarkdownTest, BulletsFollowTheDepthAndQuotesKeepIt)
{
    MarketSkillMarkdown view({ .text = u"- one\n  - two\n    - three\n      - four\n\n> - quoted\n>   - inside"_s });
    layOut(view, 480);
    ASSERT_EQ(view.body()->count(), 2);
    MarketSkillList *list = skillListIn(view.body()->piece(0));
    QStringList bullets;
    QList<int> spacings;
    // Walks down the first item of each list. Piece 0 of an item is its paragraph and piece 1 the
    // nested list, so an item with a single piece is the deepest and ends the loop.
    while (list) {
        bullets.append(list->marker(0));
        MarketSkillBlocks *item = list->item(0);
        spacings.append(item->layout()->spacing());
        list = item->count() > 1 ? skillListIn(item->piece(1)) : nullptr;
    }
    // The bullet changes with depth down to the third level and then stays: the fourth list
    // repeats "▪". Blocks inside an item stand 6 apart, closer than the 10 between the body's
    // pieces.
    EXPECT_EQ(bullets, (QStringList { u"•"_s, u"◦"_s, u"▪"_s, u"▪"_s }));
    EXPECT_EQ(spacings, (QList<int> { 6, 6, 6, 6 }));

    // A quote's blocks stay at its depth: its list at the top shows "•", one inside it "◦".
    QWidget *quote = view.body()->piece(1);
    ASSERT_NE(quote, nullptr);
    // findChildren also looks inside the nested widgets, so both lists turn up. The sort below
    // makes the check independent of the order they are found in: "•" comes before "◦" by code
    // point.
    const QList<MarketSkillList *> quoted = quote->findChildren<MarketSkillList *>();
    ASSERT_EQ(quoted.size(), 2);
    QStringList quotedBullets { quoted[0]->marker(0), quoted[1]->marker(0) };
    std::sort(quotedBullets.begin(), quotedBullets.end());
    EXPECT_EQ(quotedBullets, (QStringList { u"•"_s, u"◦"_s }));
}

TEST(MarketSkillMarkdownTest, OnlyWebLinksOpen)
{
    // Without a value in opened, a click must open nothing. Just http and https pass, and the
    // scheme's case does not matter: "HTTPS" opens as "https".
    const struct
    {
        const char *name;
        const char *target;
        std::optional<const char *> opened;
    } cases[] = {
        { "https", "https://larkwell.example/guide", "https://larkwell.example/guide" },
        { "scheme in capitals", "HTTPS://larkwell.example/a", "https://larkwell.example/a" },
        { "http", "http://larkwell.example/", "http://larkwell.example/" },
        { "mail", "mailto:team@larkwell.example", std::nullopt },
        { "file", "file:///home/me/.ssh/id_ed25519", std::nullopt },
        { "no scheme", "docs/readme.md", std::nullopt },
        { "script", "javascript:alert(1)", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto recorder = std::make_shared<RecordingUrlOpener>();
        // arg() replaces both %1 marks, so the same target sits in a paragraph and in a table
        // cell. Clicking the two must record the address twice, which shows that links in tables
        // follow the same rule.
        const QString target = QString::fromUtf8(c.target);
        MarketSkillMarkdown view(
            { .text = u"---\nname: links\n---\nOpen [the link](%1) here.\n\n| a |\n|---|\n| [cell](%1) |"_s.arg(target),
                .opener = recorder });
        layOut(view, 480);
        ChatText *paragraph = chatTextShowing(view, u"the link"_s);
        ChatText *cell = chatTextShowing(view, u"cell"_s);
        ASSERT_NE(paragraph, nullptr);
        ASSERT_NE(cell, nullptr);
        EXPECT_NO_THROW(clickChatWords(*paragraph, u"the link"_s));
        EXPECT_NO_THROW(clickChatWords(*cell, u"cell"_s));
        if (c.opened)
            EXPECT_EQ(recorder->opened(),
                (QList<QUrl> { QUrl(QString::fromUtf8(*c.opened)), QUrl(QString::fromUtf8(*c.opened)) }));
        else
            EXPECT_TRUE(recorder->opened().isEmpty());
    }

    // A new opener reaches the pieces already shown.
    const auto first = std::make_shared<RecordingUrlOpener>();
    const auto second = std::make_shared<RecordingUrlOpener>();
    MarketSkillMarkdown view({ .text = u"[web](https://larkwell.example/)"_s, .opener = first });
    layOut(view, 480);
    // QPointer turns null when its widget is deleted. The assertion after setProps thus proves
    // that the old piece is still there, and the click then goes to that very piece and has to
    // reach the second opener.
    QPointer<ChatText> shown = chatTextShowing(view, u"web"_s);
    MarketSkillMarkdown::Props props = view.props();
    props.opener = second;
    view.setProps(props);
    ASSERT_FALSE(shown.isNull());
    clickChatWords(*shown, u"web"_s);
    EXPECT_TRUE(first->opened().isEmpty());
    EXPECT_EQ(second->opened().size(), 1);
}

TEST(MarketSkillMarkdownTest, TheSameTextParsesNothingAndAResizeMakesNoPieceAnew)
{
    // The count is kept across views and tests, so without the reset it would include the texts
    // parsed earlier.
    ChatMarkdownCache::reset();
    MarketSkillMarkdown view({ .text = richSkillText });
    layOut(view, 700);
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 1);
    QList<QPointer<QWidget>> pieces;
    for (qsizetype i = 0; i < view.body()->count(); ++i)
        pieces.append(view.body()->piece(i));
    const QList<ChatText *> rows = view.frontRows();
    const int wide = view.height();

    // An equal text in another QString must count as the same text. The narrower width wraps the
    // lines more, hence the greater height, but rows and pieces have to be the same widgets as
    // before.
    view.setProps({ .text = QString(richSkillText) });
    layOut(view, 360);
    EXPECT_GT(view.height(), wide);
    EXPECT_EQ(view.frontRows(), rows);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(view.body()->piece(i), pieces[i].data()) << i;

    // Another view of the same text takes the parse from the cache.
    MarketSkillMarkdown again({ .text = richSkillText });
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 1);

    // A changed text keeps the pieces of the blocks that stayed.
    view.setProps({ .text = richSkillText + u"\n\nOne more line."_s });
    EXPECT_EQ(view.body()->piece(0), pieces[0].data());
    EXPECT_EQ(view.body()->count(), pieces.size() + 1);
}

TEST(MarketSkillMarkdownTest, EveryKindOfBlockIsShownWholeAndOddTextThrowsNothing)
{
    MarketSkillMarkdown view({ .text = richSkillText });
    layOut(view, 600);
    EXPECT_EQ(view.frontRows().size(), 3);
    EXPECT_EQ(view.findChildren<ChatCodeBlock *>().size(), 1);
    EXPECT_EQ(view.findChildren<ChatTable *>().size(), 1);
    // Never cut: the whole text is as tall as its pieces.
    const QWidget *last = view.body()->piece(view.body()->count() - 1);
    // The view ends exactly at the lower edge of its last piece, so a height limit or extra space
    // at the bottom would fail here.
    EXPECT_EQ(view.height(), view.body()->y() + last->y() + last->height());
    EXPECT_EQ(view.objectName(), u"skill-markdown"_s);

    // Empty text, front matter that is unfinished, empty or has no key, a byte order mark ahead of
    // the first marker, and quotes and lists nested 40 and 30 deep. Laying out is included in the
    // check, because deep nesting leaves hardly any width for the text.
    const QStringList odds { QString(), u"---"_s, u"---\n---"_s, u"---\n: no key\n---\n"_s,
        u"\uFEFF---\nname: x\n---\nBody"_s, QString(u"> "_s).repeated(40) + u"deep"_s,
        QString(u"- "_s).repeated(30) + u"deep"_s };
    for (const QString &odd : odds) {
        SCOPED_TRACE(odd.left(20).toStdString());
        EXPECT_NO_THROW({
            MarketSkillMarkdown shown({ .text = odd });
            layOut(shown, 300);
        });
    }
}

TEST(MarketSkillMarkdownTest, RendersARichSkillNarrowAndWide)
{
    for (const int width : { 360, 720 }) {
        RenderSheet sheet(u"market-skill-markdown-%1"_s.arg(width));
        auto *view = new MarketSkillMarkdown({ .text = richSkillText });
        // The width is fixed before the view joins the sheet, so the narrow and the wide picture
        // show the text wrapped at 360 and 720.
        view->setFixedWidth(width);
        sheet.add(u"SKILL.md with front matter"_s, view);
        auto *plain
            = new MarketSkillMarkdown({ .text = u"No front matter: the whole text is the body.\n\n- a\n- b"_s });
        plain->setFixedWidth(width);
        sheet.add(u"Without front matter"_s, plain);
        const QImage image = sheet.renderChecked();
        // The front matter is read, not shown as text: its name stays out of the body.
        EXPECT_TRUE(showsText(sheet.page(), u"No front matter: the whole text is the body."_s));
        // Covers the rule between the table and "Notes" too: it has the same three dashes in the
        // source and must be drawn as a line, not as text.
        EXPECT_FALSE(showsText(sheet.page(), u"---"_s));
    }
}
