/*
 * Runs CredentialSave against fake platform, vault and keyring stores and checks what is left in
 * each after success, refusal or conflict. A table of cases drives one parameterised test, which
 * seeds the stores, arms the faults, runs a single save and then compares the outcome and every
 * side. Separate tests cover the log, saves without a value, and login files. The two destinations
 * work in opposite orders: a keyring value is stored before the document that names it, a vault
 * value after its document.
 */
#include "Credentials/CredentialSave.h"

#include "CredentialStoresFixture.h"
#include "Support/RunTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The kept item is one the daemon starts with; the new one is the name expected for the first item
// the daemon creates itself, so a case may expect it only when no other item was created before.
const QString kSaveItemKept = u"kc-00000000000000aa"_s;
const QString kSaveItemNew = u"kc-0000000000000001"_s;
// The value has to be distinctive, because the log test searches captured text for it.
const QByteArray kSaveSecret = "ghp_planted_secret_1234567890";

// One way a save can go: where the value is meant to go, what stands before, what breaks,
// and what the answer and every side must be afterwards.
struct SaveCase
{
    // Also serves as the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    std::string name;
    // The entry's key; none keeps the value on this computer.
    std::optional<QString> key;
    // Bytes of a login file. An empty array is a file with nothing in it, which is not the same as
    // no file.
    std::optional<QByteArray> file;
    // True stands for a retry after the document was stored by an earlier attempt.
    bool entrySaved = false;
    // When false no daemon is started and the save gets a null keyring store.
    bool withKeyring = true;
    // The item the caller's entry already names.
    std::optional<QString> entryItem;
    // The document on the platform before, at version 3.
    std::optional<PlatformCredential> before;
    // What the keyring and the vault hold before the save.
    QList<CredentialStoresFixture::KeptItem> items;
    QMap<QString, QByteArray> vaultBefore;
    // Daemon operations answered with a refusal.
    QMap<QString, QString> daemonRefuses;
    // Called after the stores are seeded and just before the save, so only the save meets the
    // faults.
    std::function<void(FakeLibraryArea &, FakeKeysArea &)> faults;

    // Expected results. A field a case leaves unset is still checked: no document, an empty
    // keyring, an empty vault or no document write.
    CredentialSave::Outcome outcome;
    std::optional<PlatformCredential> after;
    std::optional<qint64> afterVersion;
    QMap<QString, QByteArray> keyringAfter;
    QMap<QString, QByteArray> vaultAfter;
    // Counts PUT requests that arrived, refused ones included, so 0 proves that the save stopped
    // before trying.
    qsizetype documentWrites = 0;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of dumping
// the bytes of the whole struct.
void PrintTo(const SaveCase &c, std::ostream *out)
{
    *out << c.name;
}

// Builds both the entry handed to the save and the document expected afterwards, so the two differ
// only in key and item.
PlatformCredential saveEntry(std::optional<QString> key = std::nullopt, std::optional<QString> item = std::nullopt)
{
    return PlatformCredential(u"work-key"_s, u"Work key"_s, std::nullopt, PlatformCredential::Kind::token, u"github"_s,
        std::move(key), std::move(item));
}

QString saveCloudSentence(const QString &code)
{
    return CloudFailure(code, std::nullopt).userText();
}

// Status and code are captured by value because the function runs inside the test body, long after
// this call has returned.
std::function<void(FakeLibraryArea &, FakeKeysArea &)> refuseDocumentSave(int status, const QString &code)
{
    return [status, code](FakeLibraryArea &library, FakeKeysArea &) {
        library.refuse(FakeLibraryArea::Route::saveCredential, status, code);
    };
}

QList<SaveCase> saveCases()
{
    const QString unavailable = saveCloudSentence(u"unavailable"_s);
    const QString conflict = saveCloudSentence(u"credential_conflict"_s);
    const QString locked = AgentdCredentialFailure(u"keychain_locked"_s).userText();
    // Shares the id of the saved entry but nothing else, so a save that believes the entry is new
    // runs into it.
    const PlatformCredential other(
        u"work-key"_s, u"Someone else’s"_s, std::nullopt, PlatformCredential::Kind::apiKey, u"openai"_s, u"OTHER"_s);
    const QString gh = u"GH_TOKEN"_s;
    QList<SaveCase> cases;

    // ---- Kept on this computer ----
    {
        // The daemon's answer supplies the item name that the document must carry, which is why
        // the value goes first. A new document starts at version 1.
        SaveCase c { .name = "KeyringNewEntry" };
        c.outcome = { true, std::nullopt };
        c.after = saveEntry(std::nullopt, kSaveItemNew);
        c.afterVersion = 1;
        c.keyringAfter = { { kSaveItemNew, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringPutRefused" };
        // The put comes before the document, so its refusal leaves no document and not even an
        // attempt to write one.
        c.daemonRefuses = { { u"credentialPut"_s, u"keychain_locked"_s } };
        c.outcome = { false, locked };
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringEntrySaveFailsRemovesTheNewItem" };
        // By the time the document is refused the value is already in the keyring. The save has to
        // delete it again, or an item that no entry names would stay behind; the empty
        // keyringAfter checks this.
        c.faults = refuseDocumentSave(503, u"unavailable"_s);
        c.outcome = { false, unavailable };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringEntrySaveConflictsRemovesTheNewItem" };
        // No fault is armed here: the fake refuses by itself because a document with this id
        // already stands. That document must keep its content and its version 3.
        c.before = other;
        c.outcome = { false, conflict };
        c.after = other;
        c.afterVersion = 3;
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringRollbackDeleteFailsReportsTheSave" };
        c.faults = refuseDocumentSave(503, u"unavailable"_s);
        // Both the save and its clean-up fail. The answer carries the first failure, the one the
        // user can act on, and the item stays in the keyring.
        c.daemonRefuses = { { u"credentialDelete"_s, u"keychain_locked"_s } };
        c.outcome = { false, unavailable };
        c.keyringAfter = { { kSaveItemNew, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringRetryReusingTheItemWritesNoDocument", .entrySaved = true };
        // The entry passed in names no item, but the stored document does. The value under that
        // item changes from "old" to the new secret, and since the document already names it,
        // nothing is written and the version stays 3.
        c.before = saveEntry(std::nullopt, kSaveItemKept);
        c.items = { { kSaveItemKept, u"work-key"_s, "old" } };
        c.outcome = { true, std::nullopt };
        c.after = c.before;
        c.afterVersion = 3;
        c.keyringAfter = { { kSaveItemKept, kSaveSecret } };
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringRetryRecordsANewItemAgainstTheVersionRead", .entrySaved = true };
        // The stored document names no item yet, so a new one is created and recorded. The write
        // is made against the version just read, which takes it from 3 to 4.
        c.before = saveEntry();
        c.outcome = { true, std::nullopt };
        c.after = saveEntry(std::nullopt, kSaveItemNew);
        c.afterVersion = 4;
        c.keyringAfter = { { kSaveItemNew, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringRetryReadFailsTouchesNothing", .entrySaved = true };
        c.before = saveEntry();
        // A retry reads the document before it touches the keyring. If that read fails nothing is
        // put, and the outcome still says the entry is saved, as it was before.
        c.faults = [](FakeLibraryArea &library, FakeKeysArea &) {
            library.refuse(FakeLibraryArea::Route::credential, 503, u"unavailable"_s);
        };
        c.outcome = { true, unavailable };
        c.after = c.before;
        c.afterVersion = 3;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringEntrySaveFailsKeepsTheItemTheEntryNames" };
        // The item existed before this save and the entry names it, so the rollback must not
        // delete it. The keyring keeps the new value although the document was refused.
        c.entryItem = kSaveItemKept;
        c.items = { { kSaveItemKept, u"work-key"_s, "old" } };
        c.faults = refuseDocumentSave(503, u"unavailable"_s);
        c.outcome = { false, unavailable };
        c.keyringAfter = { { kSaveItemKept, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "KeyringRetrySaveConflictRemovesTheNewItem", .entrySaved = true };
        c.before = saveEntry();
        // The stored document would accept this write, so the conflict is forced, as if someone
        // had changed it between the read and the write. The new item goes again, while entrySaved
        // stays true.
        c.faults = refuseDocumentSave(409, u"credential_conflict"_s);
        c.outcome = { true, conflict };
        c.after = c.before;
        c.afterVersion = 3;
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "NoKeyringStoreSendsNothing", .withKeyring = false };
        // With a value and nowhere on this computer to keep it, the save stops before the
        // document; otherwise an entry would exist whose value was lost.
        c.outcome = { false, saveCloudSentence(u"local_value_not_sent"_s) };
        cases.append(c);
    }

    // ---- Kept in the vault ----
    {
        SaveCase c { .name = "VaultEntryThenValue", .key = gh };
        // The key's name is known beforehand, so the document can be written first and the value
        // after it.
        c.outcome = { true, std::nullopt };
        c.after = saveEntry(gh);
        c.afterVersion = 1;
        c.vaultAfter = { { gh, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultEntrySaveFailsWritesNoValue", .key = gh };
        // The refused document ends the save, so the vault never receives a value that no entry
        // names.
        c.faults = refuseDocumentSave(503, u"unavailable"_s);
        c.outcome = { false, unavailable };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultEntrySaveConflictsWritesNoValue", .key = gh };
        c.before = other;
        c.outcome = { false, conflict };
        c.after = other;
        c.afterVersion = 3;
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultValueWriteFailsLeavesTheEntrySaved", .key = gh };
        c.faults = [](FakeLibraryArea &, FakeKeysArea &vault) {
            // The document is not taken back when the value fails. The outcome reports true
            // together with a failure, which lets the caller retry with entrySaved set and send
            // only the value.
            vault.force(FakeKeysArea::Route::replace, FakeResponse::error(503, u"unavailable"_s));
        };
        c.outcome = { true, unavailable };
        c.after = saveEntry(gh);
        c.afterVersion = 1;
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultRetryWritesOnlyTheValue", .key = gh, .entrySaved = true };
        // Zero document writes are expected: with entrySaved set, a vault save goes straight to
        // the value.
        c.before = saveEntry(gh);
        c.outcome = { true, std::nullopt };
        c.after = c.before;
        c.afterVersion = 3;
        c.vaultAfter = { { gh, kSaveSecret } };
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultReplacesTheValueTheEntryNames", .key = gh };
        c.vaultBefore = { { gh, "old" } };
        c.outcome = { true, std::nullopt };
        c.after = saveEntry(gh);
        c.afterVersion = 1;
        c.vaultAfter = { { gh, kSaveSecret } };
        c.documentWrites = 1;
        cases.append(c);
    }
    {
        // The name is checked before any store is touched, so there is neither a document nor a
        // value.
        SaveCase c { .name = "VaultRefusedNameSavesNoEntry", .key = u"gh_token"_s };
        c.outcome = {
            false,
            u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s
        };
        cases.append(c);
    }
    {
        // The trailing space is not trimmed but refused. entrySaved comes back true because the
        // caller passed it in, even though no document was seeded here.
        SaveCase c { .name = "VaultTrailingSpaceInTheNameSavesNoEntry", .key = u"GH_TOKEN "_s, .entrySaved = true };
        c.outcome = {
            true,
            u"A name starts with a capital letter and uses only capital letters, digits and underscores, like GH_TOKEN."_s
        };
        cases.append(c);
    }
    {
        SaveCase c { .name = "VaultEmptyFileSavesNoEntry", .key = gh, .file = QByteArray("") };
        c.outcome = { false, u"That file is empty."_s };
        cases.append(c);
    }
    {
        // One byte over the limit: 64 KiB is 65536 bytes.
        SaveCase c { .name = "VaultOversizedFileSavesNoEntry", .key = gh, .file = QByteArray(65537, 'f') };
        c.outcome = { false, u"A login file is at most 64 KiB."_s };
        cases.append(c);
    }
    return cases;
}

class CredentialSaveRollbackTest : public CredentialStoresFixture, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(CredentialSaveRollbackTest, LeavesEachSideAsTheCaseSays)
{
    const SaveCase &c = GetParam();
    // Without this step the keychain pointer stays null, which is how a case runs with no keyring.
    if (c.withKeyring) {
        QJsonObject ops;
        for (auto it = c.daemonRefuses.cbegin(); it != c.daemonRefuses.cend(); ++it)
            ops.insert(it.key(), refusal(it.value()));
        startKeyring(c.items, ops);
    }
    // Starting at 3 keeps an untouched document apart from a newly created one (1) and an updated
    // one (4).
    if (c.before)
        putDocument(*c.before, 3);
    for (auto it = c.vaultBefore.cbegin(); it != c.vaultBefore.cend(); ++it)
        vault.putKey(it.key(), { it.value() });
    if (c.faults)
        c.faults(library, vault);

    // The typed secret is passed in every case, those with a file included, so the file cases also
    // show that the file is the one examined.
    const CredentialSave::Outcome outcome = runTask(CredentialSave::run(
        client(), saveEntry(c.key, c.entryItem), QString::fromUtf8(kSaveSecret), c.file, c.entrySaved, keychain));

    EXPECT_EQ(outcome.entrySaved, c.outcome.entrySaved);
    // Both sides turn an absent failure into "none", so a mismatch prints as two readable
    // sentences.
    EXPECT_EQ(outcome.failure.value_or(u"none"_s).toStdString(), c.outcome.failure.value_or(u"none"_s).toStdString());
    EXPECT_EQ(document(u"work-key"_s), c.after);
    EXPECT_EQ(documentVersion(u"work-key"_s), c.afterVersion);
    EXPECT_EQ(keyring(), c.keyringAfter);
    EXPECT_EQ(vaultValues(), c.vaultAfter);
    EXPECT_EQ(requestsTo("PUT", u"/v1/platform/credentials/"_s), c.documentWrites);
}

INSTANTIATE_TEST_SUITE_P(FailurePoints, CredentialSaveRollbackTest, ::testing::ValuesIn(saveCases()),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return info.param.name; });

class CredentialSaveTest : public CredentialStoresFixture
{
};

// Drives failing saves through each store while capturing all log levels, then searches the text
// for the secret.
TEST_F(CredentialSaveTest, NoSecretReachesTheLogOnAnyPath)
{
    startKeyring();
    const LogCapture capture({}, LogCapture::everyLevel);
    const QString secret = QString::fromUtf8(kSaveSecret);

    // Refusals on every side, so that every failure path that logs has run.
    library.refuse(FakeLibraryArea::Route::saveCredential, 503, u"unavailable"_s);
    EXPECT_TRUE(runTask(CredentialSave::run(client(), saveEntry(), secret, std::nullopt, false, keychain)).failure);
    EXPECT_TRUE(runTask(CredentialSave::run(client(), saveEntry(u"GH_TOKEN"_s), secret, std::nullopt, false, keychain))
                    .failure);
    // Lifts the document refusal, so that the next save gets as far as the vault.
    library.force(FakeLibraryArea::Route::saveCredential, std::nullopt);
    // The server's message is the secret itself, so a log line that quoted the message would be
    // caught.
    vault.force(FakeKeysArea::Route::replace, FakeResponse::error(500, u"server_error"_s, secret));
    EXPECT_TRUE(runTask(CredentialSave::run(client(), saveEntry(u"GH_TOKEN"_s), secret, std::nullopt, false, keychain))
                    .failure);
    // The save before left a work-key document behind, and this one claims to be new, so it ends
    // in a conflict. It names both a key and an item.
    EXPECT_EQ(runTask(CredentialSave::run(client(), saveEntry(u"GH_B"_s, u"kc-0000000000000009"_s), secret,
                          std::nullopt, false, keychain))
                  .entrySaved,
        false);

    const QString logged = capture.text();
    // Guards the two checks below, which would pass on an empty capture without proving anything.
    EXPECT_TRUE(logged.contains(u"refused"_s)) << "the capture saw no message at all";
    EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
    // The encoded form would reveal the value just as well, so it is searched for too.
    EXPECT_FALSE(logged.contains(QString::fromLatin1(kSaveSecret.toBase64())));
}

TEST_F(CredentialSaveTest, AnEntryWithNothingToStoreLocallyIsOnlySaved)
{
    // A null keyring is accepted here because the value is empty and there is no file; the same
    // call with a value is refused. The single request is the document write.
    const CredentialSave::Outcome outcome
        = runTask(CredentialSave::run(client(), saveEntry(), QString(), std::nullopt, false, nullptr));
    EXPECT_EQ(outcome, (CredentialSave::Outcome { true, std::nullopt }));
    EXPECT_EQ(document(u"work-key"_s), saveEntry());
    EXPECT_EQ(fake.requestCount(), 1);

    // An entry with a key and neither file nor value keeps the vault's value.
    vault.putKey(u"GH_TOKEN"_s, { "kept" });
    // Already saved and with nothing to store, this call sends no request at all: the count stays
    // 1 and the vault's value survives.
    EXPECT_EQ(runTask(CredentialSave::run(client(), saveEntry(u"GH_TOKEN"_s), QString(), std::nullopt, true, nullptr)),
        (CredentialSave::Outcome { true, std::nullopt }));
    EXPECT_EQ(vault.key(u"GH_TOKEN"_s)->value, QByteArray("kept"));
    EXPECT_EQ(fake.requestCount(), 1);
}

TEST_F(CredentialSaveTest, ALoginFileGoesToTheVaultAsAFileAndToTheKeyringAsItsBytes)
{
    startKeyring();
    // The last byte is not valid UTF-8, so a path that turned the file into text and back would
    // change it and fail the comparisons.
    const QByteArray file("{\"tokens\":{\"refresh_token\":\"r\"}}\xff");
    PlatformCredential vaultEntry = saveEntry(u"CODEX_AUTH"_s);
    vaultEntry.kind = PlatformCredential::Kind::loginFile;
    // The typed value is passed along with the file to show that the file wins.
    EXPECT_EQ(runTask(CredentialSave::run(client(), vaultEntry, u"ignored"_s, file, false, keychain)),
        (CredentialSave::Outcome { true, std::nullopt }));
    EXPECT_EQ(vault.key(u"CODEX_AUTH"_s), (FakeKeysArea::Stored { file, true, 1 }));

    PlatformCredential localEntry = saveEntry();
    // A second id is needed because work-key was stored just above and would conflict. The vault
    // save created no keyring item, so this one still gets the first new name.
    localEntry.id = u"local-file"_s;
    localEntry.kind = PlatformCredential::Kind::loginFile;
    EXPECT_EQ(runTask(CredentialSave::run(client(), localEntry, QString(), file, false, keychain)),
        (CredentialSave::Outcome { true, std::nullopt }));
    EXPECT_EQ(keyring().value(kSaveItemNew), file);
    // Label and kind reach the daemon from the entry: its display name, and the kind in its raw
    // spelling.
    const QJsonObject kept = daemon->state().value(u"credentials"_s).toArray().first().toObject();
    EXPECT_EQ(kept.value(u"label"_s).toString(), u"Work key"_s);
    EXPECT_EQ(kept.value(u"kind"_s).toString(), u"login-file"_s);
}

} // namespace
