/*
 * Follows a credential from the local keyring to the cloud vault: it is labelled, saved as a
 * document with a keyring item, and copied into a vault key that the document then names. The
 * tests start the keyring before a save or a copy, and the fixture's fakes hold what those leave
 * behind. Copies are described as CopyCase rows, and one parameterised test compares the outcome,
 * document, keyring, vault and number of creation requests for each row.
 */
#include "Credentials/LocalCredentials.h"

#include "Agentd/AgentdCredentials.h"
#include "Credentials/CloudCredentialDocuments.h"
#include "Pods/CloudKeyVault.h"

#include "CredentialStoresFixture.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kLocalItem = u"kc-00000000000000aa"_s;
// The id expected for the first item that a freshly started keyring creates.
const QString kLocalNewItem = u"kc-0000000000000001"_s;

// Text is cut at 200 Unicode scalars, but only between whole characters. After 199 letters the
// five-scalar family would reach 204, so it is dropped entirely; after 195 it ends at exactly 200
// and stays, and the b behind it goes.
TEST(LocalCredentialsLabelTest, KeepsWholeCharactersWithinTwoHundredScalars)
{
    const QString family = u"👨‍👩‍👧"_s; // five scalars, one character
    const QString decomposed = u"e\u0301"_s; // two scalars, one character
    const QString grin = u"😀"_s; // one scalar, two UTF-16 units
    struct LabelCase
    {
        const char *what;
        QString text;
        QString label;
    };
    // The fallback word appears when nothing is left, which also happens when the first character
    // alone is too long: one letter with 250 combining marks is a single character of 251 scalars.
    // A lone surrogate is replaced, not dropped.
    const LabelCase cases[] = {
        { "plain", u"Work key"_s, u"Work key"_s },
        { "empty", QString(), u"Credential"_s },
        { "control characters only", u"\n\t\u0001\u007f\u0085"_s, u"Credential"_s },
        { "a line break inside", u"Work\nkey"_s, u"Workkey"_s },
        { "250 letters", QString(250, u'a'), QString(200, u'a') },
        { "a character that would pass 200", QString(199, u'a') + family, QString(199, u'a') },
        { "a character that ends at 200", QString(195, u'a') + family + u"b"_s, QString(195, u'a') + family },
        { "a combining mark stays with its letter", QString(199, u'a') + decomposed, QString(199, u'a') },
        { "scalars, not UTF-16 units", grin.repeated(201), grin.repeated(200) },
        { "one character longer than the limit", u"a"_s + QString(250, QChar(0x0301)), u"Credential"_s },
        { "format characters stay", u"a\u200bb"_s, u"a\u200bb"_s },
        { "a lone surrogate", u"key "_s + QChar(0xDC00), u"key \uFFFD"_s },
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString label = LocalCredentials::label(c.text);
        EXPECT_EQ(label, c.label);
        EXPECT_TRUE(AgentdCredentials::isLabel(label));
    }
}

// An empty name and a missing name differ: the empty one still counts as a name and ends in the
// fallback word, and only a missing one lets the id through.
TEST(LocalCredentialsLabelTest, AnEntryIsLabelledByItsNameElseItsId)
{
    PlatformCredential entry(u"work-key"_s, u"Work key"_s, std::nullopt, PlatformCredential::Kind::token, u"x"_s);
    EXPECT_EQ(LocalCredentials::label(entry), u"Work key"_s);
    entry.name = QString();
    EXPECT_EQ(LocalCredentials::label(entry), u"Credential"_s);
    entry.name = std::nullopt;
    EXPECT_EQ(LocalCredentials::label(entry), u"work-key"_s);
}

class LocalCredentialsTest : public CredentialStoresFixture
{
protected:
    std::shared_ptr<CredentialDocuments> documents() { return std::make_shared<CloudCredentialDocuments>(client()); }
    std::shared_ptr<CredentialVault> keyVault() { return std::make_shared<CloudKeyVault>(client()); }

    static PlatformCredential kept(PlatformCredential::Kind kind = PlatformCredential::Kind::token,
        std::optional<QString> item = kLocalItem, std::optional<QString> key = std::nullopt)
    {
        return PlatformCredential(
            u"work-key"_s, u"Work key"_s, std::nullopt, std::move(kind), u"github"_s, std::move(key), std::move(item));
    }

    // Runs a task that must fail and gives its failure's code.
    template<typename T> QString failureOf(QCoro::Task<T> task)
    {
        // Only Failure is caught; another exception leaves the helper and fails the test. A task
        // that succeeds yields text that matches no expected code.
        try {
            runTask(std::move(task));
        } catch (const Failure &failure) {
            return failure.code();
        }
        return u"no failure"_s;
    }
};

TEST_F(LocalCredentialsTest, SaveYieldsTheDocumentAsWrittenAndRaisesTheSaveFailure)
{
    startKeyring();
    PlatformCredential entry = kept(PlatformCredential::Kind::token, std::nullopt);
    const PlatformCredential saved
        = runTask(LocalCredentials::save(entry, "secret", false, keychain, documents()));
    entry.keychainItem = kLocalNewItem;
    EXPECT_EQ(saved, entry);
    EXPECT_EQ(document(u"work-key"_s), entry);

    // A second new entry under a taken id conflicts; its item goes again.
    PlatformCredential again = kept(PlatformCredential::Kind::token, std::nullopt);
    EXPECT_EQ(failureOf(LocalCredentials::save(again, "other", false, keychain, documents())), u"credential_conflict"_s);
    // An item left over from the refused save would be a secret in the keyring that no document
    // names.
    EXPECT_EQ(keyring(), (QMap<QString, QByteArray> { { kLocalNewItem, "secret" } }));
}

// One way a copy into the vault can go.
struct CopyCase
{
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    std::string name;
    PlatformCredential::Kind kind = PlatformCredential::Kind::token;
    QByteArray value = "ghp_value";
    // The document on the platform; the caller's entry names `callerItem`.
    std::optional<QString> documentItem = kLocalItem;
    std::optional<QString> documentKey;
    std::optional<QString> callerItem = kLocalItem;
    QStringList vaultBefore;
    QMap<QString, QString> daemonRefuses;
    // Runs after the stores are filled, so it can force answers or add a key on top of
    // vaultBefore.
    std::function<void(FakeLibraryArea &, FakeKeysArea &)> faults;

    // "ok" or the failure's code.
    QString outcome = u"ok"_s;
    std::optional<QString> keyAfter;
    QStringList vaultAfter;
    qsizetype creations = 0;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failure would print
// the bytes of the struct instead of the name.
void PrintTo(const CopyCase &c, std::ostream *out)
{
    *out << c.name;
}

QList<CopyCase> copyCases()
{
    const auto refuseSave = [](FakeLibraryArea &library, FakeKeysArea &) {
        library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
    };
    QList<CopyCase> cases;
    {
        CopyCase c { .name = "CopiesUnderTheSuggestedName" };
        c.keyAfter = u"GITHUB_TOKEN"_s;
        c.vaultAfter = { u"GITHUB_TOKEN"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        // A single creation for three taken names means they were skipped by reading the vault's
        // names, not by trying each one and being refused.
        CopyCase c { .name = "StepsPastTakenNames" };
        c.vaultBefore = { u"GITHUB_TOKEN"_s, u"GITHUB_TOKEN_2"_s, u"GITHUB_TOKEN_3"_s };
        c.keyAfter = u"GITHUB_TOKEN_4"_s;
        c.vaultAfter = c.vaultBefore + QStringList { u"GITHUB_TOKEN_4"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        CopyCase c { .name = "ADocumentWithAKeyIsLeftAlone" };
        c.documentKey = u"GH"_s;
        c.keyAfter = u"GH"_s;
        cases.append(c);
    }
    {
        CopyCase c { .name = "ADocumentWithoutAnItemIsInvalid" };
        c.documentItem = std::nullopt;
        c.outcome = u"credential_invalid"_s;
        cases.append(c);
    }
    {
        // The caller's entry may be out of date. The document names the item ending in aa and the
        // caller the one ending in bb, so the copy stops before it creates a key.
        CopyCase c { .name = "AnotherItemThanTheCallersConflicts" };
        c.callerItem = u"kc-00000000000000bb"_s;
        c.outcome = u"credential_conflict"_s;
        cases.append(c);
    }
    {
        CopyCase c { .name = "ExportRefused" };
        c.daemonRefuses = { { u"credentialExport"_s, u"unsupported"_s } };
        c.outcome = u"unsupported"_s;
        cases.append(c);
    }
    {
        // The byte ff cannot occur in UTF-8. A token has to be text, so the copy ends before a key
        // is created, while the login file below carries the same two bytes through.
        CopyCase c { .name = "TextThatIsNoUtf8IsRefused", .value = QByteArray("\xff\xfe") };
        c.outcome = u"agentd_invalid_answer"_s;
        cases.append(c);
    }
    {
        CopyCase c { .name = "ALoginFileIsCopiedAsBytes", .kind = PlatformCredential::Kind::loginFile,
            .value = QByteArray("\xff\xfe") };
        c.keyAfter = u"GITHUB_FILE"_s;
        c.vaultAfter = { u"GITHUB_FILE"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        // The vault holds no names, so each candidate seems free until its creation is answered
        // with 409. After eight such answers the copy gives up and reports that code.
        CopyCase c { .name = "EightTakenNamesEndTheCopy" };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            vault.force(FakeKeysArea::Route::create, FakeResponse::error(409, u"key_exists"_s));
        };
        c.outcome = u"key_exists"_s;
        c.creations = 8;
        cases.append(c);
    }
    {
        // The key is created before the document is saved, so a refused save has to take it back:
        // one creation, yet an empty vault.
        CopyCase c { .name = "AFailedDocumentSaveDeletesTheNewKey" };
        c.faults = refuseSave;
        c.outcome = u"unavailable"_s;
        c.creations = 1;
        cases.append(c);
    }
    {
        CopyCase c { .name = "AFailedDocumentSaveKeepsAKeyItDidNotMake" };
        c.faults = [](FakeLibraryArea &library, FakeKeysArea &vault) {
            library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
            // An answer for a key that already had a value: not made by this copy.
            vault.force(FakeKeysArea::Route::create, FakeResponse::ok(R"({"key":{"name":"GITHUB_TOKEN","revision":4}})"));
            // With the key really in the fake vault, a mistaken clean-up would show as an empty
            // vaultAfter.
            vault.putKey(u"GITHUB_TOKEN"_s, { "someone else's", false, 4 });
        };
        c.outcome = u"unavailable"_s;
        c.vaultAfter = { u"GITHUB_TOKEN"_s };
        c.creations = 1;
        cases.append(c);
    }
    {
        // Two things fail and the first is reported: unavailable from the save, not server_error
        // from the clean-up. The new key stays behind in the vault.
        CopyCase c { .name = "AFailedKeyDeletionStillReportsTheSave" };
        c.faults = [](FakeLibraryArea &library, FakeKeysArea &vault) {
            library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
            vault.force(FakeKeysArea::Route::remove, FakeResponse::error(500, u"server_error"_s));
        };
        c.outcome = u"unavailable"_s;
        c.vaultAfter = { u"GITHUB_TOKEN"_s };
        c.creations = 1;
        cases.append(c);
    }
    return cases;
}

class LocalCredentialsCopyTest : public LocalCredentialsTest, public ::testing::WithParamInterface<CopyCase>
{ };

TEST_P(LocalCredentialsCopyTest, LeavesTheVaultTheDocumentAndTheItemAsTheCaseSays)
{
    const CopyCase &c = GetParam();
    QJsonObject ops;
    for (auto it = c.daemonRefuses.cbegin(); it != c.daemonRefuses.cend(); ++it)
        ops.insert(it.key(), refusal(it.value()));
    startKeyring({ { kLocalItem, u"work-key"_s, c.value } }, ops);
    const PlatformCredential stored = kept(c.kind, c.documentItem, c.documentKey);
    putDocument(stored, 5);
    for (const QString &name : c.vaultBefore)
        vault.putKey(name, { "before" });
    if (c.faults)
        c.faults(library, vault);

    // The caller's entry carries no key even when the document has one, so GH in the result can
    // only come from the stored document.
    const PlatformCredential caller = kept(c.kind, c.callerItem);
    QString outcome = u"ok"_s;
    try {
        const PlatformCredential copied
            = runTask(LocalCredentials::copyToVault(caller, keychain, documents(), keyVault()));
        EXPECT_EQ(copied.key, c.keyAfter);
        EXPECT_EQ(copied.keychainItem, c.documentItem);
    } catch (const Failure &failure) {
        outcome = failure.code();
    }
    EXPECT_EQ(outcome, c.outcome);

    // The document names the new key only after a copy; the item is never touched.
    PlatformCredential expected = stored;
    expected.key = c.outcome == u"ok"_s ? c.keyAfter : c.documentKey;
    EXPECT_EQ(document(u"work-key"_s), expected);
    // A write raises the version from 5 to 6. When the document already had its key, expected
    // equals stored, and only the version would reveal a needless rewrite.
    EXPECT_EQ(documentVersion(u"work-key"_s), expected == stored ? 5 : 6);
    EXPECT_EQ(keyring(), (QMap<QString, QByteArray> { { kLocalItem, c.value } }));
    EXPECT_EQ(vault.names(), c.vaultAfter);
    // Only a key made by this copy has a value to compare; in the case with GH the fake vault
    // holds no such key.
    if (c.keyAfter && c.outcome == u"ok"_s && !c.documentKey) {
        EXPECT_EQ(vault.key(*c.keyAfter)->value, c.value);
    }
    qsizetype creations = 0;
    for (const RecordedRequest &request : fake.requests())
        creations += request.method == "PUT" && request.path.startsWith(u"/v1/cloud/keys/"_s) ? 1 : 0;
    EXPECT_EQ(creations, c.creations);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalCredentialsCopyTest, ::testing::ValuesIn(copyCases()),
    [](const ::testing::TestParamInfo<CopyCase> &info) { return info.param.name; });

} // namespace
