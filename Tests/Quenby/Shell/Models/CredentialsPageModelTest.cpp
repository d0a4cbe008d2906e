/*
 * Runs a credentials page model against a fake platform and a scripted keyring daemon, checking
 * both the state it shows and the requests it causes. A load takes the export flag from the
 * keyring service and the facts from the platform; a copy reads the value from the keyring, stores
 * it on the platform and then reads both the platform and the facts again. Progress of a copy is
 * kept per credential id in copies(), where an entry is saving or failed and disappears on
 * success. Tests that reach the keyring must call startKeyring before they make a client.
 */
#include "Shell/Models/CredentialsPageModel.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeCredentialFactsArea.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QString kPageItem = u"kc-00000000000000aa"_s;

// A credential "work-key" kept only in this computer's keyring behind the fake daemon, which
// reads values back, and the platform's facts about it.
class CredentialsPageModelTest : public PlatformAreaFixture
{
protected:
    // The record points at kPageItem, the same item the daemon script lists, so a copy can find
    // the value by it. Both seeds come before shown(), so that the platform already holds them
    // when it runs.
    CredentialsPageModelTest()
    {
        library.putCredential(QJsonObject { { u"id"_s, u"work-key"_s }, { u"name"_s, u"Work key"_s },
                                  { u"kind"_s, u"token"_s }, { u"provider"_s, u"github"_s },
                                  { u"local"_s, QJsonObject { { u"keychain"_s, QJsonObject { { u"item"_s, kPageItem } } } } } },
            5);
        facts.putFacts(u"work-key"_s, QJsonObject { { u"expiresAt"_s, u"2026-05-01T12:00:00Z"_s } });
        shown();
    }

    // The ASSERT leaves only this helper when the daemon fails to start, and the test body goes
    // on. A second call replaces the previous daemon, so clients for the new one have to be made
    // afterwards.
    void startKeyring(bool exports = true)
    {
        const QJsonObject item { { u"item"_s, kPageItem }, { u"entry"_s, u"work-key"_s }, { u"kind"_s, u"token"_s },
            { u"label"_s, u"Work key"_s }, { u"updatedAt"_s, qint64(1700000000000) }, { u"readable"_s, true },
            { u"base64"_s, QString::fromLatin1(QByteArray("ghp-secret").toBase64()) } };
        const QJsonObject script { { u"mode"_s, u"stateful"_s },
            { u"state"_s,
                QJsonObject { { u"credentials"_s, QJsonArray { item } }, { u"exports"_s, exports } } } };
        daemon = std::make_unique<FakeAgentd>(script);
        ASSERT_TRUE(daemon->start());
    }

    // Reads the socket path through daemon, which is null until startKeyring has run.
    [[nodiscard]] AgentdCredentialsClient keyringClient() const
    {
        return AgentdCredentialsClient(daemon->socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    }

    [[nodiscard]] std::unique_ptr<ThisMacModel> thisMacWithKeyring() const
    {
        ThisMacModel::Services made;
        made.credentials = keyringClient();
        return std::make_unique<ThisMacModel>(std::move(made));
    }

    // Counts over the present daemon object only, so exports asked of one that startKeyring has
    // since replaced are not included.
    [[nodiscard]] qsizetype exportsAsked() const
    {
        qsizetype count = 0;
        for (const FakeAgentdConnection &connection : daemon->connections())
            count += connection.op == u"credentialExport"_s ? 1 : 0;
        return count;
    }

    // On an empty list value(0) gives a default-constructed credential instead of failing, so a
    // missing seed shows up later as a missing "work-key" entry.
    [[nodiscard]] PlatformCredential workKey() const { return model->credentials().value(0); }

    // Bound before the constructor body runs, which already puts facts through it.
    FakeCredentialFactsArea &facts = fake.area<FakeCredentialFactsArea>();
    std::unique_ptr<FakeAgentd> daemon;
    CredentialsPageModel page;
};

// The preset values are ones a real load would overwrite: without a keyring service the flag would
// go to false, and the facts area holds "work-key", not "old". Finding both unchanged shows that
// the load left them alone.
TEST_F(CredentialsPageModelTest, LoadOnASeededPlatformChangesNothingAndAsksNothing)
{
    shown(true);
    ThisMacModel thisMac;
    page.setExports(true);
    page.setFacts(QList<CredentialFacts> { CredentialFacts { u"old"_s, std::nullopt, std::nullopt } });
    // Drops what the setup sent, so that sent() lists the load's requests alone.
    fake.clearRequests();

    runTask(page.load(model.get(), &thisMac));

    EXPECT_TRUE(page.exports());
    ASSERT_TRUE(page.facts());
    EXPECT_EQ(page.facts()->value(0).id, u"old"_s);
    EXPECT_TRUE(sent().isEmpty()) << lines(sent());
}

TEST_F(CredentialsPageModelTest, AFailedFactsReadKeepsTheFactsOfTheLastGoodOne)
{
    ThisMacModel thisMac;
    runTask(page.load(model.get(), &thisMac));
    ASSERT_TRUE(page.facts());
    ASSERT_EQ(page.facts()->size(), 1);
    EXPECT_EQ(page.facts()->value(0).id, u"work-key"_s);
    EXPECT_TRUE(page.facts()->value(0).expiresAt);

    // A refusal, then an answer that is no list, then no client at all.
    const QList<CredentialFacts> kept = *page.facts();
    // Attached after the first good load, so the expected count of 0 covers just the three failing
    // ones.
    QSignalSpy changes(&page, &CredentialsPageModel::factsChanged);
    facts.force(FakeResponse::error(500, u"internal"_s));
    runTask(page.load(model.get(), &thisMac));
    facts.force(FakeResponse::ok(R"({"other":1})"));
    runTask(page.load(model.get(), &thisMac));
    // Comes last because the user is not put back, and every later load would be without a client.
    user.reset();
    runTask(page.load(model.get(), &thisMac));
    EXPECT_EQ(page.facts(), kept);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CredentialsPageModelTest, TheExportFlagFollowsTheKeyringServiceAndIsOffWithoutOne)
{
    startKeyring(true);
    const std::unique_ptr<ThisMacModel> withKeyring = thisMacWithKeyring();
    runTask(page.load(model.get(), withKeyring.get()));
    EXPECT_TRUE(page.exports());

    // No keyring service set up: off, without asking anything.
    ThisMacModel without;
    // The flag is true from the step before, so false here is a change this load made.
    runTask(page.load(model.get(), &without));
    EXPECT_FALSE(page.exports());

    // A service that has stopped answering: off.
    page.setExports(true);
    daemon->stop();
    runTask(page.load(model.get(), withKeyring.get()));
    EXPECT_FALSE(page.exports());

    // A service that does not read values back: off.
    startKeyring(false);
    page.setExports(true);
    // Made after startKeyring(false), so its client takes the path of the new daemon and not of
    // the stopped one.
    const std::unique_ptr<ThisMacModel> refusing = thisMacWithKeyring();
    runTask(page.load(model.get(), refusing.get()));
    EXPECT_FALSE(page.exports());
}

TEST_F(CredentialsPageModelTest, ASecondCopyWhileOneIsUnderWaySendsNoSecondExport)
{
    startKeyring();
    runTask(model->refresh());
    const std::shared_ptr<AgentdCredentialStore> keychain = std::make_shared<AgentdCredentialsClient>(keyringClient());
    // Keeps the first copy suspended at its read of this credential, which gives the second call a
    // fixed moment to arrive in. One waiting request shows that the first copy has got that far.
    const auto hold = fake.hold("GET", u"/v1/platform/credentials/work-key"_s);

    // Declared before firstRun because the running capture writes its result here through the
    // pointer.
    detail::Outcome<void> first;
    auto firstRun = detail::capture(page.copyToVault(workKey(), model.get(), keychain), &first);
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    EXPECT_EQ(page.copies().value(u"work-key"_s), VaultCopy::saving());

    // The second press returns at once and leaves the copy under way alone.
    runTask(page.copyToVault(workKey(), model.get(), keychain));
    EXPECT_EQ(page.copies().value(u"work-key"_s), VaultCopy::saving());

    // Cleared before the release, so that the checks on sent() see only what the copy does once it
    // goes on.
    fake.clearRequests();
    hold->release();
    ASSERT_TRUE(spinFor([&] { return first.done; }));
    EXPECT_FALSE(first.error);
    EXPECT_TRUE(page.copies().isEmpty());
    EXPECT_EQ(exportsAsked(), 1);
    EXPECT_EQ(keys.names(), QStringList { u"GITHUB_TOKEN"_s });
    // The value went in, the platform was read again, then the facts.
    EXPECT_TRUE(refreshed()) << lines(sent());
    EXPECT_EQ(sent().last(), u"GET /v1/platform/credentials"_s) << lines(sent());
    ASSERT_TRUE(page.facts());
    EXPECT_EQ(page.facts()->value(0).id, u"work-key"_s);
}

TEST_F(CredentialsPageModelTest, AFailedCopyIsKeptWithItsSentenceUntilARetrySucceeds)
{
    startKeyring();
    runTask(model->refresh());
    QList<std::optional<VaultCopy>> seen;
    // Records the entry for "work-key" at each change, with nullopt standing for no entry, so that
    // short-lived states such as saving are caught too.
    QObject::connect(&page, &CredentialsPageModel::copiesChanged, &page, [&] {
        const auto found = page.copies().constFind(u"work-key"_s);
        seen.append(found == page.copies().constEnd() ? std::nullopt : std::optional<VaultCopy>(*found));
    });

    // No keyring service: failed at once, never saving.
    runTask(page.copyToVault(workKey(), model.get(), nullptr));
    const VaultCopy unreachable = VaultCopy::failed(AgentdCredentialFailure(u"agentd_unreachable"_s).userText());
    // Two empty sentences would compare equal, so the expected one is first shown to have text.
    EXPECT_FALSE(unreachable.failure.isEmpty());

    // Nobody signed in: the client's sentence.
    const std::shared_ptr<AgentdCredentialStore> keychain = std::make_shared<AgentdCredentialsClient>(keyringClient());
    const std::optional<AccountUser> person = user;
    user.reset();
    runTask(page.copyToVault(workKey(), model.get(), keychain));
    const VaultCopy signedOut = VaultCopy::failed(CloudFailure(u"sign_in_required"_s, std::nullopt).userText());

    user = person;
    runTask(page.copyToVault(workKey(), model.get(), keychain));
    // The first attempt adds one failed entry, the signed-out one saving and then failed, and the
    // retry saving and then no entry: five changes for three calls.
    EXPECT_EQ(seen,
        (QList<std::optional<VaultCopy>> {
            unreachable, VaultCopy::saving(), signedOut, VaultCopy::saving(), std::nullopt }));
    // One export over three attempts: the signed-out copy failed before it asked the keyring for
    // the value.
    EXPECT_EQ(exportsAsked(), 1);
    EXPECT_EQ(keys.names(), QStringList { u"GITHUB_TOKEN"_s });
}

TEST_F(CredentialsPageModelTest, ResetPutsEveryFieldBack)
{
    page.setSelected(u"entry:a"_s);
    page.setOpened(u"entry:a"_s);
    page.setCreating(true);
    page.setExports(true);
    // An empty list is still a value, so the check after the reset tells "no facts read" from
    // "read, but none".
    page.setFacts(QList<CredentialFacts> {});
    page.setFixedNow(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // Without a keychain the copy fails at once and leaves a failed entry, which gives the reset
    // something to remove from copies().
    runTask(page.copyToVault(workKey(), model.get(), nullptr));

    page.resetForTests();
    EXPECT_FALSE(page.selected());
    EXPECT_FALSE(page.opened());
    EXPECT_FALSE(page.creating());
    EXPECT_FALSE(page.exports());
    EXPECT_FALSE(page.facts());
    EXPECT_FALSE(page.fixedNow());
    EXPECT_TRUE(page.copies().isEmpty());
}

} // namespace
