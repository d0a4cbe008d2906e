#include "Shell/Chat/ThreadDivider.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(ThreadDividerTest, RulesGiveWayFirstThenTheWordsAreCutAtTheirEnd)
{
    WorkspaceFont::registerUnbundled();
    const QString words = u"Cleared: a new conversation starts here"_s;
    ThreadDivider divider({ words, ConversationStyle::page() });
    EXPECT_EQ(divider.accessibleName(), words);
    EXPECT_EQ(divider.minimumSizeHint().width(), 0);

    layOut(divider, divider.sizeHint().width());
    EXPECT_EQ(divider.shownText(), words);
    layOut(divider, divider.sizeHint().width() / 2);
    EXPECT_TRUE(divider.shownText().endsWith(u'\u2026'));
    EXPECT_TRUE(words.startsWith(divider.shownText().chopped(1)));
}

} // namespace
