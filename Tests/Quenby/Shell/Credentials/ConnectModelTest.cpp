#include "Shell/Credentials/ConnectModel.h"

#include "Agentd/AgentdPeer.h"
#include "Agentd/ThisMacStatus.h"
#include "Cloud/CloudWords.h"
#include "Credentials/ConnectHome.h"
#include "Credentials/ConnectKeyOption.h"
#include "Credentials/ConnectWords.h"
#include "Shell/Models/ThisMacModel.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Fakes/Platform/FakeCredentialFactsArea.h"
#include "Fakes/Platform/FakeSignInArea.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Case = ConnectFlow::Phase::Case;

const QByteArray connectTestToken
    = "sk-ant-oat01-PLANTEDsecretHEAD0123456789abcdefghijTAILxyz0123456789_-ABCDEFGHIJKLMNOP";

// A connect model over the platform model of the fixture and a This Computer model that never
// polls; its tool search runs a stand-in shell that reports the tool written into `bin`, and
// the sign-in on this computer runs that tool in a real pseudo-terminal with short pauses.
class ConnectModelTest : public PlatformAreaFixture
{
protected:
    ConnectModelTest()
    {
        QDir().mkpath(folder.filePath(u"root"_s));
        QFile::setPermissions(folder.filePath(u"root"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A stand-in login shell: it notes its arguments and prints the search's marker lines
    // naming `tool` (none: nothing found).
    void shellFinding(const std::optional<QString> &tool)
    {
        const QByteArray path = tool ? QFile::encodeName(*tool) : QByteArray();
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
            + QFile::encodeName(folder.filePath(u"shell-args"_s))
            + "'\nprintf '\\n__larkwell_connect__%s\\n__larkwell_connect__%s\\n' '" + path + "' /usr/bin:/bin\n";
        shell = executable(u"login-shell"_s, script);
    }

    QString executable(const QString &name, const QByteArray &body)
    {
        const QString path = folder.write(u"bin/"_s + name, body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // A Claude tool that prints its sign-in page, asks for a code, notes it and prints a token.
    QString claudeSigningIn()
    {
        return executable(u"claude"_s,
            "#!/bin/sh\nprintf 'https://claude.ai/oauth/authorize?state=abc\\r\\n'\n"
            "printf 'Paste code here if prompted > '\nIFS= read -r code\n"
            "printf '%s' \"$code\" > '"
                + QFile::encodeName(folder.filePath(u"code"_s)) + "'\nprintf 'Your token:\\n\\n" + connectTestToken
                + "\\n\\nStore this token somewhere safe.\\n'\nexec sleep 30\n");
    }

    ConnectModel::Services services()
    {
        ConnectModel::Services made;
        made.shell = shell;
        // No test here means the lookup's limit: long enough that no busy machine reaches it.
        made.lookupLimit = std::chrono::minutes(10);
        made.macTiming.enterDelay = 30ms;
        made.macTiming.quietPoll = 10ms;
        made.macTiming.tokenGrace = 100ms;
        made.macTiming.termGrace = 100ms;
        made.macTiming.reapStep = 5ms;
        made.temporaryRoot = folder.filePath(u"root"_s);
        made.pageHosts = [](const QString &host) { return host == u"claude.ai"_s || host == u"auth.openai.com"_s; };
        return made;
    }

    ConnectModel &connect(ConnectRuntime runtime, std::optional<ConnectFlow> seeded = std::nullopt)
    {
        if (!model)
            shown();
        made = std::make_unique<ConnectModel>(runtime, *model, thisMac(), std::move(seeded), services());
        return *made;
    }

    ThisMacModel &thisMac()
    {
        if (!here)
            here = std::make_unique<ThisMacModel>();
        return *here;
    }

    // This computer set up and ready, its keyring behind the fake daemon.
    void readyWithKeyring()
    {
        daemon = std::make_unique<FakeAgentd>(QJsonObject {
            { u"mode"_s, u"stateful"_s }, { u"state"_s, QJsonObject { { u"credentials"_s, QJsonArray() } } } });
        ASSERT_TRUE(daemon->start());
        ThisMacModel::Services made;
        made.credentials.emplace(daemon->socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
        here = std::make_unique<ThisMacModel>(std::move(made));
        setPhase(ThisMacStatus::Phase::ready);
    }

    void setPhase(ThisMacStatus::Phase phase)
    {
        ThisMacStatus status = thisMac().status();
        status.phase = phase;
        thisMac().setStatus(status);
    }

    bool reaches(Case phase, std::chrono::milliseconds limit = test::untilDone)
    {
        const bool reached = spinFor([this, phase] { return made->flow().phase().value() == phase; }, limit);
        if (!reached)
            ADD_FAILURE() << "phase " << int(made->flow().phase().value()) << ": "
                          << made->flow().phase().text().toStdString();
        return reached;
    }

    [[nodiscard]] QStringList platformWrites() const
    {
        QStringList lines;
        for (const QString &line : sent()) {
            if (!line.startsWith(u"GET "_s))
                lines.append(line);
        }
        return lines;
    }

    [[nodiscard]] QByteArray mark(const QString &name) const { return folder.read(name); }

    // An older sign-in credential of the runtime that nothing uses, with its vault key.
    void olderSignIn(const QString &id, const QString &key)
    {
        library.putCredential(QJsonObject {
            { u"id"_s, id },
            { u"name"_s, u"Claude (Connect)"_s },
            { u"provider"_s, u"anthropic"_s },
            { u"kind"_s, u"subscription-token"_s },
            { u"cloud"_s, QJsonObject { { u"key"_s, key } } },
        });
        facts.putFacts(id, QJsonObject { { u"usedBy"_s, QJsonArray() } });
        this->keys.putKey(key, { .value = "old" });
    }

    FakeSignInArea &signIn = fake.area<FakeSignInArea>();
    FakeCredentialFactsArea &facts = fake.area<FakeCredentialFactsArea>();
    TempDir folder;
    QString shell;
    std::unique_ptr<FakeAgentd> daemon;
    std::unique_ptr<ThisMacModel> here;
    std::unique_ptr<ConnectModel> made;
};

QJsonObject connectRecord(const QString &state, const QString &url = QString())
{
    QJsonObject record { { u"state"_s, state } };
    if (!url.isEmpty())
        record.insert(u"url"_s, url);
    return record;
}

TEST_F(ConnectModelTest, StartLooksOnlyFromLookingOnALiveModelWithATool)
{
    shellFinding(std::nullopt);
    ConnectFlow choosing(ConnectRuntime::claude);
    choosing.found(false);
    const struct
    {
        const char *name;
        ConnectRuntime runtime;
        std::optional<ConnectFlow> seeded;
        bool past;
        bool looks;
    } cases[] = {
        { "a live Claude model", ConnectRuntime::claude, std::nullopt, false, true },
        { "seeded, even while looking", ConnectRuntime::codex, ConnectFlow(ConnectRuntime::codex), false, false },
        { "OpenCode, which has no tool", ConnectRuntime::opencode, std::nullopt, false, false },
        { "past looking", ConnectRuntime::claude, std::nullopt, true, false },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        QFile::remove(folder.filePath(u"shell-args"_s));
        ConnectModel &connecting = connect(entry.runtime, entry.seeded);
        if (entry.past)
            connecting.setFlow(choosing);
        const ConnectFlow before = connecting.flow();
        connecting.start();
        EXPECT_EQ(connecting.working(), entry.looks);
        if (entry.looks) {
            ASSERT_TRUE(reaches(Case::choose));
            EXPECT_EQ(connecting.flow().cliFound(), false);
            EXPECT_FALSE(connecting.working());
            // Nothing counted with "-lc", so it looked once more with "-ilc".
            EXPECT_EQ(mark(u"shell-args"_s), "-lc\n-ilc\n");
        } else {
            EXPECT_EQ(connecting.flow(), before);
            EXPECT_EQ(mark(u"shell-args"_s), QByteArray());
        }
    }
}

TEST_F(ConnectModelTest, SignInHereTakesThePastedCodeAndSavesTheTokenInTheVault)
{
    shellFinding(claudeSigningIn());
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    connecting.start();
    ASSERT_TRUE(reaches(Case::choose));
    ASSERT_TRUE(connecting.cli().has_value());
    EXPECT_EQ(connecting.flow().primary(), ConnectFlow::Route::mac);

    connecting.choose(ConnectFlow::Route::mac);
    ASSERT_EQ(connecting.flow().phase().value(), Case::browser);
    ASSERT_TRUE(spinFor([&] { return connecting.flow().phase().pasteCode(); }));
    EXPECT_EQ(connecting.flow().phase().url(), QUrl(u"https://claude.ai/oauth/authorize?state=abc"_s));
    // The tool opens its own page; the model opens nothing.
    EXPECT_TRUE(opener->opened().isEmpty());

    connecting.setCode(u"  code-42 \n"_s);
    connecting.submitCode();
    EXPECT_EQ(connecting.code(), QString());
    const bool doneNow = reaches(Case::done);
    EXPECT_EQ(mark(u"code"_s), "code-42");
    ASSERT_TRUE(doneNow);
    EXPECT_EQ(connecting.flow().phase().text(), u"Claude (Connect)"_s);
    EXPECT_FALSE(connecting.macRunning());

    const QStringList names = keys.names();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(keys.key(names.first())->value, connectTestToken);
    ASSERT_EQ(platformWrites().size(), 2) << lines(platformWrites());
    EXPECT_TRUE(platformWrites().at(0).startsWith(u"PUT /v1/cloud/keys/"_s));
    EXPECT_TRUE(platformWrites().at(1).startsWith(u"PUT /v1/platform/credentials/"_s));
    // The platform was read again after the save, and the new entry is listed.
    EXPECT_TRUE(refreshed());
    ASSERT_EQ(model->credentials().size(), 1);
    EXPECT_EQ(model->credentials().first().key, names.first());
}

TEST_F(ConnectModelTest, ASignInHereThatStopsAtOnceFallsBackToTheCloud)
{
    shellFinding(executable(u"claude"_s, "#!/bin/sh\necho 'cannot run here'\nexit 3\n"));
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    connecting.start();
    ASSERT_TRUE(reaches(Case::choose));
    connecting.choose(ConnectFlow::Route::mac);
    ASSERT_TRUE(spinFor([&] { return signIn.started().size() == 1; }));
    EXPECT_EQ(signIn.started(), QStringList { u"claude-code"_s });
    EXPECT_EQ(connecting.flow().route(), ConnectFlow::Route::cloud);
    EXPECT_EQ(connecting.flow().phase().value(), Case::cloudStarting);
    EXPECT_TRUE(connecting.working());
}

TEST_F(ConnectModelTest, ASignInHereMakesItsHomeInTheFolderTheStartSweeps)
{
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath(u"root"_s)));
    shellFinding(executable(u"claude"_s,
        "#!/bin/sh\nprintf '%s' \"$HOME\" > '" + QFile::encodeName(folder.filePath(u"home"_s)) + "'\nexit 3\n"));
    shown();
    ConnectModel::Services unrooted = services();
    unrooted.temporaryRoot.clear();
    made = std::make_unique<ConnectModel>(ConnectRuntime::claude, *model, thisMac(), std::nullopt, std::move(unrooted));
    made->start();
    ASSERT_TRUE(reaches(Case::choose));
    made->choose(ConnectFlow::Route::mac);
    ASSERT_TRUE(spinFor([&] { return !mark(u"home"_s).isEmpty(); }));

    // The application's start sweeps ConnectHome's own folder: a home a crash leaves there
    // is found.
    const std::optional<QString> swept = ConnectHome::defaultRoot();
    ASSERT_TRUE(swept.has_value());
    const QFileInfo home(QFile::decodeName(mark(u"home"_s)));
    EXPECT_EQ(home.absolutePath(), *swept);
    EXPECT_TRUE(home.fileName().startsWith(ConnectHome::prefix()));
}

TEST_F(ConnectModelTest, ACloudSignInOpensEachPageOnceAndTakesAPastedCode)
{
    const QString first = u"https://claude.ai/oauth/one"_s;
    const QString second = u"https://claude.ai/oauth/two"_s;
    signIn.setReads({ connectRecord(u"starting"_s), connectRecord(u"waiting"_s, first),
        connectRecord(u"waiting"_s, first), connectRecord(u"needs_code"_s, second) });
    signIn.setAfterCode(connectRecord(u"waiting"_s, second));
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    connecting.choose(ConnectFlow::Route::cloud);
    // Every pause is stepped over as it comes until the code is asked for: waiting for exactly
    // one pause at each of four polls would wait for good if any other pause stood beside a
    // poll's, and a pause stepped over too soon left the last poll asleep.
    ASSERT_TRUE(spinFor([&] {
        if (connecting.flow().phase().value() == Case::cloudNeedsCode)
            return true;
        if (sleeps.sleeping() > 0)
            sleeps.advance(ConnectFlow::pollInterval);
        return false;
    }));
    EXPECT_EQ(opener->opened(), (QList<QUrl> { QUrl(first), QUrl(second) }));
    ASSERT_TRUE(connecting.cloudSession().has_value());

    connecting.setCode(u" 7H3-C0D3\n"_s);
    connecting.submitCode();
    EXPECT_EQ(connecting.code(), QString());
    ASSERT_TRUE(reaches(Case::cloudWaiting));
    EXPECT_EQ(signIn.codes(), QStringList { u"7H3-C0D3"_s });
    // The page answered again is the one already open.
    EXPECT_EQ(opener->opened().size(), 2);

    // Closing the sheet withdraws the session once.
    connecting.cancel();
    ASSERT_TRUE(spinFor([this] { return signIn.cancelled().size() == 1; }));
    EXPECT_FALSE(connecting.cloudSession().has_value());
    EXPECT_EQ(connecting.flow().phase().value(), Case::cloudWaiting);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(signIn.cancelled().size(), 1);
}

TEST_F(ConnectModelTest, ACloudSignInStillRunningAfterTenMinutesIsStoppedAndWithdrawn)
{
    signIn.setReads({ connectRecord(u"waiting"_s, u"https://claude.ai/oauth/one"_s) });
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    connecting.choose(ConnectFlow::Route::cloud);
    // 600 s at 1.5 s a poll: 400 pauses.
    int pauses = 0;
    while (connecting.flow().phase().value() != Case::failed && pauses < 500) {
        ASSERT_TRUE(
            spinFor([&] { return sleeps.sleeping() == 1 || connecting.flow().phase().value() == Case::failed; }));
        if (connecting.flow().phase().value() == Case::failed)
            break;
        sleeps.advance(ConnectFlow::pollInterval);
        ++pauses;
    }
    EXPECT_EQ(pauses, 400);
    EXPECT_EQ(connecting.flow().phase(), ConnectFlow::Phase::failed(ConnectWords::cloudTimedOut.toString()));
    ASSERT_TRUE(spinFor([this] { return signIn.cancelled().size() == 1; }));
    EXPECT_FALSE(connecting.working());
    EXPECT_FALSE(connecting.cloudSession().has_value());
}

TEST_F(ConnectModelTest, APlatformWithoutCloudSignInsLeadsToTheKeyWithoutAFailure)
{
    signIn.force(FakeSignInArea::Route::start, FakeResponse::error(404, u"not_deployed"_s));
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    ConnectFlow choosing(ConnectRuntime::claude);
    choosing.found(false);
    connecting.setFlow(choosing);
    ASSERT_EQ(connecting.flow().primary(), ConnectFlow::Route::cloud);
    connecting.choose(ConnectFlow::Route::cloud);
    ASSERT_TRUE(reaches(Case::key));
    EXPECT_FALSE(connecting.flow().cloudOffered());
    EXPECT_EQ(connecting.flow().route(), ConnectFlow::Route::key);
    EXPECT_FALSE(connecting.working());

    // Any other refusal: the platform's sentence for a code it has one for, else the
    // runtime's own.
    const struct
    {
        QString code;
        QString sentence;
    } refusals[] = {
        { u"sign_in_required"_s, CloudWords::sentence(u"sign_in_required"_s) },
        { u"teapot_refused"_s, ConnectWords::failure(std::nullopt, ConnectRuntime::codex) },
    };
    for (const auto &entry : refusals) {
        SCOPED_TRACE(entry.code.toStdString());
        ASSERT_NE(entry.sentence, CloudWords::defaultSentence());
        signIn.force(FakeSignInArea::Route::start, FakeResponse::error(403, entry.code));
        ConnectModel &refused = connect(ConnectRuntime::codex);
        refused.choose(ConnectFlow::Route::cloud);
        ASSERT_TRUE(reaches(Case::failed));
        EXPECT_EQ(refused.flow().phase().text(), entry.sentence);
    }
}

// Once the sign-in is done the credential is saved: reading the session again and clearing
// what it replaces are extras, and a failure there must not turn the phase to failed.
TEST_F(ConnectModelTest, DoneStaysDoneWhenTheSessionCannotBeReadAgain)
{
    library.putCredential(QJsonObject { { u"id"_s, u"crd-new"_s }, { u"name"_s, u"Claude (Connect)"_s },
        { u"provider"_s, u"anthropic"_s }, { u"kind"_s, u"subscription-token"_s },
        { u"cloud"_s, QJsonObject { { u"key"_s, u"CLAUDE_NEW"_s } } } });
    facts.putFacts(u"crd-new"_s, QJsonObject { { u"usedBy"_s, QJsonArray() } });
    keys.putKey(u"CLAUDE_NEW"_s, { .value = "new" });
    olderSignIn(u"crd-old"_s, u"CLAUDE_OLD"_s);
    QJsonObject done = connectRecord(u"done"_s);
    done.insert(u"credential"_s, QJsonObject { { u"id"_s, u"crd-new"_s }, { u"name"_s, u"Claude (Connect)"_s } });

    for (const bool rereadFails : { true, false }) {
        SCOPED_TRACE(rereadFails ? "the second read fails" : "the second read answers");
        signIn.setReads({ done });
        // The first read answers; the second is refused.
        signIn.force(FakeSignInArea::Route::read, std::nullopt);
        fake.clearRequests();
        ConnectModel &connecting = connect(ConnectRuntime::claude);
        if (rereadFails) {
            QObject::connect(&connecting, &ConnectModel::changed, &connecting, [this, &connecting] {
                if (connecting.flow().phase().value() == Case::done)
                    signIn.force(FakeSignInArea::Route::read, FakeResponse::error(500, u"unavailable"_s));
            });
        }
        connecting.choose(ConnectFlow::Route::cloud);
        ASSERT_TRUE(reaches(Case::done));
        ASSERT_TRUE(spinFor([&] { return !connecting.working(); }));
        if (rereadFails) {
            ASSERT_TRUE(spinFor([this] { return refreshed(); }));
            for (int turn = 0; turn < 50; ++turn)
                QCoreApplication::processEvents();
            EXPECT_EQ(connecting.flow().phase().value(), Case::done);
            EXPECT_TRUE(library.credential(u"crd-old"_s).has_value());
            EXPECT_TRUE(keys.key(u"CLAUDE_OLD"_s).has_value());
        } else {
            ASSERT_TRUE(spinFor([this] { return !library.credential(u"crd-old"_s).has_value(); })) << lines(sent());
            ASSERT_TRUE(spinFor([this] { return !keys.key(u"CLAUDE_OLD"_s).has_value(); }));
            EXPECT_TRUE(library.credential(u"crd-new"_s).has_value());
            EXPECT_EQ(connecting.flow().phase().value(), Case::done);
        }
        EXPECT_TRUE(signIn.cancelled().isEmpty());
    }
}

TEST_F(ConnectModelTest, APastedKeyGoesToTheVaultOrStaysOnThisComputer)
{
    readyWithKeyring();
    const struct
    {
        const char *name;
        bool local;
        ThisMacStatus::Phase phase;
        bool inKeyring;
    } cases[] = {
        { "vault chosen", false, ThisMacStatus::Phase::ready, false },
        { "this computer chosen and ready", true, ThisMacStatus::Phase::ready, true },
        { "this computer chosen but not ready", true, ThisMacStatus::Phase::notAnswering, false },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        setPhase(entry.phase);
        const qsizetype keysBefore = keys.names().size();
        ConnectModel &connecting = connect(ConnectRuntime::opencode);
        ASSERT_EQ(connecting.flow().phase().value(), Case::key);
        connecting.setLocal(entry.local);
        connecting.setKey(u"  sk-opencode-\n"_s);
        connecting.saveKey();
        // Empty before anything is sent.
        EXPECT_EQ(connecting.key(), QString());
        EXPECT_EQ(connecting.flow().phase().value(), Case::saving);
        ASSERT_TRUE(reaches(Case::done));
        const QJsonArray items = daemon->state().value(u"credentials"_s).toArray();
        if (entry.inKeyring) {
            EXPECT_EQ(keys.names().size(), keysBefore);
            ASSERT_FALSE(items.isEmpty());
            EXPECT_EQ(QByteArray::fromBase64(items.last().toObject().value(u"base64"_s).toString().toLatin1()),
                "sk-opencode-");
        } else {
            ASSERT_EQ(keys.names().size(), keysBefore + 1);
            EXPECT_EQ(keys.key(keys.names().last())->value, "sk-opencode-");
        }
    }
}

TEST_F(ConnectModelTest, BlankBoxesSendNothingAndSaveKeyWaitsForTheKeyForm)
{
    ConnectModel &connecting = connect(ConnectRuntime::claude);
    ConnectFlow choosing(ConnectRuntime::claude);
    choosing.found(false);
    connecting.setFlow(choosing);
    connecting.setKey(u"kept"_s);
    connecting.saveKey();
    EXPECT_EQ(connecting.key(), u"kept"_s);
    EXPECT_EQ(connecting.flow().phase().value(), Case::choose);

    connecting.choose(ConnectFlow::Route::key);
    ASSERT_EQ(connecting.flow().phase().value(), Case::key);
    connecting.setKey(u" \n\t"_s);
    connecting.saveKey();
    EXPECT_EQ(connecting.key(), QString());
    EXPECT_EQ(connecting.flow().phase().value(), Case::key);

    connecting.setCode(u"   "_s);
    connecting.submitCode();
    EXPECT_EQ(connecting.code(), QString());
    // The browser phase without a sign-in running drops a code.
    ConnectFlow browsing(ConnectRuntime::claude);
    browsing.found(true);
    browsing.chose(ConnectFlow::Route::mac);
    connecting.setFlow(browsing);
    connecting.setCode(u"123"_s);
    connecting.submitCode();
    EXPECT_EQ(connecting.code(), QString());
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(platformWrites().isEmpty()) << lines(platformWrites());
    EXPECT_TRUE(signIn.codes().isEmpty());
}

TEST_F(ConnectModelTest, AKeySaveThatFailsShowsThePlatformsSentence)
{
    keys.force(FakeKeysArea::Route::create, FakeResponse::error(403, u"forbidden"_s));
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    ConnectModel &connecting = connect(ConnectRuntime::codex);
    connecting.choose(ConnectFlow::Route::key);
    connecting.setKey(u"sk-openai"_s);
    connecting.saveKey();
    ASSERT_TRUE(reaches(Case::failed));
    EXPECT_FALSE(connecting.flow().phase().text().isEmpty());
    EXPECT_TRUE(library.credential(u"openai-api-key"_s) == std::nullopt);

    // Signed out: the client cannot be made, and its sentence shows.
    user.reset();
    connecting.back();
    connecting.choose(ConnectFlow::Route::key);
    connecting.setKey(u"sk-openai"_s);
    connecting.saveKey();
    EXPECT_EQ(connecting.flow().phase(),
        ConnectFlow::Phase::failed(CloudFailure(u"sign_in_required"_s, std::nullopt).userText()));
}

} // namespace
