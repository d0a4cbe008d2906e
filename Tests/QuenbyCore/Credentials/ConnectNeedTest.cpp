#include "Credentials/ConnectNeed.h"

#include "Credentials/ConnectRuntime.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::test::platformDocument;

namespace {

using Kind = PlatformCredentialKind;

struct NeedCredential
{
    QString id;
    QString provider;
    Kind kind = Kind::apiKey;
    bool isDefault = false;
    std::optional<QString> key = u"VAULT_KEY"_s;
    std::optional<QString> item;
};

PlatformCredential needCredential(const NeedCredential &c)
{
    return PlatformCredential(c.id, std::nullopt, std::nullopt, c.kind, c.provider, c.key, c.item, std::nullopt,
        std::nullopt, c.isDefault ? std::optional<bool>(true) : std::nullopt);
}

std::optional<ConnectRuntime> needMissing(const QByteArray &profile, const QList<PlatformDocument> &profiles,
    const QList<NeedCredential> &credentials, bool inCloud = false, int unreadable = 0)
{
    QList<PlatformCredential> records;
    for (const NeedCredential &c : credentials)
        records.append(needCredential(c));
    return ConnectNeed::missing(platformDocument(profile), profiles, records, inCloud, unreadable);
}

const std::optional<ConnectRuntime> kNoNeed;

TEST(ConnectNeedTest, RankedKindsOfEachRuntime)
{
    EXPECT_EQ(ConnectNeed::rankedKinds(ConnectRuntime::claude),
        (QList<Kind> { Kind::subscriptionToken, Kind::loginFile, Kind::apiKey }));
    EXPECT_EQ(ConnectNeed::rankedKinds(ConnectRuntime::codex), (QList<Kind> { Kind::loginFile, Kind::apiKey }));
    EXPECT_EQ(ConnectNeed::rankedKinds(ConnectRuntime::opencode), QList<Kind> { Kind::apiKey });
}

TEST(ConnectNeedTest, ConnectedNeedsADefaultOfTheProviderAndAUsableKind)
{
    const auto connected = [](ConnectRuntime runtime, const NeedCredential &c) {
        return ConnectNeed::connected(runtime, { needCredential(c) });
    };
    EXPECT_TRUE(connected(ConnectRuntime::claude, { u"a"_s, u"anthropic"_s, Kind::loginFile, true }));
    EXPECT_FALSE(connected(ConnectRuntime::claude, { u"a"_s, u"anthropic"_s, Kind::loginFile, false }));
    EXPECT_FALSE(connected(ConnectRuntime::claude, { u"a"_s, u"anthropic"_s, Kind::token, true }));
    EXPECT_FALSE(connected(ConnectRuntime::claude, { u"a"_s, u"openai"_s, Kind::apiKey, true }));
    EXPECT_FALSE(connected(ConnectRuntime::codex, { u"a"_s, u"openai"_s, Kind::subscriptionToken, true }));
    EXPECT_TRUE(connected(ConnectRuntime::opencode, { u"a"_s, u"groq"_s, Kind::apiKey, true }));
    EXPECT_TRUE(connected(ConnectRuntime::opencode, { u"a"_s, u"opencode-go"_s, Kind::apiKey, true }));
    EXPECT_TRUE(connected(ConnectRuntime::opencode, { u"a"_s, u"anthropic"_s, Kind::apiKey, true }));
    EXPECT_FALSE(connected(ConnectRuntime::opencode, { u"a"_s, u"acme"_s, Kind::apiKey, true }));
    // The value is not looked at.
    EXPECT_TRUE(connected(ConnectRuntime::codex, { u"a"_s, u"openai"_s, Kind::loginFile, true, std::nullopt }));
    EXPECT_FALSE(ConnectNeed::connected(ConnectRuntime::codex, {}));
}

TEST(ConnectNeedTest, ProviderARuntimeNeeds)
{
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::claude, std::nullopt), u"anthropic"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::claude, u"anthropic"_s), u"anthropic"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::claude, u"Anthropic"_s), std::nullopt);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::claude, u"openai"_s), std::nullopt);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::codex, u"anything"_s), u"openai"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::codex, std::nullopt), u"openai"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::opencode, std::nullopt), std::nullopt);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::opencode, u"google"_s), u"google"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::opencode, u"opencode-go"_s), u"opencode-go"_s);
    EXPECT_EQ(ConnectNeed::provider(ConnectRuntime::opencode, u"acme"_s), std::nullopt);
}

TEST(ConnectNeedTest, GrantsAddUpFromTheFarthestAncestorAndTakeBack)
{
    const QList<PlatformDocument> chain {
        platformDocument(R"({"id":"child","access":{"credentials":["-a","d","b"]}})"),
        platformDocument(R"({"id":"parent","access":{"credentials":["b","c","a"]}})"),
        platformDocument(R"({"id":"root","access":{"credentials":["a","a","b"]}})"),
    };
    EXPECT_EQ(ConnectNeed::grants(chain), (QStringList { u"b"_s, u"c"_s, u"d"_s }));
    EXPECT_TRUE(ConnectNeed::grants({}).isEmpty());
}

TEST(ConnectNeedTest, NothingIsAskedWhileCredentialsAreUnreadableOrWithoutAKnownRuntime)
{
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"codex"}})", {}, {}, false, 1), kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"codex"}})", {}, {}), ConnectRuntime::codex);
    EXPECT_EQ(needMissing(R"({"id":"p"})", {}, {}), kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"gemini"}})", {}, {}), kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":7}})", {}, {}), kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":"codex"})", {}, {}), kNoNeed);
}

TEST(ConnectNeedTest, TheRuntimeIsInheritedAndAKeyringItemCountsOnlyOnThisComputer)
{
    const QList<PlatformDocument> profiles { platformDocument(R"({"id":"base","runtime":{"type":"codex"}})") };
    const QByteArray child = R"({"id":"child","extends":"base","runtime":{"version":"1"}})";
    EXPECT_EQ(needMissing(child, profiles, {}), ConnectRuntime::codex);

    const NeedCredential inVault { u"codex-connect"_s, u"openai"_s, Kind::loginFile, true };
    EXPECT_EQ(needMissing(child, profiles, { inVault }), kNoNeed);
    EXPECT_EQ(needMissing(child, profiles, { inVault }, true), kNoNeed);

    const NeedCredential onComputer { u"codex-connect"_s, u"openai"_s, Kind::loginFile, true, std::nullopt,
        u"item-1"_s };
    EXPECT_EQ(needMissing(child, profiles, { onComputer }, false), kNoNeed);
    EXPECT_EQ(needMissing(child, profiles, { onComputer }, true), ConnectRuntime::codex);

    // A default of a kind the runtime cannot use does not help.
    const NeedCredential wrongKind { u"t"_s, u"openai"_s, Kind::token, true };
    EXPECT_EQ(needMissing(child, profiles, { wrongKind }), ConnectRuntime::codex);
}

TEST(ConnectNeedTest, TheModelsProviderDecidesWhatIsNeeded)
{
    EXPECT_EQ(
        needMissing(R"({"id":"p","runtime":{"type":"claude-code"},"model":{"provider":"openai","model":"x"}})", {}, {}),
        kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"claude"}})", {}, {}), ConnectRuntime::claude);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"claude-code"}})", {},
                  { { u"c"_s, u"anthropic"_s, Kind::subscriptionToken, true } }),
        kNoNeed);

    // A "model" without a text provider passes on to the parent's.
    const QList<PlatformDocument> profiles { platformDocument(
        R"({"id":"base","runtime":{"type":"opencode"},"model":{"provider":"google","model":"g"}})") };
    const QByteArray child = R"({"id":"child","extends":"base","model":{"model":"gemini","provider":3},
        "access":{"credentials":["google-key"]}})";
    EXPECT_EQ(needMissing(child, profiles, { { u"google-key"_s, u"google"_s, Kind::apiKey } }), kNoNeed);
    EXPECT_EQ(
        needMissing(child, profiles, { { u"google-key"_s, u"google"_s, Kind::token } }), ConnectRuntime::opencode);
    EXPECT_EQ(needMissing(child, profiles, { { u"google-key"_s, u"google"_s, Kind::apiKey, false, std::nullopt } }),
        ConnectRuntime::opencode);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"opencode"},"model":{"provider":"acme"}})", {}, {}), kNoNeed);
    EXPECT_EQ(needMissing(R"({"id":"p","runtime":{"type":"opencode"}})", {}, {}), kNoNeed);
}

TEST(ConnectNeedTest, GrantsOfTheRepositoryConnectionAreNoCredentialGrants)
{
    const QByteArray profile
        = R"({"id":"p","runtime":{"type":"codex"},"access":{"credentials":["github.connection","github.off"]}})";
    // Were they grants, the first would point at a credential that is gone.
    EXPECT_EQ(needMissing(profile, {}, { { u"d"_s, u"openai"_s, Kind::apiKey, true } }), kNoNeed);
    EXPECT_EQ(needMissing(profile, {}, {}), ConnectRuntime::codex);
}

TEST(ConnectNeedTest, AGrantOfACredentialThatIsGoneNeedsConnecting)
{
    const QByteArray profile = R"({"id":"p","runtime":{"type":"codex"},"access":{"credentials":["gone"]}})";
    EXPECT_EQ(needMissing(profile, {}, { { u"d"_s, u"openai"_s, Kind::loginFile, true } }), ConnectRuntime::codex);

    // A grant of another provider's credential that exists is no broken grant.
    const QByteArray other = R"({"id":"p","runtime":{"type":"codex"},"access":{"credentials":["gh"]}})";
    EXPECT_EQ(needMissing(
                  other, {}, { { u"gh"_s, u"github"_s, Kind::token }, { u"d"_s, u"openai"_s, Kind::loginFile, true } }),
        kNoNeed);

    // Granted credentials of the provider decide on their own: no fallback to a default.
    const QByteArray granted = R"({"id":"p","runtime":{"type":"codex"},"access":{"credentials":["mine"]}})";
    EXPECT_EQ(needMissing(granted, {},
                  { { u"mine"_s, u"openai"_s, Kind::token }, { u"d"_s, u"openai"_s, Kind::loginFile, true } }),
        ConnectRuntime::codex);
}

TEST(ConnectNeedTest, AGrantTakenBackLeavesTheDecisionToTheDefault)
{
    const QList<PlatformDocument> profiles { platformDocument(
        R"({"id":"base","runtime":{"type":"codex"},"access":{"credentials":["gone"]}})") };
    const QByteArray child = R"({"id":"child","extends":"base","access":{"credentials":["-gone"]}})";
    EXPECT_EQ(needMissing(child, profiles, { { u"d"_s, u"openai"_s, Kind::apiKey, true } }), kNoNeed);
    EXPECT_EQ(needMissing(child, profiles, {}), ConnectRuntime::codex);
}

} // namespace
