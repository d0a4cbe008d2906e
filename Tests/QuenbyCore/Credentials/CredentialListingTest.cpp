/*
 * Pins down how CredentialListing sorts credentials and vault values into page sections and gives
 * each a status, a storage text and a description of its users. Most tests call
 * CredentialListing::groups with a fixed time and read the resulting lines; one builds
 * CredentialRow values directly to check the wording of users. Profiles, agent uses, vault keys,
 * keyring items and running copies are separate inputs, and several cases depend on whether one of
 * them is unknown or known to be empty. That difference decides whether a credential may be shown
 * as ready to delete.
 */
#include "Credentials/CredentialListing.h"

#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialRow.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using AgentUses = CredentialListing::AgentUses;

// Expiry and last use are offsets from this instant, which is also passed to the listing as the
// current time, so cases on an exact boundary give the same result on every run.
const QDateTime kListingNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

// The key is the vault name and the item the keyring entry; either may be absent. The name is left
// out, so a test that needs a display name sets it afterwards. The expiry is given in seconds from
// the fixed time, negative for the past.
PlatformCredential listedCredential(const QString &id, std::optional<QString> key, std::optional<QString> item,
    std::optional<qint64> expiresInSeconds = std::nullopt)
{
    PlatformCredential credential(
        id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"openai"_s, std::move(key), std::move(item));
    // Tests whether an offset was given, not whether it is non-zero: 0 sets an expiry at exactly
    // the current time, while no offset leaves the credential without one.
    if (expiresInSeconds)
        credential.expiresAt = kListingNow.addSecs(*expiresInSeconds);
    return credential;
}

PlatformAgent listedAgent(const QString &id, const QString &name, bool local)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    // The placement is what later decides whether "(local)" follows the agent's name.
    agent.placement = local ? PlatformPlacement::local(u"dev-1"_s) : PlatformPlacement::cloud();
    return agent;
}

// Describes an item as found on this computer. The entry is "c", the id of the credential used in
// the status cases, and the item id decides whether it is the one that credential points to.
AgentdCredentialItem keyringItem(const QString &item, bool readable)
{
    AgentdCredentialItem found;
    found.item = item;
    found.entry = u"c"_s;
    found.readable = readable;
    return found;
}

CloudKey vaultKey(const QString &name, std::optional<QString> kind = std::nullopt)
{
    CloudKey key;
    key.name = name;
    // Differs from the revision 1 expected for a name missing from the vault list, so a key passed
    // through can be told from one made up by the listing.
    key.revision = 3;
    key.kind = std::move(kind);
    return key;
}

// A profile naming credential "c".
const QList<PlatformDocument> kUsingProfile { platformDocument(R"({"id":"p","access":{"credentials":["c"]}})") };

// The one entry line of a listing of a single credential.
CredentialLine onlyLine(const QList<CredentialGroup> &groups)
{
    EXPECT_EQ(groups.size(), 1);
    // The expectation above records a failure but does not stop, so this guard keeps the indexing
    // below within bounds. A fatal ASSERT cannot be used here, because it returns without a value
    // and this function returns a line.
    if (groups.size() != 1 || groups[0].rows.size() != 1) {
        ADD_FAILURE() << "expected one group of one line";
        return {};
    }
    return groups[0].rows[0];
}

// Several conditions can hold at once, and these cases fix which one wins. Being unused beats both
// an expiry and a failed copy, a running copy beats an expiry, and a missing vault value beats an
// expiry as well.
TEST(CredentialListingTest, StatusOfOneCredentialByTheFirstRuleThatHolds)
{
    // Days left are whole days rounded down, and the warning covers less than seven days. With 7 *
    // 86400 - 3600 = 601200 seconds left the result is 6; with exactly 604800 it is plain ok. 23
    // hours gives 0, which still counts as expiring, but 0 seconds left is already expired.
    constexpr qint64 day = 86400;
    const struct
    {
        const char *name;
        PlatformCredential credential;
        bool namedByProfile;
        // No value means the keyring items are not known, which is different from a list lacking
        // the item. Unknown items give ok and "Vault + keyring"; a list holding just kc-9 gives
        // "Vault + another computer" for a credential that points to kc-1.
        std::optional<QList<AgentdCredentialItem>> mac;
        // The offer to also save to the vault needs this flag and a readable item found on this
        // computer. If either is missing, a credential kept in the keyring alone is simply ok.
        bool exports;
        // Keyed by credential id, not by vault name, hence "c" in the cases.
        QMap<QString, VaultCopy> copies;
        CredentialSection section;
        CredentialStatus status;
        // Follows where the value is kept, not the status: a vault name whose value is missing
        // still reads "Vault".
        QString kept;
        // Filled when the failed copy decides the status. In the unused case a failure text is
        // supplied as well, yet the line must not carry it.
        std::optional<QString> copyFailure;
    } cases[] = {
        { "6 days 23 hours left", listedCredential(u"c"_s, u"K"_s, std::nullopt, 7 * day - 3600), true, {}, false, {},
            CredentialSection::usedByAgents, CredentialStatus::expiring(6), u"Vault"_s, std::nullopt },
        { "exactly 7 days left", listedCredential(u"c"_s, u"K"_s, std::nullopt, 7 * day), true, {}, false, {},
            CredentialSection::usedByAgents, CredentialStatus::ok, u"Vault"_s, std::nullopt },
        { "23 hours left", listedCredential(u"c"_s, u"K"_s, std::nullopt, 23 * 3600), true, {}, false, {},
            CredentialSection::usedByAgents, CredentialStatus::expiring(0), u"Vault"_s, std::nullopt },
        { "expiring now", listedCredential(u"c"_s, u"K"_s, std::nullopt, 0), true, {}, false, {},
            CredentialSection::usedByAgents, CredentialStatus::expired, u"Vault"_s, std::nullopt },
        { "a second past", listedCredential(u"c"_s, u"K"_s, std::nullopt, -1), true, {}, false, {},
            CredentialSection::usedByAgents, CredentialStatus::expired, u"Vault"_s, std::nullopt },
        { "saving beats expired", listedCredential(u"c"_s, u"K"_s, std::nullopt, -1), true, {}, false,
            { { u"c"_s, VaultCopy::saving() } }, CredentialSection::usedByAgents, CredentialStatus::savingToVault,
            u"Vault"_s, std::nullopt },
        { "failed copy", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), true, {}, true,
            { { u"c"_s, VaultCopy::failed(u"The vault is full."_s) } }, CredentialSection::onlyOnThisMac,
            CredentialStatus::vaultFailed, u"Keyring"_s, u"The vault is full."_s },
        { "unused even when expired and its copy failed", listedCredential(u"c"_s, u"K"_s, std::nullopt, -1), false, {},
            false, { { u"c"_s, VaultCopy::failed(u"no"_s) } }, CredentialSection::nothingUses,
            CredentialStatus::delete_, u"Vault"_s, std::nullopt },
        { "vault value missing beats expired", listedCredential(u"c"_s, u"GONE"_s, std::nullopt, -1), true, {}, false,
            {}, CredentialSection::usedByAgents, CredentialStatus::noValue, u"Vault"_s, std::nullopt },
        { "keyring only, found, export offered", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), true,
            QList<AgentdCredentialItem> { keyringItem(u"kc-1"_s, true) }, true, {}, CredentialSection::onlyOnThisMac,
            CredentialStatus::alsoSaveToVault, u"Keyring"_s, std::nullopt },
        { "keyring only, export not offered", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), true,
            QList<AgentdCredentialItem> { keyringItem(u"kc-1"_s, true) }, false, {}, CredentialSection::onlyOnThisMac,
            CredentialStatus::ok, u"Keyring"_s, std::nullopt },
        { "keyring only, items unknown", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), true, std::nullopt, true,
            {}, CredentialSection::onlyOnThisMac, CredentialStatus::ok, u"Keyring"_s, std::nullopt },
        { "keyring only, unreadable", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), true,
            QList<AgentdCredentialItem> { keyringItem(u"kc-1"_s, false) }, true, {}, CredentialSection::onlyOnThisMac,
            CredentialStatus::saveAgain, u"Keyring"_s, std::nullopt },
        { "both places, unreadable here", listedCredential(u"c"_s, u"K"_s, u"kc-1"_s), true,
            QList<AgentdCredentialItem> { keyringItem(u"kc-1"_s, false) }, true, {}, CredentialSection::usedByAgents,
            CredentialStatus::saveAgain, u"Vault + this computer"_s, std::nullopt },
        { "both places, items unknown", listedCredential(u"c"_s, u"K"_s, u"kc-1"_s), true, std::nullopt, true, {},
            CredentialSection::usedByAgents, CredentialStatus::ok, u"Vault + keyring"_s, std::nullopt },
        { "both places, item elsewhere", listedCredential(u"c"_s, u"K"_s, u"kc-1"_s), true,
            QList<AgentdCredentialItem> { keyringItem(u"kc-9"_s, false) }, true, {}, CredentialSection::usedByAgents,
            CredentialStatus::ok, u"Vault + another computer"_s, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The vault holds just "K", so the credential naming "GONE" has no value there. Agent uses
        // are passed as known and the credentials have none, so a case without the profile is
        // truly unused.
        const CredentialLine line = onlyLine(
            CredentialListing::groups({ c.credential }, c.namedByProfile ? kUsingProfile : QList<PlatformDocument> {},
                {}, { vaultKey(u"K"_s) }, {}, c.mac, c.exports, c.copies, kListingNow, {}, AgentUses::known));
        EXPECT_EQ(line.section, c.section);
        EXPECT_EQ(line.status, c.status);
        EXPECT_EQ(line.kept, c.kept);
        EXPECT_EQ(line.copyFailure, c.copyFailure);
    }
}

// No profile is passed, so the uses alone must place the credential in the used section.
TEST(CredentialListingTest, AgentUsesNameTheAgentsAndTheLatestUse)
{
    PlatformCredential credential = listedCredential(u"c"_s, u"K"_s, std::nullopt);
    credential.name = u"OpenAI key"_s;
    // Three uses count as "3 agents" although two belong to the same agent, and that agent's name
    // is listed twice. The latest time wins, 60 seconds ago over 7200, and the use without a time
    // is ignored.
    credential.usedBy = QList<PlatformCredentialUse> {
        { u"a"_s, kListingNow.addSecs(-7200) },
        { u"b"_s, kListingNow.addSecs(-60) },
        { u"b"_s, std::nullopt },
    };
    const QList<PlatformAgent> agents { listedAgent(u"a"_s, u"Alpha"_s, true), listedAgent(u"b"_s, u"Beta"_s, false) };

    const CredentialLine line = onlyLine(CredentialListing::groups({ credential }, {}, agents, { vaultKey(u"K"_s) }, {},
        std::nullopt, false, {}, kListingNow, {}, AgentUses::known));

    // The prefix tells credentials from vault values, whose ids begin with "value:", so equal
    // names cannot collide.
    EXPECT_EQ(line.id(), u"entry:c"_s);
    EXPECT_EQ(line.name, u"OpenAI key"_s);
    EXPECT_EQ(line.kind, u"API key"_s);
    EXPECT_EQ(line.section, CredentialSection::usedByAgents);
    EXPECT_EQ(line.usedBy, u"3 agents"_s);
    EXPECT_EQ(line.users, (QStringList { u"Alpha"_s, u"Beta"_s, u"Beta"_s }));
    EXPECT_EQ(line.lastUsed, kListingNow.addSecs(-60));
    // Must be fatal, since the next line dereferences the pointer.
    ASSERT_NE(line.credential(), nullptr);
    EXPECT_EQ(*line.credential(), credential);
}

TEST(CredentialListingTest, WhoUsesItInWords)
{
    const QList<PlatformAgent> agents { listedAgent(u"a"_s, u"Alpha"_s, true), listedAgent(u"b"_s, u"Beta"_s, false) };
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"p","name":"Writer","access":{"credentials":["c"]}})"),
        platformDocument(R"({"id":"q","access":{"credentials":["c"]}})"),
    };
    const struct
    {
        const char *name;
        // Absent and empty uses both fall back to the profiles that name the credential. One
        // recorded use is enough to replace them, as the first case shows by passing the profiles
        // too.
        std::optional<QList<PlatformCredentialUse>> uses;
        QList<PlatformDocument> profiles;
        // The display text marks local agents, gives an unlisted agent by its id, a nameless
        // profile by its id, and shows a dash for nobody. The list of users below holds the bare
        // names and is empty instead of a dash.
        QString usedBy;
        QStringList users;
    } cases[] = {
        { "local and cloud agents", QList<PlatformCredentialUse> { { u"a"_s, {} }, { u"b"_s, {} } }, profiles,
            u"Alpha (local), Beta"_s, { u"Alpha"_s, u"Beta"_s } },
        { "an agent nobody lists", QList<PlatformCredentialUse> { { u"ghost-7"_s, {} } }, {}, u"ghost-7"_s,
            { u"ghost-7"_s } },
        { "no uses: the profiles", std::nullopt, profiles, u"Writer, q"_s, { u"Writer"_s, u"q"_s } },
        { "empty uses: the profiles", QList<PlatformCredentialUse> {}, profiles, u"Writer, q"_s,
            { u"Writer"_s, u"q"_s } },
        { "nothing", std::nullopt, {}, u"\u2014"_s, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformCredential credential = listedCredential(u"c"_s, u"K"_s, std::nullopt);
        credential.usedBy = c.uses;
        // Rows are built directly here, without grouping or status, because just the wording of
        // the users is under test. One credential goes in, so the row at index 0 is the one to
        // read.
        const QList<CredentialRow> rows = CredentialRow::rows({ credential }, c.profiles, { u"K"_s }, {});
        EXPECT_EQ(CredentialListing::usedBy(rows[0], agents), c.usedBy);
        EXPECT_EQ(CredentialListing::users(rows[0], agents), c.users);
    }
}

TEST(CredentialListingTest, SectionsInPageOrderWithUnnamedVaultValuesLast)
{
    // The unused credential is given first and must come out after the used ones, so the order of
    // the sections cannot simply follow the input.
    const QList<PlatformCredential> credentials {
        listedCredential(u"old"_s, u"OLD"_s, std::nullopt),
        listedCredential(u"c"_s, u"K"_s, std::nullopt),
        listedCredential(u"here"_s, std::nullopt, u"kc-1"_s),
    };
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"p","access":{"credentials":["here","c"]}})"),
    };
    // The third key has a kind, which the unnamed value LOGIN must carry through to its label.
    // STRAY is deliberately not in this list.
    const QList<CloudKey> keys { vaultKey(u"K"_s), vaultKey(u"OLD"_s), vaultKey(u"LOGIN"_s, u"file"_s) };

    const QList<CredentialGroup> groups = CredentialListing::groups(credentials, profiles, {}, keys,
        { u"LOGIN"_s, u"STRAY"_s }, std::nullopt, false, {}, kListingNow, {}, AgentUses::known);

    // Fatal, because the groups are indexed right after it.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id(), u"usedByAgents"_s);
    EXPECT_EQ(groups[1].id(), u"onlyOnThisMac"_s);
    EXPECT_EQ(groups[2].id(), u"nothingUses"_s);
    QStringList ids;
    for (const CredentialGroup &group : groups) {
        for (const CredentialLine &line : group.rows)
            ids.append(line.id());
    }
    // Flattening the groups checks the order of sections and of lines within them in one
    // comparison: in the last section the unused credential comes before the vault values.
    EXPECT_EQ(ids, (QStringList { u"entry:c"_s, u"entry:here"_s, u"entry:old"_s, u"value:LOGIN"_s, u"value:STRAY"_s }));

    // Index 1, since the unused credential "old" holds index 0 of this section.
    const CredentialLine &login = groups[2].rows[1];
    EXPECT_EQ(login.name, u"LOGIN"_s);
    EXPECT_EQ(login.kind, u"Sign-in file"_s);
    EXPECT_EQ(login.kept, u"Vault"_s);
    EXPECT_EQ(login.usedBy, u"\u2014"_s);
    EXPECT_EQ(login.status, CredentialStatus::delete_);
    // A vault value has no keyring item, so the question of this computer does not arise and the
    // field stays unset, while readable remains true.
    EXPECT_EQ(login.onThisMac, std::nullopt);
    EXPECT_TRUE(login.readable);
    ASSERT_NE(login.value(), nullptr);
    // Comparing the whole key shows that the listed one is used as it is, with its kind and
    // revision 3.
    EXPECT_EQ(*login.value(), keys[2]);

    // A name the vault list no longer has still gets a line, as a first revision.
    const CredentialLine &stray = groups[2].rows[2];
    EXPECT_EQ(stray.kind, u"Value"_s);
    ASSERT_NE(stray.value(), nullptr);
    EXPECT_EQ(stray.value()->name, u"STRAY"_s);
    EXPECT_EQ(stray.value()->revision, 1);
    EXPECT_EQ(stray.value()->kind, std::nullopt);

    // Empty input gives no groups, not three empty sections.
    EXPECT_TRUE(
        CredentialListing::groups({}, {}, {}, {}, {}, std::nullopt, false, {}, kListingNow, {}, AgentUses::known)
            .isEmpty());
}

// Before the agents' uses are read, "no profile names it" says nothing about the agents: the
// credential must not be offered for deletion under "Safe to delete".
TEST(CredentialListingTest, WithoutTheAgentsUsesNoCredentialIsCalledUnused)
{
    // Each credential is listed twice with the same inputs, apart from whether the agents' uses
    // are known. No profile or agent is passed either time.
    const struct
    {
        const char *name;
        PlatformCredential credential;
        CredentialSection section;
        CredentialStatus status;
    } cases[] = {
        { "in the vault", listedCredential(u"c"_s, u"K"_s, std::nullopt, -1), CredentialSection::usedByAgents,
            CredentialStatus::expired },
        { "in the keyring", listedCredential(u"c"_s, std::nullopt, u"kc-1"_s), CredentialSection::onlyOnThisMac,
            CredentialStatus::ok },
        { "without a value", listedCredential(u"c"_s, u"GONE"_s, std::nullopt), CredentialSection::usedByAgents,
            CredentialStatus::noValue },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With unknown uses the section follows where the credential is kept, and the status comes
        // from the remaining rules, so the expired case reads as expired.
        const CredentialLine unknown = onlyLine(CredentialListing::groups({ c.credential }, {}, {},
            { vaultKey(u"K"_s) }, {}, std::nullopt, false, {}, kListingNow, {}, AgentUses::unknown));
        EXPECT_EQ(unknown.section, c.section);
        EXPECT_EQ(unknown.status, c.status);
        // These two checks state the rule itself, apart from the table, so editing an expected
        // value there cannot quietly allow the unused result.
        EXPECT_NE(unknown.section, CredentialSection::nothingUses);
        EXPECT_NE(unknown.status, CredentialStatus::delete_);
        // The dash shows that no user is known, even though the credential stands in the used
        // section.
        EXPECT_EQ(unknown.usedBy, u"\u2014"_s);

        // Once they are known to be none, the same credential is unused.
        const CredentialLine known = onlyLine(CredentialListing::groups({ c.credential }, {}, {}, { vaultKey(u"K"_s) },
            {}, std::nullopt, false, {}, kListingNow, {}, AgentUses::known));
        EXPECT_EQ(known.section, CredentialSection::nothingUses);
        EXPECT_EQ(known.status, CredentialStatus::delete_);
    }

    // Vault values that no credential names do not depend on the agents' uses.
    const QList<CredentialGroup> values = CredentialListing::groups(
        {}, {}, {}, { vaultKey(u"X"_s) }, { u"X"_s }, std::nullopt, false, {}, kListingNow, {}, AgentUses::unknown);
    // Unknown uses hold back the deletion status for credentials alone; a vault value that no
    // credential names gets it at once.
    EXPECT_EQ(onlyLine(values).status, CredentialStatus::delete_);
}

// A key saved while connecting a runtime is its default: agents use it whenever their profile
// names no other, so it is never offered as unused, though no profile or agent names it yet.
TEST(CredentialListingTest, TheDefaultCredentialIsInUseThoughNothingNamesIt)
{
    // The second pass is the control: with everything else equal, clearing the flag must bring
    // back the unused result, which shows that the flag alone keeps the credential in use.
    for (const bool isDefault : { true, false }) {
        SCOPED_TRACE(isDefault ? "default" : "not default");
        PlatformCredential credential = listedCredential(u"c"_s, u"K"_s, std::nullopt);
        credential.isDefault = isDefault;
        // Uses are passed as known here. With unknown uses the credential would not be called
        // unused in either pass, and the flag would make no visible difference.
        const CredentialLine line = onlyLine(CredentialListing::groups({ credential }, {}, {}, { vaultKey(u"K"_s) },
            {}, std::nullopt, false, {}, kListingNow, {}, AgentUses::known));
        EXPECT_EQ(line.section, isDefault ? CredentialSection::usedByAgents : CredentialSection::nothingUses);
        EXPECT_EQ(line.status, isDefault ? CredentialStatus::ok : CredentialStatus::delete_);
    }
}

} // namespace
