/*
 * Checks that a box of tool calls keeps a call's row when its props change, and that the style
 * picks the type of row. Rows are followed by pointer across setProps(), so identity, open state
 * and order can each be checked. Calls are matched by id, but a repeated id must still get a row
 * of its own.
 */
#include "Shell/Chat/ToolBox.h"

#include "Shell/Chat/Card/CardToolRow.h"
#include "Shell/Chat/ToolRowPage.h"
#include "Support/WidgetProbe.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Only the id, status and detail vary, so a change between two lists of calls lies in those or in
// the order.
ConversationTool tool(const QString &id, const QString &status, std::optional<QString> detail = std::nullopt)
{
    return { id, u"execute"_s, u"Run tests"_s, status, u"Run npm test  12 passed"_s, std::move(detail) };
}

TEST(ToolBoxTest, PageRowsKeepTheirOpenDetailWhileTheCallMovesOn)
{
    ToolBox box({ { tool(u"c1"_s, u"running"_s, u"npm test"_s), tool(u"c2"_s, u"pending"_s) }, ConversationStyle::page() });
    layOut(box, 600);
    ASSERT_EQ(box.rows().size(), 2);
    auto *first = qobject_cast<ToolRowPage *>(box.rows().at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->props().detail, u"npm test"_s);
    first->setOpen(true);
    // Guarded, unlike the first row's pointer, because this row is destroyed later in the test and
    // the pointer must then read as null.
    const QPointer<QWidget> second = box.rows().at(1);

    // The first call finished and a third began: the rows of the first two stay.
    box.setProps({ { tool(u"c1"_s, u"done"_s, u"npm test\nok"_s), tool(u"c2"_s, u"done"_s), tool(u"c3"_s, u"running"_s) },
        ConversationStyle::page() });
    ASSERT_EQ(box.rows().size(), 3);
    EXPECT_EQ(box.rows().at(0), first);
    EXPECT_TRUE(first->open());
    EXPECT_EQ(first->props().tool.status, u"done"_s);
    EXPECT_EQ(box.rows().at(1), second.data());

    // A call that went is dropped; the order follows the item.
    box.setProps({ { tool(u"c3"_s, u"done"_s), tool(u"c1"_s, u"done"_s) }, ConversationStyle::page() });
    ASSERT_EQ(box.rows().size(), 2);
    // The row of c1 moves from index 0 to 1 without being rebuilt.
    EXPECT_EQ(box.rows().at(1), first);
    // The dropped row is already destroyed when setProps() returns, not just hidden.
    EXPECT_TRUE(second.isNull());
}

TEST(ToolBoxTest, OnACardCallsAreCompactLinesWithoutADetailPane)
{
    ToolBox box({ { tool(u"c1"_s, u"done"_s, u"npm test"_s) }, ConversationStyle::card(1) });
    layOut(box, 300);
    ASSERT_EQ(box.rows().size(), 1);
    EXPECT_TRUE(qobject_cast<CardToolRow *>(box.rows().first()));
    EXPECT_TRUE(box.findChildren<ToolRowPage *>().isEmpty());

    // The call is unchanged and only the style differs, so a matching id must not keep a row of
    // the wrong type.
    box.setProps({ { tool(u"c1"_s, u"done"_s, u"npm test"_s) }, ConversationStyle::page() });
    ASSERT_EQ(box.rows().size(), 1);
    EXPECT_TRUE(qobject_cast<ToolRowPage *>(box.rows().first()));
    EXPECT_TRUE(box.findChildren<CardToolRow *>().isEmpty());
}

TEST(ToolBoxTest, RepeatedIdsEachGetARow)
{
    ToolBox box({ { tool(u"same"_s, u"done"_s), tool(u"same"_s, u"failed"_s) }, ConversationStyle::card(1) });
    // Matching by id alone would give both calls one row and lose the failed one.
    ASSERT_EQ(box.rows().size(), 2);
    EXPECT_NE(box.rows().at(0), box.rows().at(1));
}

} // namespace
