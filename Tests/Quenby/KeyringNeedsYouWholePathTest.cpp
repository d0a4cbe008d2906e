// A person opens Needs you from the sidebar and answers an agent that waits for them, on its
// card, with the answer's own button.

#include "Support/ScopedEnvironment.h"
#include "Support/WholePath.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringNeedsYouWholePathTest : public WholePathTest
{
};

TEST_F(KeyringNeedsYouWholePathTest, APersonAnswersAWaitingAgentOnItsCard)
{
    // The stand-in's account gets an agent whose live conversation asks for an answer.
    ScopedEnvironment environment;
    environment.set("LARKWELL_STAND_IN_ASKING", "1");
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    const std::optional<QJsonObject> needsYou = m_probe->settled(find(u"shell-needs-you"_s));
    ASSERT_TRUE(needsYou) << "the sidebar never offered Needs you";
    click(*needsYou);
    ASSERT_TRUE(m_probe->await(find(u"needs-you-page"_s))) << "Needs you never opened";

    // Both asks are there: the asleep one with its recorded question, the live one with its
    // answers once its conversation has connected.
    const QString asking = FakePlatformWorld::askingAgent.toString();
    ASSERT_TRUE(m_probe->await(find(u"needs-you-"_s + asking))) << "the waiting agent has no card";
    ASSERT_TRUE(m_probe->await(find(u"needs-you-"_s + FakePlatformWorld::waitingAgent.toString())));
    ASSERT_TRUE(m_probe->await(find(u"chat-recorded-approval"_s, u"Publish the notes to the wiki?"_s)));
    ASSERT_TRUE(m_probe->await(find(u"chat-approval"_s, FakePlatformWorld::askingTitle.toString())))
        << "the live question never showed on its card";
    const std::optional<QJsonObject> allow = m_probe->settled(find(u"chat-approval-option"_s, u"Allow once"_s));
    ASSERT_TRUE(allow) << "the card offered no answer";
    click(*allow);

    // The page read nothing of its own; the card opened the agent's conversation and the
    // answer went on it.
    const QString stream = u"/v1/platform/agents/"_s + asking + u"/conversation"_s;
    const QStringList wanted { u"GET "_s + stream, u"ANSWER "_s + stream };
    QStringList received;
    EXPECT_EQ(awaitRequests(wanted, received), wanted.size()) << received.join(u'\n').toStdString();
}

} // namespace
