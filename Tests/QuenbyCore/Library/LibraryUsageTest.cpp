#include "Library/LibraryUsage.h"

#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(LibraryUsageTest, FindsTheProfilesWhoseOwnListHoldsTheItem)
{
    const QList<PlatformDocument> documents {
        platformDocument(R"({"id":"base","name":"Base","capabilities":{"skills":["pdf","notes"],"mcps":["linear"]}})"),
        platformDocument(R"({"id":"web","capabilities":{"skills":["PDF","pdf-extra"],"mcps":["linear",3]}})"),
        platformDocument(R"({"name":7,"id":"ops","capabilities":{"skills":[1,"pdf"]}})"),
        platformDocument(R"({"capabilities":{"skills":["pdf"],"mcps":"linear"}})"),
        platformDocument(R"({"id":"bare"})"),
    };
    struct UsageCase
    {
        QString id;
        LibraryUsage::Kind kind;
        QStringList labels;
        QString words;
    };
    const QList<UsageCase> cases {
        // Labels: "name", else "id", else the empty text; exact, case-sensitive ids.
        { u"pdf"_s, LibraryUsage::Kind::skills, { u"Base"_s, u"ops"_s, QString() }, u"Base, ops, "_s },
        { u"notes"_s, LibraryUsage::Kind::skills, { u"Base"_s }, u"Base"_s },
        { u"linear"_s, LibraryUsage::Kind::mcps, { u"Base"_s, u"web"_s }, u"Base, web"_s },
        // A skill id is not looked for among connections, nor the other way round.
        { u"linear"_s, LibraryUsage::Kind::skills, {}, u"Nothing uses it"_s },
        { u"pdf"_s, LibraryUsage::Kind::mcps, {}, u"Nothing uses it"_s },
        { u"pd"_s, LibraryUsage::Kind::skills, {}, u"Nothing uses it"_s },
    };
    for (const UsageCase &row : cases) {
        SCOPED_TRACE(row.id.toStdString());
        const QStringList labels = LibraryUsage::profiles(row.id, documents, row.kind);
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(LibraryUsage::words(labels), row.words);
    }
    EXPECT_TRUE(LibraryUsage::profiles(u"pdf"_s, {}, LibraryUsage::Kind::skills).isEmpty());
}

namespace {

PlatformAgent usageAgent(const QString &id, const QString &profile, PlatformAgentState state = PlatformAgentState::running)
{
    return PlatformAgent { .id = id, .name = u"agent-"_s + id, .profileID = profile, .state = state };
}

QStringList usageAgentIds(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

PlatformMcp usageServer(const QString &id, const QStringList &credentials)
{
    QMap<QString, PlatformMcp::Input> env;
    for (const QString &credential : credentials)
        env.insert(u"V_"_s + credential.toUpper().replace(u'-', u'_'), PlatformMcp::Input::credential(credential));
    return PlatformMcp(id, u"Title "_s + id, PlatformMcp::Run::npm(u"p"_s, u"1"_s, u"b"_s), env, {}, {}, std::nullopt,
        std::nullopt);
}

} // namespace

TEST(LibraryUsageTest, RestartingAndUsedByFollowProfilesOwnSettingsAndExclusions)
{
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"backend","name":"Backend","capabilities":{"mcps":["github","pg"]}})"),
        // An exclusion wins over an inclusion in the same list.
        platformDocument(R"({"id":"both","name":"Both","capabilities":{"mcps":["github","-github"]}})"),
        platformDocument(R"({"id":"docs","capabilities":{"mcps":["github"],"skills":["pg"]}})"),
        platformDocument(R"({"id":"idle","name":"Idle","capabilities":{"mcps":["github"]}})"),
        platformDocument(R"({"id":"none","name":"None","capabilities":{"mcps":["GitHub"]}})"),
    };
    const QList<PlatformAgent> agents {
        usageAgent(u"a1"_s, u"backend"_s),
        usageAgent(u"a2"_s, u"backend"_s, PlatformAgentState::terminated),
        usageAgent(u"a3"_s, u"backend"_s), // its own settings drop the item
        usageAgent(u"a4"_s, u"both"_s), // its own settings take it
        usageAgent(u"a5"_s, u"none"_s), // its own settings take it, no profile does
        usageAgent(u"a6"_s, u"docs"_s),
        usageAgent(u"a7"_s, u"backend"_s), // its own settings say nothing of it
        usageAgent(u"a8"_s, u"backend"_s), // its own settings take it too: named once, on its own line
        usageAgent(u"a9"_s, u"none"_s, PlatformAgentState::terminated), // own settings take it, but ended
        usageAgent(u"a10"_s, u"both"_s),
    };
    const QMap<QString, PlatformDocument> own {
        { u"a3"_s, platformDocument(R"({"capabilities":{"mcps":["-github"]}})") },
        { u"a4"_s, platformDocument(R"({"capabilities":{"mcps":["github"]}})") },
        { u"a5"_s, platformDocument(R"({"capabilities":{"mcps":["github"]}})") },
        { u"a7"_s, platformDocument(R"({"capabilities":{"mcps":["pg"],"skills":["github"]}})") },
        { u"a8"_s, platformDocument(R"({"capabilities":{"mcps":["github"]}})") },
        { u"a9"_s, platformDocument(R"({"capabilities":{"mcps":["github"]}})") },
    };
    const auto mcps = LibraryUsage::Kind::mcps;
    EXPECT_EQ(usageAgentIds(LibraryUsage::restarting(u"github"_s, mcps, profiles, agents, own)),
        (QStringList { u"a1"_s, u"a4"_s, u"a5"_s, u"a6"_s, u"a7"_s, u"a8"_s }));
    EXPECT_EQ(LibraryUsage::usedBy(u"github"_s, mcps, profiles, agents, own),
        (QStringList { u"Backend \u00B7 2 agents"_s, u"docs \u00B7 1 agent"_s, u"Idle"_s, u"agent-a4 \u00B7 its own"_s,
            u"agent-a5 \u00B7 its own"_s, u"agent-a8 \u00B7 its own"_s }));

    // Skills are looked for in the skills lists only.
    EXPECT_EQ(usageAgentIds(LibraryUsage::restarting(u"pg"_s, LibraryUsage::Kind::skills, profiles, agents, own)),
        QStringList { u"a6"_s });
    EXPECT_EQ(LibraryUsage::usedBy(u"github"_s, LibraryUsage::Kind::skills, profiles, agents, own),
        QStringList { u"agent-a7 \u00B7 its own"_s });
    EXPECT_TRUE(LibraryUsage::usedBy(u"absent"_s, mcps, profiles, agents, own).isEmpty());
}

TEST(LibraryUsageTest, SaveWordsAndConfirmations)
{
    struct SaveCase
    {
        QStringList profiles;
        qsizetype agents;
        QString words;
    };
    const QList<SaveCase> saves {
        { {}, 0, u"Nothing uses GitHub yet, so nothing restarts."_s },
        { {}, 2, u"Agents of their own use it. Their 2 agents restart to apply."_s },
        { {}, 1, u"Agents of their own use it. Their agent restarts to apply."_s },
        { { u"Web"_s }, 0, u"Web changes with it. No agent restarts."_s },
        { { u"Web"_s }, 1, u"Web changes with it. Its agent restarts to apply."_s },
        { { u"Web"_s, u"Docs"_s }, 1, u"Web and Docs change with it. Their agent restarts to apply."_s },
        { { u"Web"_s, u"Docs"_s, u"Ops"_s }, 4, u"Web, Docs and Ops change with it. Their 4 agents restart to apply."_s },
    };
    for (const SaveCase &row : saves)
        EXPECT_EQ(LibraryUsage::saveWords(u"GitHub"_s, row.profiles, row.agents), row.words);

    struct ConfirmCase
    {
        QStringList profiles;
        QStringList agents;
        std::optional<QString> words;
    };
    const QList<ConfirmCase> confirmations {
        { {}, {}, std::nullopt },
        { {}, { u"ada"_s }, u"ada restarts to use it."_s },
        { {}, { u"ada"_s, u"bob"_s }, u"ada, bob restart to use it."_s },
        { { u"Web"_s }, {}, u"It changes for Web. No agent restarts."_s },
        { { u"Web"_s }, { u"ada"_s }, u"It changes for Web. Its agent ada restarts to use it."_s },
        { { u"Web"_s, u"Docs"_s }, { u"ada"_s }, u"It changes for Web and Docs. Their agent ada restarts to use it."_s },
        { { u"Web"_s, u"Docs"_s, u"Ops"_s }, { u"ada"_s, u"bob"_s, u"cy"_s },
            u"It changes for Web, Docs and Ops. Their 3 agents restart to use it: ada, bob, cy."_s },
    };
    for (const ConfirmCase &row : confirmations)
        EXPECT_EQ(LibraryUsage::saveConfirmation(row.profiles, row.agents), row.words) << row.agents.join(u',').toStdString();
}

TEST(LibraryUsageTest, AccessCredentialsLeaveOutKeysManagedWithAConnection)
{
    const auto credential = [](const QString &id) {
        return PlatformCredential(id, std::nullopt, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s);
    };
    const QList<PlatformCredential> credentials { credential(u"own"_s), credential(u"gh-key"_s), credential(u"pg-key"_s),
        credential(u"shared"_s) };
    const QList<PlatformMcp> servers { usageServer(u"gh"_s, { u"gh-key"_s, u"shared"_s }),
        usageServer(u"pg"_s, { u"pg-key"_s, u"shared"_s }) };

    EXPECT_EQ(LibraryUsage::accessCredentials(credentials, servers, { u"pg-key"_s, u"shared"_s, u"own"_s }),
        (QList<LibraryUsage::AccessLine> {
            { credential(u"own"_s), std::nullopt },
            { credential(u"pg-key"_s), u"Title pg"_s },
            { credential(u"shared"_s), u"Title gh"_s }, // the first connection in list order
        }));
    const QList<LibraryUsage::AccessLine> noServers = LibraryUsage::accessCredentials(credentials, {}, {});
    ASSERT_EQ(noServers.size(), credentials.size());
    for (qsizetype index = 0; index < noServers.size(); ++index) {
        EXPECT_EQ(noServers[index].credential, credentials[index]);
        EXPECT_EQ(noServers[index].alsoUsedBy, std::nullopt);
    }
    EXPECT_EQ(LibraryUsage::connectionKeysNote(), u"Keys for connections are set on Connections."_s);

    EXPECT_EQ(LibraryUsage::server(u"shared"_s, servers)->id, u"gh"_s);
    EXPECT_EQ(LibraryUsage::server(u"pg-key"_s, servers)->id, u"pg"_s);
    EXPECT_EQ(LibraryUsage::server(u"PG-KEY"_s, servers), std::nullopt);
    EXPECT_EQ(LibraryUsage::server(u"pg-key"_s, {}), std::nullopt);
}
