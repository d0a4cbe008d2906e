/*
 * Checks that a divider's least width is exactly that of its words in the style's small font, and
 * that its preferred width is larger.
 */
#include "Shell/Chat/ThreadDivider.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(ThreadDividerTest, TheWordsKeepTheirNaturalWidthAndTheRulesTakeTheRest)
{
    WorkspaceFont::registerUnbundled();
    const QString words = u"Cleared: a new conversation starts here"_s;
    ThreadDivider divider({ words, ConversationStyle::page() });
    EXPECT_EQ(divider.accessibleName(), words);
    // The words are never cut: the least width the divider takes is theirs.
    const QFontMetricsF metrics(WorkspaceFont::font(ConversationStyle::page().small));
    // Rounded up because text advances are fractional and widget widths are whole pixels: an
    // advance of 210.3 needs 211.
    EXPECT_EQ(divider.minimumSizeHint().width(), int(std::ceil(metrics.horizontalAdvance(words))));
    EXPECT_GT(divider.sizeHint().width(), divider.minimumSizeHint().width());
}

} // namespace
