/*
 * Pins down the sample data behind the credentials renders: credentials, vault keys, keyring
 * items, agents, profiles and the two models seeded from them. Much of it checks that the separate
 * lists agree, since they refer to each other by id: agents name profiles, credentials name the
 * agents using them, and keyring items name credentials. Times are compared with
 * CredentialsSamples::now(), not the real clock, so the results do not depend on the day of the
 * run. The empty and crowd flags are tried in every combination.
 */
#include "Shell/Credentials/Renders/CredentialsSamples.h"

#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"

#include "Support/SampleRecordText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

namespace Text = SampleRecordText;

// Searches from the front and returns the first match, or nullptr when the id is absent. The
// pointer leads into the list's own storage, so it is good only while that storage lives
// unchanged; a temporary list may be passed only if the result is used within the same expression.
const PlatformCredential *credentialsSampleNamed(const QList<PlatformCredential> &list, const QString &id)
{
    for (const PlatformCredential &credential : list) {
        if (credential.id == id)
            return &credential;
    }
    return nullptr;
}

TEST(CredentialsSamplesTest, ThePlatformModelFollowsItsTwoFlags)
{
    struct Row
    {
        bool empty;
        bool crowd;
        qsizetype agents;
        qsizetype credentials;
        qsizetype keys;
        // -1 stands for no github-work credential in the model, which keeps that case apart from a
        // credential with 0 users.
        qsizetype githubUsers;
    };
    // The crowd adds 18 agents to the fixed 7, giving 25, and the same 18 to the 2 users of
    // github-work, giving 20. The empty flag drops credentials and keys but leaves the agents.
    const QList<Row> rows {
        { false, false, 7, 8, 5, 2 },
        { true, false, 7, 0, 0, -1 },
        { false, true, 25, 8, 5, 20 },
        // Nothing to hang the crowd's uses on: the crowd is listed, no credential appears.
        { true, true, 25, 0, 0, -1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "empty " << row.empty << " crowd " << row.crowd);
        const std::unique_ptr<PlatformModel> model = CredentialsSamples::platform(row.empty, row.crowd);
        EXPECT_TRUE(model->seeded());
        EXPECT_EQ(model->localDefaults(), nullptr);
        EXPECT_EQ(model->agents().size(), row.agents);
        // The crowd is appended, so the fixed seven keep their places at the front in all four
        // rows.
        EXPECT_EQ(model->agents().mid(0, 7), CredentialsSamples::agents());
        EXPECT_EQ(model->credentials().size(), row.credentials);
        EXPECT_EQ(model->keys().size(), row.keys);
        // The profiles stay, naming credentials the model may not hold.
        EXPECT_EQ(model->profileDocuments(), CredentialsSamples::profiles());
        EXPECT_EQ(model->profiles().size(), 6);
        EXPECT_EQ(model->profiles().at(5).version, 6);
        EXPECT_TRUE(model->devices().isEmpty());
        EXPECT_EQ(model->support().runtimes(), PlatformSamples::runtimes());
        const PlatformCredential *github = credentialsSampleNamed(model->credentials(), u"github-work"_s);
        EXPECT_EQ(github ? github->usedBy->size() : -1, row.githubUsers);
    }
}

TEST(CredentialsSamplesTest, TheCrowdUsesGitHubAfterItsOwnTwoUsersEveryFiveMinutes)
{
    const std::unique_ptr<PlatformModel> model = CredentialsSamples::platform(false, true);
    const PlatformCredential *github = credentialsSampleNamed(model->credentials(), u"github-work"_s);
    ASSERT_NE(github, nullptr);
    const QList<PlatformCredentialUse> &users = *github->usedBy;
    ASSERT_EQ(users.size(), 20);
    EXPECT_EQ(users.at(0).agent, u"agt-0000000000a1"_s);
    EXPECT_EQ(users.at(1).agent, u"agt-0000000000a2"_s);
    // Users 0 and 1 are the credential's own, so worker n sits at n + 1. The number is padded to
    // two digits: n = 1 gives agt-000000000101 at index 2, 300 s before now, and n = 18 gives
    // agt-000000000118 at index 19, 5400 s or 90 minutes before.
    for (int n = 1; n <= 18; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(users.at(n + 1).agent, u"agt-0000000001%1"_s.arg(n, 2, 10, QChar(u'0')));
        EXPECT_EQ(users.at(n + 1).at, CredentialsSamples::now().addSecs(-300 * n));
    }
    EXPECT_EQ(users.constLast().agent, u"agt-000000000118"_s);
    // The shared list is rebuilt for every reader, never changed by a builder.
    EXPECT_EQ(credentialsSampleNamed(CredentialsSamples::credentials(), u"github-work"_s)->usedBy->size(), 2);
}

TEST(CredentialsSamplesTest, TheCredentialsCoverEachWayOfKeepingAValue)
{
    const QList<PlatformCredential> list = CredentialsSamples::credentials();
    ASSERT_EQ(list.size(), 8);
    struct Row
    {
        QString id;
        QString kind;
        // True when the credential has a key, as keyring is true when it has a keychainItem. The
        // two are independent: github-work has both, claude-sub only the first and stripe-test
        // only the second.
        bool vault;
        bool keyring;
        bool expires;
        qsizetype users;
        // Three-valued: unset for credentials where the question of a default does not arise in
        // these samples, true for the two subscription logins.
        std::optional<bool> isDefault;
    };
    const QList<Row> rows {
        { u"github-work"_s, u"token"_s, true, true, false, 2, std::nullopt },
        { u"claude-sub"_s, u"subscription-token"_s, true, false, false, 4, true },
        { u"chatgpt-sub"_s, u"login-file"_s, true, false, false, 2, true },
        { u"jira-work"_s, u"api-key"_s, true, false, true, 1, std::nullopt },
        { u"postgres-dev-url"_s, u"token"_s, false, true, false, 1, std::nullopt },
        { u"aws-dev-profile"_s, u"token"_s, false, true, false, 1, std::nullopt },
        { u"old-openai-key"_s, u"api-key"_s, true, false, false, 0, std::nullopt },
        { u"stripe-test"_s, u"api-key"_s, false, true, false, 0, std::nullopt },
    };
    // Rows and credentials are matched by position, so the order of the sample list is part of
    // what is tested. The size check above keeps at(index) in range.
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row &row = rows.at(index);
        const PlatformCredential &credential = list.at(index);
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(credential.id, row.id);
        EXPECT_EQ(credential.kind.raw(), row.kind);
        EXPECT_EQ(credential.key.has_value(), row.vault);
        EXPECT_EQ(credential.keychainItem.has_value(), row.keyring);
        EXPECT_EQ(credential.expiresAt.has_value(), row.expires);
        // Has to stop the test, because the next line dereferences usedBy.
        ASSERT_TRUE(credential.usedBy.has_value()) << "nobody is an empty list, not a missing one";
        EXPECT_EQ(credential.usedBy->size(), row.users);
        EXPECT_EQ(credential.isDefault, row.isDefault);
        EXPECT_FALSE(credential.label().isEmpty());
    }
    // Index 3 is jira-work, the one row that expires. 259,500 s is three days (259,200 s) and five
    // minutes.
    EXPECT_EQ(list.at(3).expiresAt, CredentialsSamples::now().addSecs(259'500));

    // Each keyring item names its credential, and only the credentials kept there have one.
    const QList<AgentdCredentialItem> items = CredentialsSamples::localItems();
    // Four is also the number of rows with keyring set, so together with the lookup by entry
    // below, no credential kept there goes without its item.
    ASSERT_EQ(items.size(), 4);
    for (const AgentdCredentialItem &item : items) {
        const PlatformCredential *named = credentialsSampleNamed(list, item.entry);
        ASSERT_NE(named, nullptr) << item.entry.toStdString();
        EXPECT_EQ(named->keychainItem, item.item);
        EXPECT_EQ(item.label, item.entry);
        EXPECT_TRUE(item.readable);
        EXPECT_EQ(item.updatedAt, CredentialsSamples::now());
    }
    // Passing the items through adoptable must return the same list in the same order; an item
    // that no credential pointed to would be dropped and make the two differ.
    EXPECT_EQ(AgentdCredentialItem::adoptable(items, list), items) << "every item is one its credential points to";
}

TEST(CredentialsSamplesTest, TheVaultKeysAreDecodedWithTheirKinds)
{
    const std::unique_ptr<PlatformModel> model = CredentialsSamples::platform(false, false);
    QStringList names;
    QStringList kinds;
    for (const CloudKey &key : model->keys()) {
        names.append(key.name);
        // A key without a kind still adds an entry, so names and kinds stay in step, position by
        // position.
        kinds.append(key.kind.value_or(QString()));
        // 14 hours before the samples' now, the same for each key.
        EXPECT_EQ(key.updatedAt, CredentialsSamples::now().addSecs(-14 * 3'600));
    }
    // Five keys, as many as the credentials with vault set in the table above. CODEX_AUTH is the
    // only one of kind file.
    EXPECT_EQ(names,
        (QStringList { u"GITHUB_TOKEN"_s, u"CLAUDE_CODE_OAUTH_TOKEN"_s, u"CODEX_AUTH"_s, u"JIRA_API_TOKEN"_s,
            u"OPENAI_API_KEY"_s }));
    EXPECT_EQ(kinds, (QStringList { u"value"_s, u"value"_s, u"file"_s, u"value"_s, u"value"_s }));
}

TEST(CredentialsSamplesTest, TheAgentsAndProfilesAgree)
{
    const QList<PlatformAgent> &agents = CredentialsSamples::agents();
    ASSERT_EQ(agents.size(), 7);
    QStringList profileIDs;
    for (const PlatformDocument &profile : CredentialsSamples::profiles())
        profileIDs.append(profile.id());
    // The crowd is held to the same rules as the fixed agents: an unknown profile id in either
    // would leave an agent pointing at nothing.
    for (const PlatformAgent &agent : agents + CredentialsSamples::crowd()) {
        SCOPED_TRACE(agent.id.toStdString());
        EXPECT_TRUE(profileIDs.contains(agent.profileID));
        EXPECT_EQ(agent.state, PlatformAgentState::idle);
        EXPECT_EQ(agent.runtimeVersion, u"2.1.286"_s);
        EXPECT_EQ(agent.updatedAt, CredentialsSamples::now());
    }
    // The last three fixed agents cover both placements, two on this computer and one in the
    // cloud.
    EXPECT_EQ(agents.at(4).placement.device(), ThisMacSamples::thisDevice().id);
    EXPECT_EQ(agents.at(5).placement.device(), ThisMacSamples::thisDevice().id);
    EXPECT_TRUE(agents.at(6).placement.isCloud());
    EXPECT_EQ(CredentialsSamples::crowd().size(), 18);
    EXPECT_EQ(CredentialsSamples::crowd().at(0).name, u"Worker 1"_s);
    EXPECT_EQ(CredentialsSamples::crowd().at(1).profileID, u"reviewer"_s);

    // The credentials are given as b, a to show that the builder keeps the caller's order and does
    // not sort. It also fills in the runtime type and the version latest, which the caller did not
    // pass.
    const PlatformDocument made = CredentialsSamples::profile(u"x"_s, u"X"_s, u"Does x"_s, { u"b"_s, u"a"_s });
    EXPECT_EQ(made.credentials(), (QStringList { u"b"_s, u"a"_s }));
    EXPECT_EQ(made.runtimeType(), u"claude-code"_s);
    EXPECT_EQ(made.runtimeVersion(), u"latest"_s);
    EXPECT_EQ(made.description(), u"Does x"_s);
    EXPECT_EQ(CredentialsSamples::profiles().at(0).credentials(),
        (QStringList { u"github-work"_s, u"jira-work"_s, u"claude-sub"_s }));
}

TEST(CredentialsSamplesTest, TheComputerStaysPairedWithOrWithoutItems)
{
    for (const bool empty : { false, true }) {
        SCOPED_TRACE(empty);
        const std::unique_ptr<ThisMacModel> model = CredentialsSamples::thisMac(empty);
        EXPECT_TRUE(model->seeded());
        // Only the keyring items follow the flag, 0 or 4 of them. Pairing, device and grants are
        // checked alike in both passes, so an empty page still belongs to a paired computer.
        EXPECT_EQ(model->localItems().size(), empty ? 0 : 4);
        // Stops here if there is no agentd record, since the lines below dereference it.
        ASSERT_TRUE(model->agentd().has_value());
        EXPECT_EQ(model->agentd()->pairing->state->raw(), u"online"_s);
        EXPECT_EQ(model->agentd()->pairing->device, ThisMacSamples::thisDevice().id);
        EXPECT_EQ(model->device(), ThisMacSamples::thisDevice());
        EXPECT_EQ(model->grants(), ThisMacSamples::grants());
        EXPECT_TRUE(model->hostAccess().isEmpty());
        EXPECT_FALSE(model->adoptOffered());
        EXPECT_EQ(model->checkedAt(), std::nullopt);
        EXPECT_EQ(model->macName(), u"Ensel’s Mac"_s);
        EXPECT_EQ(Text::phaseName(model->status().phase), u"ready"_s);
    }
}

} // namespace
} // namespace quenby::test
