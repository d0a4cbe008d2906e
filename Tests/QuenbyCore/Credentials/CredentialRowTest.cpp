/*
 * Builds small credential, connection and profile lists in memory and checks what the table rows
 * say about them. CredentialUsage first resolves what each profile names, through its parents, its
 * own list and its connections. CredentialRow then joins that answer with the names the vault
 * holds to give users, status and leftovers. The tests share no state, and expected lists are
 * compared in order, so a change of ordering fails them as surely as a missing entry.
 */
#include "Credentials/CredentialRow.h"
#include "Credentials/CredentialUsage.h"

#include "Library/PlatformMcp.h"
#include "Platform/PlatformDocument.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The key names a vault value and the item names a keyring entry. Either, both or neither may be
// set, and the tests below rely on all four combinations.
PlatformCredential rowCredential(const QString &id, std::optional<QString> key, std::optional<QString> item)
{
    return PlatformCredential(
        id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"openai"_s, std::move(key), std::move(item));
}

PlatformMcp rowConnection(
    const QString &id, QMap<QString, PlatformMcp::Input> headers, std::optional<QString> signIn = std::nullopt)
{
    PlatformMcp mcp(id, id, PlatformMcp::Run::remote(u"https://mcp.example"_s, u"http"_s), {}, std::move(headers), {},
        std::nullopt, std::nullopt);
    // The sign-in is not a constructor argument, so it is set on the finished object; it is a
    // second way, besides headers, for a connection to name a credential.
    mcp.signIn = std::move(signIn);
    return mcp;
}

QStringList idsOfProfiles(const QList<PlatformDocument> &profiles)
{
    QStringList ids;
    for (const PlatformDocument &profile : profiles)
        ids.append(profile.id());
    return ids;
}

TEST(CredentialRowTest, MergeRemovesEveryCopyAndAppendsNewNamesOnce)
{
    // Own entries are applied from left to right onto the inherited list. In the first case "a" is
    // appended, the second "a" is already there and adds nothing, and "-b" takes out "b", which
    // leaves c, a. A withdrawal removes every copy, as with the two x in the second case.
    // Withdrawing an absent name, or a bare "-", changes nothing. In the last case x is added,
    // withdrawn and added again, so the order of entries matters.
    const struct
    {
        QStringList inherited;
        QStringList own;
        QStringList merged;
    } cases[] = {
        { { u"b"_s, u"c"_s }, { u"a"_s, u"a"_s, u"-b"_s }, { u"c"_s, u"a"_s } },
        { { u"x"_s, u"y"_s, u"x"_s }, { u"-x"_s }, { u"y"_s } },
        { { u"x"_s }, { u"-z"_s, u"-"_s }, { u"x"_s } },
        { {}, { u"x"_s, u"-x"_s, u"x"_s }, { u"x"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.own.join(u',').toStdString());
        EXPECT_EQ(CredentialUsage::merge(c.inherited, c.own), c.merged);
    }
}

TEST(CredentialRowTest, ProfilesInheritWithdrawAndTakeBackCredentials)
{
    // The first three profiles form a chain: mid withdraws the x it gets from base, and leaf names
    // it again. The last two extend each other, so resolving parents must stop at a profile
    // already visited or it would never end.
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"base","access":{"credentials":["x","w"]}})"),
        platformDocument(R"({"id":"mid","extends":"base","access":{"credentials":["-x"]}})"),
        platformDocument(R"({"id":"leaf","extends":"mid","access":{"credentials":["x"]}})"),
        platformDocument(R"({"id":"loop-a","extends":"loop-b","access":{"credentials":["x"]}})"),
        platformDocument(R"({"id":"loop-b","extends":"loop-a"})"),
    };
    const CredentialUsage usage(profiles, {});
    // Users come back in the order of the profile list. loop-b names nothing itself and counts
    // only through loop-a, while mid is absent because of its withdrawal.
    EXPECT_EQ(idsOfProfiles(usage.profiles(u"x"_s)), (QStringList { u"base"_s, u"leaf"_s, u"loop-a"_s, u"loop-b"_s }));
    EXPECT_EQ(idsOfProfiles(usage.profiles(u"w"_s)), (QStringList { u"base"_s, u"mid"_s, u"leaf"_s }));
    EXPECT_TRUE(usage.profiles(u"nobody"_s).isEmpty());
}

TEST(CredentialRowTest, ConnectionsOfAProfileBringTheirCredentials)
{
    // Two connections share the id "tracker", and the first one counts: k and s gain users,
    // "second" gains none. The header of "plain" holds a literal, so its text k2 is not a
    // reference to a credential.
    const QList<PlatformMcp> mcps {
        rowConnection(u"tracker"_s, { { u"Authorization"_s, PlatformMcp::Input::credential(u"k"_s) } }, u"s"_s),
        rowConnection(u"tracker"_s, { { u"Authorization"_s, PlatformMcp::Input::credential(u"second"_s) } }),
        rowConnection(u"plain"_s, { { u"X-Token"_s, PlatformMcp::Input::literal(u"k2"_s) } }),
    };
    // The child inherits tracker although its own list does not repeat it, and "ghost", which
    // matches no connection, is passed over.
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"parent","capabilities":{"mcps":["tracker"]}})"),
        platformDocument(R"({"id":"child","extends":"parent","capabilities":{"mcps":["plain","ghost"]}})"),
        platformDocument(R"({"id":"dropped","extends":"parent","capabilities":{"mcps":["-tracker"]}})"),
    };
    const CredentialUsage usage(profiles, mcps);
    EXPECT_EQ(idsOfProfiles(usage.profiles(u"k"_s)), (QStringList { u"parent"_s, u"child"_s }));
    EXPECT_EQ(idsOfProfiles(usage.profiles(u"s"_s)), (QStringList { u"parent"_s, u"child"_s }));
    EXPECT_TRUE(usage.profiles(u"second"_s).isEmpty());
    EXPECT_TRUE(usage.profiles(u"k2"_s).isEmpty());
}

TEST(CredentialRowTest, RowsNameTheProfilesAndWhetherAValueExists)
{
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"p1","name":"Writer","access":{"credentials":["a","b"]}})"),
        platformDocument(R"({"id":"p2","access":{"credentials":["a"]}})"),
    };
    // When a key is set it decides the status: b stays without a value because MISSING is not
    // among the held names, even though it also has a keyring item. With no key, an item alone is
    // enough, as for c.
    const QList<PlatformCredential> credentials {
        rowCredential(u"a"_s, u"A_KEY"_s, std::nullopt),
        rowCredential(u"b"_s, u"MISSING"_s, u"kc-1"_s),
        rowCredential(u"c"_s, std::nullopt, u"kc-2"_s),
        rowCredential(u"d"_s, std::nullopt, std::nullopt),
    };
    const QList<CredentialRow> rows = CredentialRow::rows(credentials, profiles, { u"A_KEY"_s }, {});
    using Status = CredentialRow::Status;
    // Rows keep the order of the credentials. A profile is shown by its name, or by its id when it
    // has none, hence "Writer" beside "p2".
    const QList<CredentialRow> expected {
        { credentials[0], { u"Writer"_s, u"p2"_s }, Status::ready },
        { credentials[1], { u"Writer"_s }, Status::noValue },
        { credentials[2], {}, Status::ready },
        { credentials[3], {}, Status::noValue },
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows[2].id(), u"c"_s);
    EXPECT_EQ(CredentialRow::words(Status::ready), u"OK"_s);
    EXPECT_EQ(CredentialRow::words(Status::noValue), u"No value yet"_s);
}

TEST(CredentialRowTest, UnusedValuesAreTheUnnamedVaultNamesUnlessARecordDidNotRead)
{
    const QList<PlatformCredential> credentials { rowCredential(u"x"_s, u"c"_s, std::nullopt),
        rowCredential(u"y"_s, std::nullopt, u"kc"_s) };
    // The name c is taken by credential x and drops out, and the repeated "a" is listed once. The
    // result is sorted with capitals first, so B comes before a and b.
    const QStringList keys { u"b"_s, u"a"_s, u"c"_s, u"B"_s, u"a"_s };
    EXPECT_EQ(CredentialRow::unusedValues(keys, credentials, 0), (QStringList { u"B"_s, u"a"_s, u"b"_s }));
    // One unread record empties the list, since that record might name any of these values and
    // they could be offered as unused by mistake.
    EXPECT_TRUE(CredentialRow::unusedValues(keys, credentials, 1).isEmpty());
}

TEST(CredentialRowTest, KeptWordsFollowBothPlacesAndThisComputer)
{
    // kept() depends on whether the item was found here, with nullopt for not known, while
    // keptIn() depends only on key and item. So "keyring elsewhere" gives two different answers,
    // and an unknown place falls back to the plain keyring words. The flag has no effect without
    // an item: "neither" passes false and still reads Vault.
    const struct
    {
        const char *name;
        std::optional<QString> key;
        std::optional<QString> item;
        std::optional<bool> onThisMac;
        QString kept;
        QString keptIn;
    } cases[] = {
        { "vault only", u"K"_s, std::nullopt, true, u"Vault"_s, u"Vault"_s },
        { "neither", std::nullopt, std::nullopt, false, u"Vault"_s, u"Vault"_s },
        { "keyring found", std::nullopt, u"kc"_s, true, u"Keyring"_s, u"Keyring"_s },
        { "keyring unknown", std::nullopt, u"kc"_s, std::nullopt, u"Keyring"_s, u"Keyring"_s },
        { "keyring elsewhere", std::nullopt, u"kc"_s, false, u"Another computer"_s, u"Keyring"_s },
        { "both, here", u"K"_s, u"kc"_s, true, u"Vault + this computer"_s, u"Vault + keyring"_s },
        { "both, elsewhere", u"K"_s, u"kc"_s, false, u"Vault + another computer"_s, u"Vault + keyring"_s },
        { "both, unknown", u"K"_s, u"kc"_s, std::nullopt, u"Vault + keyring"_s, u"Vault + keyring"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CredentialRow row { rowCredential(u"x"_s, c.key, c.item), {}, CredentialRow::Status::ready };
        EXPECT_EQ(row.kept(c.onThisMac), c.kept);
        EXPECT_EQ(row.keptIn(), c.keptIn);
    }
}

} // namespace
