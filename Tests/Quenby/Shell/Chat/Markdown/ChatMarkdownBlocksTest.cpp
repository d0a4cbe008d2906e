/*
 * Feeds Markdown through the streaming parser into a stack of block widgets and checks what a
 * change of props keeps, edits or rebuilds. Reuse is shown by comparing widget pointers before and
 * after, and the extent of a redraw by counting the characters that the text documents report as
 * removed or added. The other tests read sizes, spacing and colours from the props of the pieces,
 * or from a picture for the quote's bar.
 */
#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"

#include "Shell/Chat/Markdown/ChatCodeBlock.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatMarkdownList.h"
#include "Shell/Chat/Markdown/ChatTable.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class ChatMarkdownBlocksTest : public ::testing::Test
{
protected:
    // Puts the text through ChatMarkdown::streaming before parsing, as for a reply still being
    // written, and hands every set of props the same context.
    ChatMarkdownBlocks::Props of(const QString &text, ConversationStyle style = ConversationStyle::page())
    {
        return { .blocks = ChatMarkdown::blocks(ChatMarkdown::streaming(text)), .style = style, .context = m_context };
    }

    // Counts what each shown text piece's document loses and gains from now on.
    struct Edits
    {
        int removed = 0;
        int added = 0;
    };
    // Returns one counter for each text piece present at the time, in the order findChildren
    // gives; pieces made later are not counted. The connection's lambda shares ownership of its
    // counter, so it stays valid even if the returned list goes first.
    QList<std::shared_ptr<Edits>> watch(const ChatMarkdownBlocks &blocks)
    {
        QList<std::shared_ptr<Edits>> edits;
        for (ChatText *text : blocks.findChildren<ChatText *>()) {
            auto counted = std::make_shared<Edits>();
            (void)text->document().documentLayout(); // a shown document reports its edits
            QObject::connect(&text->document(), &QTextDocument::contentsChange, [counted](int, int removed, int added) {
                counted->removed += removed;
                counted->added += added;
            });
            edits.append(counted);
        }
        return edits;
    }

    std::shared_ptr<ChatMarkdownContext> m_context = std::make_shared<ChatMarkdownContext>();
};

} // namespace

TEST_F(ChatMarkdownBlocksTest, AStreamingReplyRedrawsOnlyItsChangedEnd)
{
    const QString start = u"# Plan\n\nFirst I read the cart page, then"_s;
    ChatMarkdownBlocks blocks(of(start));
    layOut(blocks, 500);
    ASSERT_EQ(blocks.count(), 2);
    QWidget *heading = blocks.piece(0);
    QWidget *paragraph = blocks.piece(1);
    // Watching starts after the first layout, so the counts hold only what later props cause;
    // index 0 is the heading and 1 the paragraph.
    const QList<std::shared_ptr<Edits>> edits = watch(blocks);
    ASSERT_EQ(edits.size(), 2);

    blocks.setProps(of(start + u" I change the total"_s));
    EXPECT_EQ(blocks.piece(0), heading);
    EXPECT_EQ(blocks.piece(1), paragraph);
    EXPECT_EQ(edits[0]->added + edits[0]->removed, 0) << "the heading is untouched";
    EXPECT_EQ(edits[1]->removed, 0) << "the paragraph only appends";
    // The added end, with its leading space, is 19 characters long.
    EXPECT_EQ(edits[1]->added, 19);

    // A new block arrives: the ones above stay as they are.
    blocks.setProps(of(start + u" I change the total.\n\n```ts\nconst total = 1;\n"_s));
    ASSERT_EQ(blocks.count(), 3);
    EXPECT_EQ(blocks.piece(1), paragraph);
    EXPECT_EQ(edits[0]->added + edits[0]->removed, 0);
    EXPECT_EQ(edits[1]->removed, 0);
    auto *code = qobject_cast<ChatCodeBlock *>(blocks.piece(2));
    ASSERT_NE(code, nullptr);
    // The fence is still open in both texts, yet the code is already a block of its own, and the
    // final line break is left out of its code.
    blocks.setProps(of(start + u" I change the total.\n\n```ts\nconst total = 1;\nconst tax = 2;\n"_s));
    EXPECT_EQ(blocks.piece(2), code);
    EXPECT_EQ(code->props().code, u"const total = 1;\nconst tax = 2;"_s);

    // A block that turns into another kind is made anew; a shorter reply drops the rest.
    blocks.setProps(of(u"# Plan\n\n- a list now"_s));
    EXPECT_EQ(blocks.piece(0), heading);
    EXPECT_NE(qobject_cast<ChatMarkdownList *>(blocks.piece(1)), nullptr);
    EXPECT_EQ(blocks.count(), 2);
    blocks.setProps(of(QString()));
    EXPECT_EQ(blocks.count(), 0);
}

TEST_F(ChatMarkdownBlocksTest, ANewStyleReachesEveryBlock)
{
    WorkspaceFont::registerUnbundled();
    ChatMarkdownBlocks blocks(of(u"# Title\n\nBody text."_s, ConversationStyle::card(1)));
    auto *body = qobject_cast<ChatText *>(blocks.piece(1));
    ASSERT_NE(body, nullptr);
    // Card text is the plain face at 13 with 3 between lines, page text the display face at 16
    // with 4; the same widget must take on both.
    EXPECT_EQ(body->props().runs.first().format.font().families(), WorkspaceFont::font(13).families());
    EXPECT_EQ(body->props().lineSpacing, 3);
    blocks.setProps(of(u"# Title\n\nBody text."_s, ConversationStyle::page()));
    EXPECT_EQ(blocks.piece(1), body);
    EXPECT_EQ(body->props().runs.first().format.font().families(), WorkspaceFont::display(16).families());
    EXPECT_EQ(body->props().lineSpacing, 4);
}

TEST_F(ChatMarkdownBlocksTest, HeadingsTakeTheirSizesAndSpaceAboveAllButTheFirst)
{
    WorkspaceFont::registerUnbundled();
    const ConversationStyle card = ConversationStyle::card(1);
    ChatMarkdownBlocks blocks(of(u"# One\n\n## Two\n\n### Three\n\n#### Four"_s, card));
    ASSERT_EQ(blocks.count(), 4);
    struct Expected
    {
        qreal size;
        int top;
        bool tracked;
    };
    // Tops are rounded to whole pixels, halves away from zero: 6.5 gives 7 and 3.25 gives 3. The
    // first heading has none, as nothing stands above it. Only the two largest levels are tracked,
    // by -0.3.
    const Expected expected[] = { { 18, 0, true }, { 16, int(std::lround(6.5)), true },
        { 14.5, int(std::lround(3.25)), false }, { 13, int(std::lround(3.25)), false } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto *heading = qobject_cast<ChatText *>(blocks.piece(i));
        ASSERT_NE(heading, nullptr);
        const QTextCharFormat format = heading->props().runs.first().format;
        EXPECT_EQ(format.font().pixelSize(), WorkspaceFont::font(expected[i].size, QFont::DemiBold).pixelSize());
        EXPECT_EQ(format.font().weight(), QFont::DemiBold);
        EXPECT_EQ(heading->props().padding.top(), expected[i].top);
        EXPECT_EQ(format.fontLetterSpacing(), expected[i].tracked ? -0.3 : 0.0);
    }
}

TEST_F(ChatMarkdownBlocksTest, QuotedTextIsSecondaryBehindABar)
{
    ChatMarkdownBlocks blocks(of(u"> Rounding twice was **the bug**.\n\nAfter."_s));
    const QList<ChatText *> texts = blocks.findChildren<ChatText *>();
    ASSERT_EQ(texts.size(), 2);
    for (ChatText *text : texts) {
        const bool quoted = text->text().startsWith(u"Rounding"_s);
        EXPECT_EQ(text->props().color, quoted ? WorkspaceTheme::Token::secondary : WorkspaceTheme::Token::ink);
    }
    layOut(blocks, 400);
    const QImage image = picture(blocks);
    // The bar covers at least columns 0 and 1, and column 3 is still fully transparent, which can
    // be tested because the picture is taken without a background.
    EXPECT_TRUE(sameColor(image.pixelColor(0, 4), WorkspaceTheme::lineStrong(), 3));
    EXPECT_TRUE(sameColor(image.pixelColor(1, 4), WorkspaceTheme::lineStrong(), 3));
    EXPECT_EQ(qAlpha(image.pixel(3, 4)), 0);
}
