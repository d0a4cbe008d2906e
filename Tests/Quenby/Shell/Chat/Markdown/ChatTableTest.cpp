/*
 * Checks how a parsed Markdown table becomes a grid of text cells inside a sideways scroll area.
 * Tables are built from Markdown source through the real parser, so the tests cover the parsed
 * columns, header and rows together with the widget. Row 0 is the header and body rows count from
 * 1.
 */
#include "Shell/Chat/Markdown/ChatTable.h"

#include "Shell/Chat/Markdown/ChatMarkdownContext.h"
#include "Shell/Chat/Markdown/ChatText.h"
#include "Support/WidgetProbe.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

ChatTable::Props chatTable(const QString &markdown)
{
    const QList<ChatMarkdown::Block> blocks = ChatMarkdown::blocks(markdown);
    // The source must begin with a table: first() needs at least one block, and std::get throws if
    // that block holds another kind.
    const auto &table = std::get<ChatMarkdown::Table>(blocks.first().value);
    return { .columns = table.columns,
        .header = table.header,
        .rows = table.rows,
        .style = ConversationStyle::page(),
        .context = std::make_shared<ChatMarkdownContext>() };
}

} // namespace

TEST(ChatTableTest, ShortRowsGetEmptyCellsAndAlignmentsFollowTheColumns)
{
    ChatTable table(
        chatTable(u"| File | Lines | Status |\n|:---|:-:|---:|\n| cart.tsx | +54 | **done** |\n| short |"_s));
    EXPECT_EQ(table.columnCount(0), 3);
    // Row 2 is "| short |", with one cell in the source. It is filled up to the three columns with
    // cells whose text is empty.
    EXPECT_EQ(table.columnCount(2), 3);
    ASSERT_NE(table.cell(2, 2), nullptr);
    EXPECT_EQ(table.cell(2, 0)->text(), u"short"_s);
    EXPECT_EQ(table.cell(2, 1)->text(), QString());
    EXPECT_EQ(table.cell(1, 2)->text(), u"done"_s);
    EXPECT_EQ(table.cell(1, 0)->props().alignment, Qt::AlignLeft);
    EXPECT_EQ(table.cell(1, 1)->props().alignment, Qt::AlignHCenter);
    EXPECT_EQ(table.cell(1, 2)->props().alignment, Qt::AlignRight);
    // Header cells in semibold, body cells regular, one point under the body size.
    EXPECT_EQ(table.cell(0, 0)->props().runs.first().format.font().weight(), QFont::DemiBold);
    EXPECT_EQ(table.cell(1, 0)->props().runs.first().format.font().weight(), QFont::Normal);
    EXPECT_FALSE(table.cell(1, 0)->props().wraps);
}

TEST(ChatTableTest, AHeaderWiderThanTheColumnListKeepsEveryCellLeadingAligned)
{
    ChatTable::Props props = chatTable(u"| a | b |\n|---|--:|\n| 1 | 2 |"_s);
    // Added after parsing, so the header has three cells while the column list still has two.
    props.header.append({ ChatMarkdown::Span(u"extra"_s, {}) });
    ChatTable table(props);
    EXPECT_EQ(table.columnCount(0), 3);
    EXPECT_EQ(table.cell(0, 2)->text(), u"extra"_s);
    EXPECT_EQ(table.cell(0, 2)->props().alignment, Qt::AlignLeft);
    // Body rows follow the column list, not the longer header.
    EXPECT_EQ(table.columnCount(1), 2);
}

TEST(ChatTableTest, AWideTableScrollsSidewaysAtItsNaturalWidth)
{
    // The header cell repeats 17 characters 12 times, 204 in all, and doesn't wrap, so it is far
    // wider than the 300 pixels given.
    ChatTable table(chatTable(u"| "_s + u"long header text "_s.repeated(12) + u"| b |\n|---|---|\n| 1 | 2 |"_s));
    layOut(table, 300);
    EXPECT_EQ(table.height(), table.scrollArea()->widget()->height());
    EXPECT_GT(table.scrollArea()->widget()->width(), 1000);
    EXPECT_GT(table.scrollArea()->horizontalScrollBar()->maximum(), 0);
    // The table itself may shrink below its content, so a wide one doesn't push its parent wider.
    EXPECT_LT(table.minimumSizeHint().width(), 300);
}
