#include "Credentials/ConnectSave.h"

#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectRuntime.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformDocument.h"

#include "CredentialStoresFixture.h"
#include "Support/JsonText.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Kind = PlatformCredential::Kind;

const QString kConnectItemKept = u"kc-00000000000000aa"_s;
const QString kConnectItemNew = u"kc-0000000000000001"_s;

PlatformCredential connectCredential(const QString &id, std::optional<QString> name, Kind kind, const QString &provider,
    std::optional<QString> key = std::nullopt, std::optional<QString> item = std::nullopt)
{
    PlatformCredential credential(id, std::move(name), std::nullopt, kind, provider, std::move(key), std::move(item));
    // Facts read, and no agent used it.
    credential.usedBy = QList<PlatformCredentialUse> {};
    return credential;
}

TEST(ConnectSaveEntryTest, NamesAndEntriesOfSignInsAndPastedKeys)
{
    EXPECT_EQ(ConnectSave::name(ConnectRuntime::claude), u"Claude (Connect)"_s);
    EXPECT_EQ(ConnectSave::name(ConnectRuntime::codex), u"Codex (Connect)"_s);

    const PlatformCredential codex = ConnectSave::entry(ConnectRuntime::codex, false, {}, {});
    EXPECT_EQ(codex,
        PlatformCredential(u"codex-connect"_s, u"Codex (Connect)"_s, std::nullopt, Kind::loginFile, u"openai"_s,
            u"CODEX_AUTH"_s, std::nullopt, std::nullopt, std::nullopt, true));

    const QList<PlatformCredential> credentials {
        connectCredential(u"codex-connect"_s, u"Codex (Connect)"_s, Kind::loginFile, u"openai"_s, u"CODEX_AUTH"_s),
    };
    const PlatformCredential numbered
        = ConnectSave::entry(ConnectRuntime::codex, false, credentials, { u"CODEX_AUTH_2"_s });
    EXPECT_EQ(numbered.key, u"CODEX_AUTH_3"_s);
    EXPECT_EQ(numbered.id, u"codex-connect-2"_s);

    const PlatformCredential local = ConnectSave::entry(ConnectRuntime::codex, true, {}, {});
    EXPECT_EQ(local.key, std::nullopt);
    EXPECT_EQ(local.id, u"codex-connect"_s);

    const PlatformCredential claude = ConnectSave::entry(ConnectRuntime::claude, false, {}, {});
    EXPECT_EQ(claude.kind, Kind::subscriptionToken);
    EXPECT_EQ(claude.provider, u"anthropic"_s);
    EXPECT_EQ(claude.key, u"CLAUDE_CODE_OAUTH_TOKEN"_s);
    EXPECT_EQ(claude.id, u"claude-connect"_s);

    const QList<PlatformCredential> taken { connectCredential(
        u"anthropic-api-key"_s, std::nullopt, Kind::token, u"x"_s) };
    const PlatformCredential pasted = ConnectSave::entry(ConnectKeyOption::anthropic(), false, taken, {});
    EXPECT_EQ(pasted,
        PlatformCredential(u"anthropic-api-key-2"_s, u"Anthropic API key"_s, std::nullopt, Kind::apiKey, u"anthropic"_s,
            u"ANTHROPIC_API_KEY"_s, std::nullopt, std::nullopt, std::nullopt, true));
    EXPECT_EQ(ConnectSave::entry(ConnectKeyOption::anthropic(), false, {}, { u"ANTHROPIC_API_KEY"_s }).key,
        u"ANTHROPIC_API_KEY_2"_s);
}

TEST(ConnectSaveSupersededTest, KeepsOlderTwinsNothingRefersTo)
{
    const PlatformCredential made = connectCredential(u"claude-connect-3"_s, u"Claude (Connect)"_s,
        Kind::subscriptionToken, u"anthropic"_s, u"CLAUDE_CODE_OAUTH_TOKEN_3"_s);
    const auto twin = [](const QString &id) {
        return connectCredential(id, u"Claude (Connect)"_s, Kind::subscriptionToken, u"anthropic"_s);
    };
    PlatformCredential unknownFacts = twin(u"unknown-facts"_s);
    unknownFacts.usedBy = std::nullopt;
    PlatformCredential usedByAnAgent = twin(u"used-by-agent"_s);
    usedByAnAgent.usedBy = QList<PlatformCredentialUse> { { u"agt-000000000001"_s, std::nullopt } };
    PlatformCredential unnamed = twin(u"unnamed"_s);
    unnamed.name = std::nullopt;

    const QList<PlatformCredential> credentials {
        twin(u"old-a"_s),
        twin(u"withdrawn"_s),
        connectCredential(u"other-provider"_s, u"Claude (Connect)"_s, Kind::subscriptionToken, u"openai"_s),
        connectCredential(u"other-kind"_s, u"Claude (Connect)"_s, Kind::apiKey, u"anthropic"_s),
        made,
        twin(u"profile-named"_s),
        twin(u"connection-input"_s),
        twin(u"connection-sign-in"_s),
        unknownFacts,
        usedByAnAgent,
        unnamed,
        twin(u"old-b"_s),
    };
    const QList<PlatformDocument> profiles {
        platformDocument(R"({"id":"work","access":{"credentials":["-withdrawn","profile-named"]}})"),
        platformDocument(R"({"id":"empty"})"),
    };
    PlatformMcp withInput(u"docs"_s, u"Docs"_s, PlatformMcp::Run::remote(u"https://docs.example/mcp"_s, u"http"_s), {},
        { { u"Authorization"_s, PlatformMcp::Input::credential(u"connection-input"_s) } }, {}, std::nullopt,
        std::nullopt);
    PlatformMcp withSignIn(u"mail"_s, u"Mail"_s, PlatformMcp::Run::remote(u"https://mail.example/mcp"_s, u"http"_s), {},
        {}, {}, std::nullopt, std::nullopt);
    withSignIn.signIn = u"connection-sign-in"_s;

    QStringList ids;
    for (const PlatformCredential &credential :
        ConnectSave::superseded(made, credentials, profiles, { withInput, withSignIn }))
        ids.append(credential.id);
    EXPECT_EQ(ids, (QStringList { u"old-a"_s, u"old-b"_s }));

    // Two absent names are equal.
    PlatformCredential unnamedMade = made;
    unnamedMade.name = std::nullopt;
    ids.clear();
    for (const PlatformCredential &credential : ConnectSave::superseded(unnamedMade, credentials, {}, {}))
        ids.append(credential.id);
    EXPECT_EQ(ids, QStringList { u"unnamed"_s });
}

class ConnectSaveTest : public CredentialStoresFixture
{
protected:
    // Runs a task and gives "ok" or the failure's code.
    template<typename T> QString outcomeOf(QCoro::Task<T> task, std::optional<T> *result = nullptr)
    {
        try {
            T value = runTask(std::move(task));
            if (result)
                *result = std::move(value);
            return u"ok"_s;
        } catch (const Failure &failure) {
            return failure.code();
        }
    }
};

// One way a connect save can go.
struct ConnectCase
{
    std::string name;
    // The entry names a vault key, else it is kept on this computer.
    bool vaultEntry = true;
    bool isFile = true;
    QByteArray value = "{\"OPENAI_API_KEY\":\"sk-planted\"}";
    bool withKeyring = true;
    std::optional<QString> entryItem;
    QList<CredentialStoresFixture::KeptItem> items;
    QStringList vaultBefore;
    QMap<QString, QString> daemonRefuses;
    std::function<void(FakeLibraryArea &, FakeKeysArea &)> faults;

    QString outcome = u"ok"_s;
    // What stands afterwards: the document's key or item, the vault's keys, the keyring.
    std::optional<QString> keyAfter;
    std::optional<QString> itemAfter;
    bool documentAfter = false;
    QStringList vaultAfter;
    QMap<QString, QByteArray> keyringAfter;
    qsizetype creations = 0;
    bool sendsNothing = false;
};

void PrintTo(const ConnectCase &c, std::ostream *out)
{
    *out << c.name;
}

QList<ConnectCase> connectCases()
{
    const QByteArray secret = ConnectCase {}.value;
    const auto refuseSave = [](FakeLibraryArea &library, FakeKeysArea &) {
        library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
    };
    QList<ConnectCase> cases;
    {
        ConnectCase c { .name = "VaultKeyThenEntry" };
        c.keyAfter = u"CODEX_AUTH"_s;
        c.documentAfter = true;
        c.vaultAfter = { u"CODEX_AUTH"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "VaultNameTakenInTheListing" };
        c.vaultBefore = { u"CODEX_AUTH"_s };
        c.keyAfter = u"CODEX_AUTH_2"_s;
        c.documentAfter = true;
        c.vaultAfter = { u"CODEX_AUTH"_s, u"CODEX_AUTH_2"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "VaultNameTakenAfterTheListing" };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            vault.putKey(u"CODEX_AUTH"_s, { "another save's" });
            vault.force(FakeKeysArea::Route::list, FakeResponse::ok(R"({"keys":[]})"));
        };
        c.keyAfter = u"CODEX_AUTH_2"_s;
        c.documentAfter = true;
        c.vaultAfter = { u"CODEX_AUTH"_s, u"CODEX_AUTH_2"_s };
        c.creations = 2;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "TextThatIsNoUtf8SendsNothing", .isFile = false, .value = QByteArray("\xc3\x28") };
        c.outcome = u"invalid_request"_s;
        c.sendsNothing = true;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "ListingFailsCreatesNothing" };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            vault.force(FakeKeysArea::Route::list, FakeResponse::error(503, u"unavailable"_s));
        };
        c.outcome = u"unavailable"_s;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "EightTakenNamesEndTheSave" };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            vault.force(FakeKeysArea::Route::create, FakeResponse::error(409, u"key_exists"_s));
        };
        c.outcome = u"key_exists"_s;
        c.creations = 8;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "CreationRefusedOtherwise" };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            vault.force(FakeKeysArea::Route::create, FakeResponse::error(503, u"unavailable"_s));
        };
        c.outcome = u"unavailable"_s;
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "EntrySaveFailsDeletesTheNewKey" };
        c.faults = refuseSave;
        c.outcome = u"unavailable"_s;
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "EntrySaveConflictsDeletesTheNewKey" };
        c.faults = [](FakeLibraryArea &library, FakeKeysArea &) {
            library.putCredential(
                QJsonObject { { u"id"_s, u"codex-connect"_s }, { u"kind"_s, u"token"_s }, { u"provider"_s, u"x"_s } });
        };
        c.outcome = u"credential_conflict"_s;
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyDeletionFailsStillReportsTheSave" };
        c.faults = [](FakeLibraryArea &library, FakeKeysArea &vault) {
            library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
            vault.force(FakeKeysArea::Route::remove, FakeResponse::error(500, u"server_error"_s));
        };
        c.outcome = u"unavailable"_s;
        c.vaultAfter = { u"CODEX_AUTH"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyringItemThenEntry", .vaultEntry = false };
        c.itemAfter = kConnectItemNew;
        c.documentAfter = true;
        c.keyringAfter = { { kConnectItemNew, secret } };
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyringPutRefused", .vaultEntry = false };
        c.daemonRefuses = { { u"credentialPut"_s, u"keychain_locked"_s } };
        c.outcome = u"keychain_locked"_s;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyringEntrySaveFailsRemovesTheNewItem", .vaultEntry = false };
        c.faults = refuseSave;
        c.outcome = u"unavailable"_s;
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyringEntrySaveFailsKeepsTheNamedItem", .vaultEntry = false };
        c.entryItem = kConnectItemKept;
        c.items = { { kConnectItemKept, u"codex-connect"_s, "old" } };
        c.faults = refuseSave;
        c.outcome = u"unavailable"_s;
        c.keyringAfter = { { kConnectItemKept, secret } };
        cases.append(c);
    }
    {
        ConnectCase c { .name = "KeyringRollbackFailsStillReportsTheSave", .vaultEntry = false };
        c.faults = refuseSave;
        c.daemonRefuses = { { u"credentialDelete"_s, u"keychain_locked"_s } };
        c.outcome = u"unavailable"_s;
        c.keyringAfter = { { kConnectItemNew, secret } };
        cases.append(c);
    }
    {
        ConnectCase c { .name = "NoKeyringStoreSendsNothing", .vaultEntry = false, .withKeyring = false };
        c.outcome = u"local_value_not_sent"_s;
        c.sendsNothing = true;
        cases.append(c);
    }
    return cases;
}

class ConnectSaveRollbackTest : public ConnectSaveTest, public ::testing::WithParamInterface<ConnectCase>
{
};

TEST_P(ConnectSaveRollbackTest, LeavesEachSideAsTheCaseSays)
{
    const ConnectCase &c = GetParam();
    if (c.withKeyring) {
        QJsonObject ops;
        for (auto it = c.daemonRefuses.cbegin(); it != c.daemonRefuses.cend(); ++it)
            ops.insert(it.key(), refusal(it.value()));
        startKeyring(c.items, ops);
    }
    for (const QString &name : c.vaultBefore)
        vault.putKey(name, { "before" });
    if (c.faults)
        c.faults(library, vault);
    const auto documentBefore = library.credential(u"codex-connect"_s);

    PlatformCredential entry = ConnectSave::entry(ConnectRuntime::codex, !c.vaultEntry, {}, {});
    entry.keychainItem = c.entryItem;
    std::optional<PlatformCredential> result;
    EXPECT_EQ(outcomeOf(ConnectSave::run(client(), entry, c.value, keychain, c.isFile), &result), c.outcome);

    if (c.documentAfter) {
        PlatformCredential expected = entry;
        expected.key = c.keyAfter;
        expected.keychainItem = c.itemAfter;
        EXPECT_EQ(result, expected);
        EXPECT_EQ(document(u"codex-connect"_s), expected);
        EXPECT_EQ(documentVersion(u"codex-connect"_s), 1);
    } else {
        EXPECT_EQ(result, std::nullopt);
        const auto documentNow = library.credential(u"codex-connect"_s);
        EXPECT_EQ(documentNow.has_value(), documentBefore.has_value());
        if (documentNow && documentBefore) {
            EXPECT_EQ(documentNow->document, documentBefore->document);
        }
    }
    EXPECT_EQ(vault.names(), c.vaultAfter);
    if (c.keyAfter) {
        EXPECT_EQ(vault.key(*c.keyAfter), (FakeKeysArea::Stored { c.value, c.isFile, 1 }));
    }
    EXPECT_EQ(keyring(), c.keyringAfter);
    EXPECT_EQ(requestsTo("PUT", u"/v1/cloud/keys/"_s), c.creations);
    if (c.sendsNothing) {
        EXPECT_EQ(fake.requestCount(), 0);
        EXPECT_TRUE(!daemon || daemon->connections().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(FailurePoints, ConnectSaveRollbackTest, ::testing::ValuesIn(connectCases()),
    [](const ::testing::TestParamInfo<ConnectCase> &info) { return info.param.name; });

// ---- Retiring superseded credentials ----

TEST_F(ConnectSaveTest, RetireDeletesOnlyValuesNothingElseNames)
{
    startKeyring({ { u"kc-00000000000000a1"_s, u"old-local"_s, "a1" },
        { u"kc-00000000000000a2"_s, u"old-shared-item"_s, "a2" } });
    for (const QString &name : { u"OLD_ONLY"_s, u"SHARED_WITH_KEEPER"_s, u"SHARED_BY_TWO_OLD"_s, u"SHARED_WITH_NEW"_s })
        vault.putKey(name, { "v" });

    const PlatformCredential made = connectCredential(
        u"claude-connect-2"_s, u"Claude (Connect)"_s, Kind::subscriptionToken, u"anthropic"_s, u"SHARED_WITH_NEW"_s);
    const auto old = [](const QString &id, std::optional<QString> key, std::optional<QString> item = std::nullopt) {
        return connectCredential(
            id, u"Claude (Connect)"_s, Kind::subscriptionToken, u"anthropic"_s, std::move(key), std::move(item));
    };
    const QList<PlatformCredential> superseded {
        old(u"old-only"_s, u"OLD_ONLY"_s),
        old(u"old-keeper-twin"_s, u"SHARED_WITH_KEEPER"_s),
        old(u"old-two-a"_s, u"SHARED_BY_TWO_OLD"_s),
        old(u"old-two-b"_s, u"SHARED_BY_TWO_OLD"_s),
        old(u"old-new-twin"_s, u"SHARED_WITH_NEW"_s),
        old(u"old-local"_s, std::nullopt, u"kc-00000000000000a1"_s),
        old(u"old-shared-item"_s, std::nullopt, u"kc-00000000000000a2"_s),
    };
    // A credential that stays (another name) and shares a key and an item with old ones.
    const PlatformCredential keeper = connectCredential(
        u"keeper"_s, u"Mine"_s, Kind::apiKey, u"anthropic"_s, u"SHARED_WITH_KEEPER"_s, u"kc-00000000000000a2"_s);
    QList<PlatformCredential> credentials = superseded;
    credentials += { keeper, made };
    for (const PlatformCredential &credential : credentials)
        putDocument(credential);

    const ConnectSave::Retired retired
        = runTask(ConnectSave::retire(client(), keychain, made, superseded, credentials));

    EXPECT_EQ(retired.entries,
        (QStringList { u"old-only"_s, u"old-keeper-twin"_s, u"old-two-a"_s, u"old-two-b"_s, u"old-new-twin"_s,
            u"old-local"_s, u"old-shared-item"_s }));
    EXPECT_EQ(retired.keys, (QStringList { u"OLD_ONLY"_s, u"SHARED_BY_TWO_OLD"_s }));
    EXPECT_EQ(retired.items, QStringList { u"kc-00000000000000a1"_s });
    EXPECT_EQ(retired.failure, std::nullopt);
    EXPECT_EQ(vault.names(), (QStringList { u"SHARED_WITH_KEEPER"_s, u"SHARED_WITH_NEW"_s }));
    EXPECT_EQ(keyring(), (QMap<QString, QByteArray> { { u"kc-00000000000000a2"_s, "a2" } }));
    EXPECT_TRUE(document(u"keeper"_s).has_value());
    EXPECT_TRUE(document(u"claude-connect-2"_s).has_value());
    EXPECT_FALSE(document(u"old-only"_s).has_value());
    EXPECT_EQ(requestsTo("DELETE", u"/v1/cloud/keys/"_s), 2);
}

TEST_F(ConnectSaveTest, RetireKeepsTheValueOfAnEntryItCouldNotDelete)
{
    startKeyring({ { u"kc-00000000000000a1"_s, u"old-b"_s, "a1" } });
    vault.putKey(u"SHARED"_s, { "v" });
    vault.putKey(u"ONLY_B"_s, { "v" });
    const PlatformCredential made = connectCredential(
        u"codex-connect-2"_s, u"Codex (Connect)"_s, Kind::loginFile, u"openai"_s, u"CODEX_AUTH_2"_s);
    const auto old = [](const QString &id, std::optional<QString> key, std::optional<QString> item = std::nullopt) {
        return connectCredential(
            id, u"Codex (Connect)"_s, Kind::loginFile, u"openai"_s, std::move(key), std::move(item));
    };
    const QList<PlatformCredential> superseded { old(u"old-a"_s, u"SHARED"_s), old(u"old-b"_s, u"SHARED"_s),
        old(u"old-c"_s, u"ONLY_B"_s, u"kc-00000000000000a1"_s) };
    for (const PlatformCredential &credential : superseded)
        putDocument(credential);
    fake.on("DELETE", u"/v1/platform/credentials/old-b"_s,
        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
    fake.on("DELETE", u"/v1/platform/credentials/old-c"_s,
        [](const RecordedRequest &) { return FakeResponse::error(409, u"credential_in_use"_s); });

    const ConnectSave::Retired retired
        = runTask(ConnectSave::retire(client(), keychain, made, superseded, superseded + QList { made }));

    EXPECT_EQ(retired.entries, QStringList { u"old-a"_s });
    EXPECT_TRUE(retired.keys.isEmpty());
    EXPECT_TRUE(retired.items.isEmpty());
    EXPECT_EQ(retired.failure, CloudFailure(u"unavailable"_s, std::nullopt).userText());
    EXPECT_EQ(vault.names(), (QStringList { u"SHARED"_s, u"ONLY_B"_s }));
    EXPECT_EQ(keyring().keys(), QStringList { u"kc-00000000000000a1"_s });
}

TEST_F(ConnectSaveTest, RetireWithoutAKeyringStoreLeavesItemsAndGoesOn)
{
    vault.putKey(u"GONE"_s, { "v" });
    const PlatformCredential made = connectCredential(u"new"_s, u"N"_s, Kind::token, u"github"_s, u"NEW"_s);
    const QList<PlatformCredential> superseded { connectCredential(
        u"old"_s, u"N"_s, Kind::token, u"github"_s, u"GONE"_s, u"kc-00000000000000a1"_s) };
    putDocument(superseded.front());
    vault.force(FakeKeysArea::Route::remove, FakeResponse::error(503, u"unavailable"_s));

    const ConnectSave::Retired retired = runTask(ConnectSave::retire(client(), nullptr, made, superseded, superseded));
    EXPECT_EQ(retired.entries, QStringList { u"old"_s });
    EXPECT_TRUE(retired.keys.isEmpty());
    EXPECT_EQ(retired.failure, CloudFailure(u"unavailable"_s, std::nullopt).userText());
    EXPECT_FALSE(document(u"old"_s).has_value());
}

TEST_F(ConnectSaveTest, NoSecretReachesTheLogWhenSavesAreUndone)
{
    startKeyring({}, { { u"credentialDelete"_s, refusal(u"keychain_locked"_s) } });
    const LogCapture capture({}, LogCapture::everyLevel);
    const QByteArray secret = "sk-ant-oat01-planted-secret-value";
    library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
    vault.force(FakeKeysArea::Route::remove, FakeResponse::error(500, u"server_error"_s));

    const PlatformCredential inVault = ConnectSave::entry(ConnectRuntime::claude, false, {}, {});
    EXPECT_EQ(outcomeOf(ConnectSave::run(client(), inVault, secret, keychain, false)), u"unavailable"_s);
    const PlatformCredential onThisComputer = ConnectSave::entry(ConnectRuntime::claude, true, {}, {});
    EXPECT_EQ(outcomeOf(ConnectSave::run(client(), onThisComputer, secret, keychain, false)), u"unavailable"_s);

    const QString logged = capture.text();
    EXPECT_TRUE(logged.contains(u"could not be removed"_s)) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromLatin1(secret))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromLatin1(secret.toBase64())));
    // What is left: the key and the item whose removal was refused, and no entry.
    EXPECT_EQ(vault.names(), QStringList { u"CLAUDE_CODE_OAUTH_TOKEN"_s });
    EXPECT_EQ(keyring().size(), 1);
    EXPECT_FALSE(document(u"claude-connect"_s).has_value());
}

} // namespace
