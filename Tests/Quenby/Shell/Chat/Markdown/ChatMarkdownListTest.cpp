/*
 * Builds lists from real Markdown and checks their markers: the width they reserve, the bullet for
 * each depth and where they are drawn. Marker text and width come from the list itself, while the
 * item contents are nested block stacks whose pieces can be lists again.
 */
#include "Shell/Chat/Markdown/ChatMarkdownList.h"

#include "Shell/Chat/Markdown/ChatMarkdownBlocks.h"
#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The Markdown must start with a list: only the first block is used, and std::get throws
// std::bad_variant_access if it is anything else.
ChatMarkdownList::Props chatList(const QString &markdown, ConversationStyle style = ConversationStyle::page())
{
    return { .list = std::get<ChatMarkdown::List>(ChatMarkdown::blocks(markdown).first().value),
        .style = style,
        .context = std::make_shared<ChatMarkdownContext>() };
}

} // namespace

TEST(ChatMarkdownListTest, OrderedMarkersShareTheWidthOfTheMostDigits)
{
    WorkspaceFont::registerUnbundled();
    ChatMarkdownList list(chatList(u"9. nine\n10. ten"_s));
    EXPECT_EQ(ChatMarkdownList::digits(list.props().list), 2);
    EXPECT_EQ(list.marker(0), u"9."_s);
    EXPECT_EQ(list.marker(1), u"10."_s);
    // Two digits and the dot make three characters of 0.62 times the text size: 15 * 0.62 * 3 =
    // 27.9. The single-digit list below reserves two, 18.6.
    EXPECT_DOUBLE_EQ(list.markerWidth(), 15 * 0.62 * 3);

    ChatMarkdownList single(chatList(u"1. one"_s));
    EXPECT_DOUBLE_EQ(single.markerWidth(), 15 * 0.62 * 2);
    ChatMarkdownList bullets(chatList(u"- a\n- b"_s));
    EXPECT_EQ(bullets.marker(1), u"\u2022"_s);
    EXPECT_GE(bullets.markerWidth(), 15 * 0.6);
    // Both items' text starts at the same place.
    layOut(list, 400);
    EXPECT_EQ(list.item(0)->x(), list.item(1)->x());
    EXPECT_GE(list.item(0)->x(), int(15 * 0.62 * 3) + 7);
}

TEST(ChatMarkdownListTest, BulletsChangeWithTheDepth)
{
    EXPECT_EQ(ChatMarkdownList::bullet(0), u"•"_s);
    EXPECT_EQ(ChatMarkdownList::bullet(1), u"◦"_s);
    EXPECT_EQ(ChatMarkdownList::bullet(2), u"▪"_s);
    EXPECT_EQ(ChatMarkdownList::bullet(7), u"▪"_s);

    ChatMarkdownList list(chatList(u"- one\n  - two\n    - three"_s));
    // Piece 0 of an item is its own text, so a nested list is piece 1.
    auto *second = qobject_cast<ChatMarkdownList *>(list.item(0)->piece(1));
    ASSERT_NE(second, nullptr);
    auto *third = qobject_cast<ChatMarkdownList *>(second->item(0)->piece(1));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list.marker(0), u"•"_s);
    EXPECT_EQ(second->marker(0), u"◦"_s);
    EXPECT_EQ(third->marker(0), u"▪"_s);
}

TEST(ChatMarkdownListTest, MarkersSitOnTheFirstLineOfAWrappingItem)
{
    WorkspaceFont::registerUnbundled();
    ChatMarkdownList list(chatList(u"1. short\n2. long "_s + u"words "_s.repeated(30)));
    layOut(list, 300);
    auto *first = qobject_cast<ChatText *>(list.item(1)->piece(0));
    ASSERT_NE(first, nullptr);
    const int top = list.item(1)->y();
    ASSERT_GT(first->height(), 60) << "the item wraps";
    // The marker's ink lies within the item's first line, not at its middle.
    const QImage image = picture(list);
    // The strip is cut from the item's top, so the marker's bounds can be compared with the
    // baseline directly, and is only as wide as the marker column, which keeps the item's text out
    // of it.
    const QRect marker = inkedBounds(image.copy(0, top, int(list.markerWidth()), first->height()));
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_LT(marker.bottom(), int(first->firstBaseline()) + 3);
    EXPECT_GT(marker.top(), 2);
}
