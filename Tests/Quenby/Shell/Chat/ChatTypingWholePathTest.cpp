// Real typing agrees with the typing check: the real executable in a window on an X server, on
// an agent's page of the sample boards, the check's sentence typed key by key through XTEST
// into the reply box.

#include "Shell/Chat/ChatTypingCheck.h"

#include "Support/WholePath.h"

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class ChatTypingWholePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!developmentBuild())
            GTEST_SKIP() << developmentBuildOnly;
        if (!XvfbProgram::available())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    }

    void TearDown() override
    {
        if (!HasFailure() || !m_probe)
            return;
        const QString kept = QDir(QCoreApplication::applicationDirPath()).filePath(u"chat-typing-failure"_s);
        QDir().mkpath(kept);
        m_probe->ask(QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QString(kept + u"/screen.png"_s) } });
        std::cerr << "The screen is in " << kept.toStdString() << "\n" << m_screen.errors().toStdString();
    }

    // The sample boards' window, every folder it could read or write an empty one of the
    // test's own, and no platform anywhere.
    void start()
    {
        ASSERT_TRUE(m_run.isValid());
        const QDir here(m_run.path());
        QProcessEnvironment extra;
        extra.insert(u"LARKWELL_UI_PROBE"_s, here.filePath(u"probe"_s));
        ASSERT_TRUE(here.mkpath(u"agentd"_s) && here.mkpath(u"home"_s));
        extra.insert(u"LARKWELL_AGENTD_RUN"_s, here.filePath(u"agentd"_s));
        extra.insert(u"HOME"_s, here.filePath(u"home"_s));
        for (const QString &name :
            { u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_STATE_HOME"_s, u"XDG_CACHE_HOME"_s })
            extra.insert(name, here.filePath(u"home/"_s + name));
        ASSERT_NO_FATAL_FAILURE(m_screen.startServer(u"1440x900x24"_s));
        ASSERT_NO_FATAL_FAILURE(m_screen.startProgram(toolBinary(), { u"--sample-board"_s }, extra));
        m_probe.emplace(here.filePath(u"probe"_s));
    }

    QTemporaryDir m_run;
    XvfbProgram m_screen;
    std::optional<Probe> m_probe;
};

TEST_F(ChatTypingWholePathTest, EveryKeyOfTheChecksSentenceTypedIntoAnAgentsReplyBoxIsInItsDraftInOrder)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString agent = u"Frontend Developer"_s;
    const std::optional<QJsonObject> header = m_probe->settled(find(u"board-card-header"_s, agent));
    ASSERT_TRUE(header) << "the window never showed the card of " << agent.toStdString();
    // A double-click on the card's header opens the agent's page.
    const QStringList at = centre(*header);
    m_screen.pointer({ u"mousemove"_s, at[0], at[1], u"sleep"_s, u"0.2"_s, u"click"_s, u"--repeat"_s, u"2"_s,
        u"--delay"_s, u"80"_s, u"1"_s });
    ASSERT_TRUE(m_probe->await(find(u"shell-page-platform-agent"_s))) << "the agent's page never opened";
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
