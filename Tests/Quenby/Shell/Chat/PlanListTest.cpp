/*
 * Checks how a plan's step statuses become marks and text looks. The status-to-symbol mapping is
 * tested alone, then a laid-out list has its labels read back for font and colour. The same list
 * is then given a shorter plan, so the update of a list already on show is covered as well as its
 * first build.
 */
#include "Shell/Chat/PlanList.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(PlanListTest, MarkFollowsTheStatus)
{
    // Matching is exact and case-sensitive: "Completed" and an empty status both get the plain
    // square, the mark that "pending" has.
    const std::pair<QString, QString> cases[] = {
        { u"completed"_s, u"checkmark.square"_s },
        { u"in_progress"_s, u"square.dotted"_s },
        { u"pending"_s, u"square"_s },
        { u"Completed"_s, u"square"_s },
        { QString(), u"square"_s },
    };
    for (const auto &[status, symbol] : cases) {
        SCOPED_TRACE(status.toStdString());
        EXPECT_EQ(PlanList::symbol(status), symbol);
    }
}

TEST(PlanListTest, OnlyCompletedStepsAreStruckThroughAndQuieter)
{
    PlanList plan({ { { u"Read the code"_s, u"completed"_s }, { u"Fix it"_s, u"in_progress"_s },
                        { u"Ship it"_s, u"pending"_s } },
        ConversationStyle::page() });
    layOut(plan, 500);
    // Asserted, because the indexing below would run past the end if fewer steps came back.
    ASSERT_EQ(plan.steps().size(), 3);
    EXPECT_TRUE(plan.steps()[0]->font().strikeOut());
    EXPECT_EQ(plan.steps()[0]->palette().color(QPalette::WindowText), WorkspaceTheme::secondary());
    for (int i : { 1, 2 }) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(plan.steps()[i]->font().strikeOut());
        EXPECT_EQ(plan.steps()[i]->palette().color(QPalette::WindowText), WorkspaceTheme::ink());
    }

    // A shorter plan drops the steps it no longer has.
    plan.setProps({ { { u"Only"_s, u"pending"_s } }, ConversationStyle::page() });
    ASSERT_EQ(plan.steps().size(), 1);
    EXPECT_EQ(plan.steps()[0]->text(), u"Only"_s);
    // The first step was struck through a moment ago; a pending step in its place must not keep
    // that font.
    EXPECT_FALSE(plan.steps()[0]->font().strikeOut());
}

} // namespace
