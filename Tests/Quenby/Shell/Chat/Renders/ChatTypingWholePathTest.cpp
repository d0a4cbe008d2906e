// Real typing agrees with the typing check: the real executable in a window on an X server, on
// an agent's page of the sample boards, the check's sentence typed key by key through XTEST
// into the reply box.

#include "Shell/Chat/Renders/ChatTypingCheck.h"

#include "Support/SampleBoardScreen.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class ChatTypingWholePathTest : public SampleBoardScreen
{
protected:
    ChatTypingWholePathTest()
        : SampleBoardScreen(u"chat-typing-failure"_s)
    { }
};

TEST_F(ChatTypingWholePathTest, EveryKeyOfTheChecksSentenceTypedIntoAnAgentsReplyBoxIsInItsDraftInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startSampleBoard({}));
    const QString agent = u"Frontend Developer"_s;
    const std::optional<QJsonObject> header = m_probe->settled(find(u"board-card-header"_s, agent));
    ASSERT_TRUE(header) << "the window never showed the card of " << agent.toStdString();
    // A double-click on the card's header opens the agent's page. On a loaded machine the two
    // clicks may land too far apart to count as one double-click; a person would try again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        const std::optional<QJsonObject> card = m_probe->settled(find(u"board-card-header"_s, agent));
        if (!card) {
            // The board left: a late double-click opened the page after all.
            opened = m_probe->await(find(u"shell-page-platform-agent"_s), 8000).has_value();
            break;
        }
        const QStringList at = centre(*card);
        m_screen.pointer({ u"mousemove"_s, at[0], at[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"2"_s,
            u"--delay"_s, u"80"_s, u"1"_s });
        opened = m_probe->await(find(u"shell-page-platform-agent"_s), 8000).has_value();
    }
    ASSERT_TRUE(opened) << "the agent's page never opened";
    ASSERT_TRUE(m_probe->gone(find(u"board-card-header"_s, agent))) << "the board stayed on show";

    const std::optional<QJsonObject> text = m_probe->settled(find(u"reply-text"_s));
    ASSERT_TRUE(text) << "the page shows no reply box";
    const QStringList into = centre(*text);
    m_screen.pointer(
        { u"mousemove"_s, into[0], into[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"1"_s, u"sleep"_s, u"0.3"_s });
    const QString sentence = quenby::ChatTypingCheck::sentence.toString();
    m_screen.pointer({ u"type"_s, u"--delay"_s, u"20"_s, sentence });
    EXPECT_TRUE(m_probe->await(find(u"reply-text"_s, sentence))) << "the box does not hold the whole sentence in order";

    m_screen.pointer({ u"key"_s, u"ctrl+w"_s });
    EXPECT_EQ(m_screen.exitStatus(), std::optional<int>(0));
}

} // namespace
