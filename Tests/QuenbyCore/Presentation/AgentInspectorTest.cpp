#include "Presentation/AgentInspector.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(AgentInspectorTest, ReasonWordsStandInsideASentence)
{
    EXPECT_EQ(AgentInspector::reasonWords(u"turn-ended"_s), u"after a turn"_s);
    EXPECT_EQ(AgentInspector::reasonWords(u"github"_s), u"from GitHub"_s);
    EXPECT_EQ(AgentInspector::reasonWords(u"move"_s), u"before the move"_s);
    EXPECT_EQ(AgentInspector::reasonWords(QString()), std::nullopt);
    EXPECT_EQ(AgentInspector::reasonWords(u"turn-end"_s), std::nullopt);
}

} // namespace
