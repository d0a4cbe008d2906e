#include "Agentd/AgentdLocation.h"
#include "Agentd/AgentdHelper.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using LocationEnvironment = QMap<QString, QString>;

const QString locationAdaHome = u"/home/ada"_s;
const QString locationAdaSocket = u"/home/ada/.local/share/Larkwell/agentd/run/agentd.sock"_s;
const QString locationAdaLog = u"/home/ada/.local/share/Larkwell/agentd/agentd.log"_s;

// An installation prefix whose daemon settings file holds `settings` (none when null).
class LocationPrefix
{
public:
    explicit LocationPrefix(const QByteArray &settings = {})
    {
        if (!settings.isNull())
            m_dir.write(AgentdHelper::settings.toString(), settings);
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    TempDir m_dir;
};

// The switch follows the build: the tests are built in the same mode as the library.
TEST(AgentdLocationTest, HonoursEnvironmentOnlyInADebugBuild)
{
#if defined(NDEBUG)
    EXPECT_FALSE(AgentdLocation::honoursEnvironment());
#else
    EXPECT_TRUE(AgentdLocation::honoursEnvironment());
#endif
}

TEST(AgentdLocationTest, TheSettingsMoveTheSocketAndTheLog)
{
    struct Case
    {
        const char *name;
        QByteArray settings;
        QString socket;
        QString log;
    };
    const QList<Case> cases {
        { "run and home", R"({"LarkwellAgentdRun":"/var/run/x","LarkwellAgentdHome":"/opt/a"})",
            u"/var/run/x/agentd.sock"_s, u"/opt/a/agentd.log"_s },
        { "a relative run folder is ignored", R"({"LarkwellAgentdRun":"run","LarkwellAgentdHome":"/opt/a"})",
            u"/opt/a/run/agentd.sock"_s, u"/opt/a/agentd.log"_s },
        { "run alone", R"({"LarkwellAgentdRun":"/var/run/x/"})", u"/var/run/x/agentd.sock"_s, locationAdaLog },
        { "home alone, with a final slash", R"({"LarkwellAgentdHome":"/opt/a/"})", u"/opt/a/run/agentd.sock"_s,
            u"/opt/a/agentd.log"_s },
        { "values that are not text", R"({"LarkwellAgentdRun":7,"LarkwellAgentdHome":["/opt/a"]})", locationAdaSocket,
            locationAdaLog },
        { "neither key", R"({"Other":"/opt/a"})", locationAdaSocket, locationAdaLog },
        { "not an object", R"(["/opt/a"])", locationAdaSocket, locationAdaLog },
        { "not JSON", "LarkwellAgentdRun=/var/run/x", locationAdaSocket, locationAdaLog },
        { "empty file", "", locationAdaSocket, locationAdaLog },
        { "no file", QByteArray(), locationAdaSocket, locationAdaLog },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocationPrefix prefix(c.settings);
        for (const bool honours : { false, true }) {
            EXPECT_EQ(AgentdLocation::socket(prefix.path(), {}, honours, locationAdaHome), c.socket);
        }
        EXPECT_EQ(AgentdLocation::log(prefix.path(), locationAdaHome), c.log);
    }
    const LocationPrefix settled(R"({"LarkwellAgentdRun":"/var/run/x","Extra":true})");
    EXPECT_EQ(AgentdLocation::helperInfo(settled.path()).value(u"Extra"_s), JSONValue(true));
    EXPECT_TRUE(AgentdLocation::helperInfo(LocationPrefix().path()).isEmpty());
}

TEST(AgentdLocationTest, TheEnvironmentCountsOnlyWhenHonoured)
{
    const LocationPrefix bare;
    const LocationPrefix settled(R"({"LarkwellAgentdRun":"/var/run/x"})");
    const LocationEnvironment run { { u"LARKWELL_AGENTD_RUN"_s, u"/tmp/run"_s }, { u"HOME"_s, u"/home/eve"_s } };
    const LocationEnvironment home { { u"LARKWELL_AGENTD_HOME"_s, u"/tmp/home"_s }, { u"HOME"_s, u"/home/eve"_s } };
    const LocationEnvironment onlyHome { { u"HOME"_s, u"/home/eve"_s } };
    const LocationEnvironment empties { { u"LARKWELL_AGENTD_RUN"_s, QString() },
        { u"LARKWELL_AGENTD_HOME"_s, QString() }, { u"HOME"_s, QString() } };

    struct Case
    {
        const char *name;
        const LocationPrefix *prefix;
        LocationEnvironment environment;
        QString honoured;
        // The daemon is one the environment names, not the installed one.
        bool redirected;
    };
    const QList<Case> cases {
        { "run variable", &bare, run, u"/tmp/run/agentd.sock"_s, true },
        { "run variable over the settings", &settled, run, u"/tmp/run/agentd.sock"_s, true },
        { "home variable", &bare, home, u"/tmp/home/run/agentd.sock"_s, true },
        { "HOME alone", &bare, onlyHome, u"/home/eve/.local/share/Larkwell/agentd/run/agentd.sock"_s, false },
        { "HOME alone does not beat the settings", &settled, onlyHome, u"/var/run/x/agentd.sock"_s, false },
        { "empty values count as unset", &bare, empties, locationAdaSocket, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentdLocation::socket(c.prefix->path(), c.environment, true, locationAdaHome), c.honoured);
        EXPECT_EQ(AgentdLocation::redirected(c.environment, true), c.redirected);
        EXPECT_FALSE(AgentdLocation::redirected(c.environment, false));
        // A release build reads no variable, not even HOME.
        const QString released = AgentdLocation::socket(c.prefix->path(), c.environment, false, locationAdaHome);
        EXPECT_EQ(released, c.prefix == &settled ? u"/var/run/x/agentd.sock"_s : locationAdaSocket);
    }
    // The log never reads the environment.
    EXPECT_EQ(AgentdLocation::log(bare.path(), locationAdaHome), locationAdaLog);
}

TEST(AgentdLocationTest, TheSocketFromAnEnvironmentAlone)
{
    const QList<std::pair<LocationEnvironment, QString>> cases {
        { { { u"LARKWELL_AGENTD_RUN"_s, u"/r"_s }, { u"LARKWELL_AGENTD_HOME"_s, u"/h"_s } }, u"/r/agentd.sock"_s },
        { { { u"LARKWELL_AGENTD_HOME"_s, u"/h"_s }, { u"HOME"_s, u"/home/eve"_s } }, u"/h/run/agentd.sock"_s },
        { { { u"HOME"_s, u"/home/eve/"_s } }, u"/home/eve/.local/share/Larkwell/agentd/run/agentd.sock"_s },
        { {}, locationAdaSocket },
        { { { u"LARKWELL_AGENTD_RUN"_s, u"/"_s } }, u"/agentd.sock"_s },
    };
    for (const auto &[environment, socket] : cases) {
        SCOPED_TRACE(socket.toStdString());
        EXPECT_EQ(AgentdLocation::socketPath(environment, locationAdaHome), socket);
    }
}

TEST(AgentdLocationTest, TheInstalledDaemonAndSettingsLieUnderThePrefix)
{
    EXPECT_EQ(AgentdLocation::daemonExecutable(u"/usr"_s), u"/usr/libexec/larkwell/agentd"_s);
    EXPECT_EQ(AgentdLocation::settingsFile(u"/usr/"_s), u"/usr/share/larkwell/agentd.json"_s);
    EXPECT_TRUE(AgentdLocation::userHome().startsWith(u'/'));
    EXPECT_EQ(AgentdLocation::socket(u"/nonexistent"_s, {}, false),
        AgentdLocation::socketPath({}, AgentdLocation::userHome()));
}

} // namespace
