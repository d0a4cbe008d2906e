#include "Account/KeyringSecretStore.h"

#include "Account/AccountCredentials.h"
#include "Account/AccountError.h"
#include "Account/AccountTokens.h"

#include "Support/LogCapture.h"
#include "Support/RunTask.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using quenby::test::runTask;

namespace quenby {
namespace {

// These tests talk to a real Secret Service. They run only where one was started for them
// (Tests/Scripts/with-keyring.sh, which ctest runs as the Keyring tests) so that a developer's
// own keyring is never touched.
class KeyringSecretStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("LARKWELL_KEYRING_TEST") != u"1"_s)
            GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";
    }

    // A fresh account name per test, so a leftover item of an earlier run cannot answer.
    const QString origin = u"https://keyring-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".example"_s;
    std::shared_ptr<KeyringSecretStore> store = std::make_shared<KeyringSecretStore>();
};

// The same store where no Secret Service can answer: with-keyring.sh --without-service runs
// these in a fresh home with no session bus.
class KeyringSecretStoreWithoutServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("LARKWELL_KEYRING_TEST") != u"absent"_s)
            GTEST_SKIP() << "needs a session without a Secret Service; run through Tests/Scripts/with-keyring.sh";
    }

    const QString origin = u"https://keyring-absent.example"_s;
    std::shared_ptr<KeyringSecretStore> store = std::make_shared<KeyringSecretStore>();
};

AccountTokens keyringTokens(const QString &tag, int minutes)
{
    return AccountTokens {
        u"access-secret-"_s + tag,
        u"refresh-secret-"_s + tag,
        QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 125), QTimeZone::utc()).addSecs(minutes * 60),
    };
}

// True when some file under `folder` holds `needle` in the clear.
bool anyFileContains(const QString &folder, const QByteArray &needle)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

TEST_F(KeyringSecretStoreTest, StoresReplacesAndRemovesBytes)
{
    const QString service = AccountCredentials::service();

    EXPECT_EQ(runTask(store->read(service, origin)), std::nullopt);
    EXPECT_NO_THROW(runTask(store->remove(service, origin)));

    // Bytes that are not text survive the round trip unchanged.
    const QByteArray binary("\x00\x01\xfe\xff{\"a\":1}\n", 11);
    runTask(store->write(service, origin, binary));
    EXPECT_EQ(runTask(store->read(service, origin)), binary);

    runTask(store->write(service, origin, "second"));
    EXPECT_EQ(runTask(store->read(service, origin)), QByteArray("second"));

    // Another account under the same service is a separate item.
    const QString otherAccount = origin + u":8443"_s;
    EXPECT_EQ(runTask(store->read(service, otherAccount)), std::nullopt);
    runTask(store->write(service, otherAccount, "other"));

    runTask(store->remove(service, origin));
    EXPECT_EQ(runTask(store->read(service, origin)), std::nullopt);
    EXPECT_NO_THROW(runTask(store->remove(service, origin)));
    EXPECT_EQ(runTask(store->read(service, otherAccount)), QByteArray("other"));
    runTask(store->remove(service, otherAccount));
}

TEST_F(KeyringSecretStoreTest, CredentialsKeepTheTokenSetOnlyInTheKeyring)
{
    AccountCredentials credentials(origin, store);

    EXPECT_EQ(runTask(credentials.load()), std::nullopt);

    runTask(credentials.save(keyringTokens(u"first"_s, 10)));
    EXPECT_EQ(runTask(credentials.load()), keyringTokens(u"first"_s, 10));

    runTask(credentials.save(keyringTokens(u"second"_s, 70)));
    EXPECT_EQ(runTask(credentials.load()), keyringTokens(u"second"_s, 70));
    EXPECT_EQ(runTask(store->read(AccountCredentials::service(), origin)), keyringTokens(u"second"_s, 70).storedForm());

    // A fresh store (as in the next launch) finds the same set.
    AccountCredentials relaunched(origin, std::make_shared<KeyringSecretStore>());
    EXPECT_EQ(runTask(relaunched.load()), keyringTokens(u"second"_s, 70));

    // The keyring encrypts what it keeps; no file in the home folder holds a token in the clear.
    EXPECT_FALSE(anyFileContains(QDir::homePath(), "access-secret-second"));
    EXPECT_FALSE(anyFileContains(QDir::homePath(), "refresh-secret-second"));

    runTask(credentials.remove());
    EXPECT_EQ(runTask(credentials.load()), std::nullopt);
    EXPECT_NO_THROW(runTask(credentials.remove()));
}

TEST_F(KeyringSecretStoreWithoutServiceTest, EveryOperationFailsWithTheKeychainCaseAndNothingIsWrittenInTheClear)
{
    const test::LogCapture log;
    AccountCredentials credentials(origin, store);
    const AccountTokens planted { u"planted-access-7f3a"_s, u"planted-refresh-9c1e"_s,
        QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::utc()) };

    const std::function<void()> operations[] = {
        [&] { runTask(credentials.save(planted)); },
        [&] { runTask(credentials.load()); },
        [&] { runTask(credentials.remove()); },
        [&] { runTask(store->write(AccountCredentials::service(), origin, planted.storedForm())); },
        [&] { runTask(store->read(AccountCredentials::service(), origin)); },
        [&] { runTask(store->remove(AccountCredentials::service(), origin)); },
    };
    for (std::size_t index = 0; index < std::size(operations); ++index) {
        SCOPED_TRACE(index);
        try {
            operations[index]();
            ADD_FAILURE() << "the operation succeeded without a Secret Service";
        } catch (const AccountError &error) {
            EXPECT_EQ(error.kind(), AccountError::Kind::Keychain);
            EXPECT_FALSE(error.userText().contains(u"planted"_s));
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(u"planted"_s));
        }
    }

    // No plain-file fallback: the set is nowhere under the home folder.
    EXPECT_FALSE(anyFileContains(QDir::homePath(), "planted-access-7f3a"));
    EXPECT_FALSE(anyFileContains(QDir::homePath(), "planted-refresh-9c1e"));

    // Each refusal is logged on "account", the advice on getting a keyring once, and no
    // line carries a token.
    const QStringList lines = log.tagged();
    EXPECT_EQ(lines.filter(u"account: "_s).size(), qsizetype(std::size(operations)) + 1);
    EXPECT_EQ(lines.filter(u"gnome-keyring"_s).size(), 1);
    EXPECT_TRUE(lines.filter(u"planted"_s).isEmpty()) << lines.join(u'\n').toStdString();
}

} // namespace
} // namespace quenby
