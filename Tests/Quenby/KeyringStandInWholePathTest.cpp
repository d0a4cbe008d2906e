// A person tries what the stand-in's account offers beyond its seeded agents: an agent they
// start comes up and gets a shell, its settings open, a recommended skill's page reads its
// SKILL.md, and This Computer is ready to take agents.

#include "Support/WholePath.h"

#include <QThread>

using namespace Qt::Literals::StringLiterals;
using namespace quenby::test;
using namespace quenby::test::wholepath;

namespace {

class KeyringStandInWholePathTest : public WholePathTest
{
protected:
    // Shows the picture of the window under `name` in the render folder, when one is asked for.
    void keep(const QString &name)
    {
        const QString folder = qEnvironmentVariable("LARKWELL_RENDER_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        m_probe->ask(QJsonObject { { u"op"_s, u"shot"_s }, { u"path"_s, QDir(folder).filePath(name) } });
    }
};

TEST_F(KeyringStandInWholePathTest, AStartedAgentComesUpAndItsSettingsASkillAndThisComputerOpen)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(skipTour());

    // Each click and key below is sent again when what it does never shows (sentUntil): a press the
    // window never saw would otherwise leave the test waiting for good.
    const auto showing = [this](const QJsonObject &request) {
        return [this, request](int patience) { return m_probe->await(request, patience).has_value(); };
    };
    const auto focused = [this](const QString &control) {
        return [this, control](int patience) { return m_probe->focusIn(control, patience); };
    };

    // This Computer: ready, as the stand-in daemon and the account's device row say.
    ASSERT_TRUE(pressUntil(find(u"shell-this-mac"_s), showing(shows(u"Local agents run here"_s))))
        << "This Computer never became ready";
    keep(u"whole-path-this-computer.png"_s);

    // A new agent from the Agents page, named by the person.
    ASSERT_TRUE(pressUntil(
        find(u"shell-platform-agents"_s), showing(find(u"platform-agent-row"_s, u"Tidy the test suite"_s))));
    ASSERT_TRUE(m_probe->settled(find(u"platform-agent-row"_s, u"Tidy the test suite"_s)));
    ASSERT_TRUE(pressUntil(find(u"page-add"_s, u"New agent"_s), showing(find(u"launch-start"_s))))
        << "the launch sheet never showed";
    ASSERT_TRUE(m_probe->settled(find(u"launch-start"_s))) << "the launch sheet never settled";
    // This Computer is a place the sheet offers, not one it turns away.
    EXPECT_FALSE(m_probe->ask(shows(u"Getting ready"_s)).value(u"ok"_s).toBool())
        << "the sheet still reads This Computer as getting ready";
    keep(u"whole-path-launch-sheet.png"_s);
    ASSERT_TRUE(pressUntil(find(u"launch-name"_s), focused(u"launch-name"_s)))
        << "the name field never took the keyboard";
    keys({ u"ctrl+a"_s });
    const QString name = u"Whole path agent"_s;
    type(name);
    QStringList received;
    const QString created = u"agt-000000000001"_s;
    const QStringList started { u"POST /v1/platform/agents"_s, u"POST /v1/platform/agents/"_s + created + u"/start"_s };
    // Until the platform is asked to make the agent; a lost press leaves the sheet as it was.
    EXPECT_TRUE(pressUntil(find(u"launch-start"_s), [&](int patience) {
        return awaitRequests(started.mid(0, 1), received, patience) == 1;
    })) << "Start asked the platform for nothing";
    ASSERT_EQ(awaitRequests(started, received), started.size()) << received.join(u'\n').toStdString();

    // The window goes to the agent's card on its board; a double click on its header opens
    // its page, where it reads as idle a few seconds later (up, its first words said, and
    // between turns), and its terminal is a shell that a real terminal's programs can draw on.
    // A double click whose second press came late is two single clicks, which select the
    // card: harmless to double-click again.
    ASSERT_TRUE(pressUntil(find(u"board-card-header"_s, name), showing(find(u"agent-page-state"_s)), 2, headerPoint))
        << "a double click on the new agent's card never opened its page";
    ASSERT_TRUE(m_probe->await(find(u"agent-page-state"_s, u"Idle"_s))) << "the new agent never came up";
    // Its chat is its own: its own first words, none of the seeded agent's.
    EXPECT_TRUE(m_probe->await(shows(FakePlatformWorld::startedOpening.toString())))
        << "the new agent's chat never showed its first words";
    EXPECT_FALSE(m_probe->ask(shows(u"sign-in loses its state"_s)).value(u"ok"_s).toBool())
        << "the new agent's chat shows another agent's conversation";
    ASSERT_TRUE(keysUntil({ u"ctrl+2"_s }, showing(find(u"agent-shell"_s)))) << "ctrl+2 never showed the shell";
    ASSERT_TRUE(m_probe->screenHolding(u"agent-shell"_s, u"$"_s)) << "the new agent's shell never showed its prompt";
    ASSERT_TRUE(pressUntil(find(u"agent-shell"_s), focused(u"agent-shell"_s)))
        << "the shell never took the keyboard";
    type(u"echo \"[$TERM]\""_s);
    keys({ u"Return"_s });
    EXPECT_TRUE(m_probe->screenHolding(u"agent-shell"_s, u"\n[xterm-256color]"_s)) << "the shell's TERM is not a real terminal's";
    keys({ u"ctrl+1"_s });

    // Its settings, from the page's menu: the editor, and no failure.
    ASSERT_TRUE(pressUntil(find(u"platform-agent-more"_s), showing(menuItem(u"Settings\u2026"_s))))
        << "the more menu holds no Settings item";
    ASSERT_TRUE(pressUntil(menuItem(u"Settings\u2026"_s), showing(find(u"agent-settings"_s))))
        << "the settings sheet never opened";
    ASSERT_TRUE(m_probe->gone(find(u"agent-settings-loading"_s))) << "the settings never loaded";
    EXPECT_FALSE(m_probe->ask(find(u"agent-settings-problem"_s)).value(u"ok"_s).toBool())
        << "the settings sheet shows a failure";
    EXPECT_FALSE(m_probe->ask(shows(u"needs attention"_s)).value(u"ok"_s).toBool());
    const QStringList read { u"GET /v1/platform/agents/"_s + created + u"/settings"_s };
    EXPECT_EQ(awaitRequests(started + read, received), started.size() + read.size());
    keep(u"whole-path-agent-settings.png"_s);
    const auto settingsClosed = [this](int patience) { return m_probe->gone(find(u"agent-settings"_s), patience); };
    ASSERT_TRUE(keysUntil({ u"Escape"_s }, settingsClosed))
        << "Escape left the settings sheet open";

    // A recommended skill's page reads its SKILL.md from the catalog.
    ASSERT_TRUE(pressUntil(find(u"shell-skills"_s), showing(find(u"library-tab-explore"_s))));
    const QJsonObject pdf = find(u"skill-card-acme/docs-kit@5e1f0c2a9b7d3e4f/skills/pdf"_s);
    ASSERT_TRUE(pressUntil(find(u"library-tab-explore"_s), showing(pdf))) << "Explore showed no recommended pdf skill";
    ASSERT_TRUE(pressUntil(pdf, showing(shows(u"Fill a form field by field"_s)), 1, headerPoint))
        << "the skill's SKILL.md never showed";
    EXPECT_FALSE(m_probe->ask(shows(u"Reading\u2026"_s)).value(u"ok"_s).toBool());
    keep(u"whole-path-catalog-skill.png"_s);
}

} // namespace
