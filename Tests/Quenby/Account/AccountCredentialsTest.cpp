#include "Account/AccountCredentials.h"

#include "Account/AccountError.h"
#include "Account/AccountTokens.h"

#include "Support/MemorySecretStore.h"
#include "Support/RunTask.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using quenby::test::MemorySecretStore;
using quenby::test::runTask;

namespace quenby {
namespace {

const QString kService = u"com.ostwyn.quenby.authentication"_s;
const QString kOrigin = u"https://larkwell.example"_s;

AccountTokens tokens(const QString &tag, int minutes)
{
    return AccountTokens {
        u"access-"_s + tag,
        u"refresh-"_s + tag,
        QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), QTimeZone::utc()).addSecs(minutes * 60),
    };
}

// Runs `operation` and gives the AccountError it failed with; fails the test when it
// succeeded or failed with anything else.
std::optional<AccountError> failureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const AccountError &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected failure: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "the operation succeeded";
    return std::nullopt;
}

class AccountCredentialsTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    AccountCredentials credentials { kOrigin, store };
};

TEST_F(AccountCredentialsTest, FirstLaunchFindsNothingAndRemovingNothingSucceeds)
{
    EXPECT_EQ(runTask(credentials.load()), std::nullopt);
    EXPECT_NO_THROW(runTask(credentials.remove()));
    EXPECT_EQ(store->removes(), 1);
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(AccountCredentialsTest, SavingTwiceKeepsOneItemHoldingTheSecondSet)
{
    runTask(credentials.save(tokens(u"one"_s, 10)));
    runTask(credentials.save(tokens(u"two"_s, 70)));

    ASSERT_EQ(store->items().size(), 1);
    const auto stored = store->item(kService, kOrigin);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, tokens(u"two"_s, 70).storedForm());

    const auto loaded = runTask(credentials.load());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, tokens(u"two"_s, 70));
    EXPECT_EQ(loaded->expiresAt.toMSecsSinceEpoch(), tokens(u"two"_s, 70).expiresAt.toMSecsSinceEpoch());
}

TEST_F(AccountCredentialsTest, RemoveDeletesTheItemSoTheNextLoadFindsNothing)
{
    runTask(credentials.save(tokens(u"one"_s, 10)));
    runTask(credentials.remove());
    EXPECT_FALSE(store->item(kService, kOrigin).has_value());
    EXPECT_EQ(runTask(credentials.load()), std::nullopt);
}

TEST_F(AccountCredentialsTest, UnreadableItemFailsEveryLoadUntilOverwritten)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        { "not JSON", "access-planted-secret" },
        { "empty", "" },
        { "JSON array", "[]" },
        { "refreshToken missing", R"({"accessToken":"access-planted-secret","expiresAt":12.5})" },
        { "accessToken of the wrong kind", R"({"accessToken":7,"refreshToken":"r","expiresAt":12.5})" },
        { "expiresAt missing", R"({"accessToken":"access-planted-secret","refreshToken":"r"})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->plant(kService, kOrigin, c.data);

        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto error = failureOf([&] { runTask(credentials.load()); });
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->kind(), AccountError::Kind::Keychain);
            EXPECT_FALSE(QString::fromUtf8(error->what()).contains(u"planted"_s));
            EXPECT_FALSE(error->userText().contains(u"planted"_s));
        }
        // Loading does not clear the bad item; only a save or a removal does.
        EXPECT_EQ(store->item(kService, kOrigin), c.data);
    }

    runTask(credentials.save(tokens(u"fresh"_s, 5)));
    EXPECT_EQ(runTask(credentials.load()), tokens(u"fresh"_s, 5));
}

TEST_F(AccountCredentialsTest, EveryRefusalOfTheStoreBecomesTheKeychainCase)
{
    runTask(credentials.save(tokens(u"kept"_s, 10)));

    store->failRead = true;
    auto error = failureOf([&] { runTask(credentials.load()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, AccountError(AccountError::Kind::Keychain));
    EXPECT_EQ(error->userText(), u"Larkwell could not securely save your session. Please try again."_s);
    store->failRead = false;

    store->failWrite = true;
    error = failureOf([&] { runTask(credentials.save(tokens(u"other"_s, 20))); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), AccountError::Kind::Keychain);
    store->failWrite = false;

    store->failRemove = true;
    error = failureOf([&] { runTask(credentials.remove()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), AccountError::Kind::Keychain);
    store->failRemove = false;

    // The refused write and removal left the stored set as it was.
    EXPECT_EQ(runTask(credentials.load()), tokens(u"kept"_s, 10));
}

TEST_F(AccountCredentialsTest, TwoOriginsHaveSeparateItemsAndLockFiles)
{
    const QString loopback = u"http://127.0.0.1:8080"_s;
    AccountCredentials other(loopback, store);

    runTask(credentials.save(tokens(u"hosted"_s, 10)));
    runTask(other.save(tokens(u"local"_s, 20)));

    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(store->item(kService, kOrigin), tokens(u"hosted"_s, 10).storedForm());
    EXPECT_EQ(store->item(kService, loopback), tokens(u"local"_s, 20).storedForm());

    runTask(other.remove());
    EXPECT_EQ(runTask(other.load()), std::nullopt);
    EXPECT_EQ(runTask(credentials.load()), tokens(u"hosted"_s, 10));

    EXPECT_NE(AccountCredentials::lockPath(kOrigin, u"/data"_s), AccountCredentials::lockPath(loopback, u"/data"_s));
}

TEST_F(AccountCredentialsTest, LockPathIsTheOriginsDigestUnderTheAccountLocksFolder)
{
    const struct
    {
        QString origin;
        QString name;
    } cases[] = {
        // SHA-256 of the origin's UTF-8 bytes, as computed by sha256sum.
        { u"https://larkwell.example"_s, u"8af02739bde6dd1d03b7ddaa823676ba60a06e24c8f3edcfaac0969de1f26b94.lock"_s },
        { u""_s, u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.lock"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.origin.toStdString());
        const QString path = AccountCredentials::lockPath(c.origin, u"/home/someone/.local/share"_s);
        EXPECT_EQ(path, u"/home/someone/.local/share/Larkwell/AccountLocks/"_s + c.name);
        // Every copy of the application names the same file.
        EXPECT_EQ(path, AccountCredentials::lockPath(c.origin, u"/home/someone/.local/share"_s));
    }

    const QString name = QFileInfo(AccountCredentials::lockPath(u"http://127.0.0.1:8080"_s, u"/d"_s)).fileName();
    EXPECT_TRUE(QRegularExpression(u"\\A[0-9a-f]{64}\\.lock\\z"_s).match(name).hasMatch()) << name.toStdString();
}

TEST_F(AccountCredentialsTest, RenewalLockNamesTheFileInTheUsersDataFolderAndCreatesNothing)
{
    test::TempDir data;
    ASSERT_TRUE(data.isValid());
    test::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", QFile::encodeName(data.path()));

    const AccountRenewalLock lock = credentials.renewalLock();
    const QString expected = data.path() + u"/Larkwell/AccountLocks/"_s
        + u"8af02739bde6dd1d03b7ddaa823676ba60a06e24c8f3edcfaac0969de1f26b94.lock"_s;
    EXPECT_EQ(lock.path(), expected);
    EXPECT_EQ(AccountCredentials(kOrigin, store).renewalLock().path(), expected);
    EXPECT_NE(AccountCredentials(u"http://127.0.0.1:8080"_s, store).renewalLock().path(), expected);
    EXPECT_FALSE(QFileInfo::exists(data.path() + u"/Larkwell"_s));
}

} // namespace
} // namespace quenby
