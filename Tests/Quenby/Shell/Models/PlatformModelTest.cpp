/*
 * Checks how the platform model reads an account and publishes it: the probe, the refresh, the two
 * polling loops and the change from one person to another. A fake platform records each request,
 * so tests compare the order of reads as well as the resulting state. Time is faked too: a loop
 * counts as idle once it sleeps, and advancing the clock starts its next pass. After a live start
 * the approval watch is one sleeper, so a second sleeper means the agent-list watch has finished a
 * pass. State that code outside may not write is set through the model's Context.
 */
#include "Shell/Models/PlatformModel.h"

#include "Account/LarkwellAccount.h"
#include "Board/BoardCounts.h"
#include "Agentd/AgentdLocation.h"
#include "Cloud/CloudFailure.h"
#include "Library/Marketplace.h"
#include "Placement/NoticeDismissals.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/AgentListRead.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/ApprovalAlerts.h"
#include "Shell/Models/PlatformMoves.h"
#include "Support/DecodingError.h"

#include "Quenby/Shell/PlatformModelFixture.h"
#include "Support/ScopedEnvironment.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby::test {
namespace {

// The requests of a full refresh of an account with no connection to sign in, in order.
const QStringList fullRefresh { u"GET /v1/platform/agents"_s, u"GET /v1/platform/boards"_s,
    u"GET /v1/platform/devices"_s, u"GET /v1/platform/profiles"_s, u"GET /v1/platform/export"_s,
    u"GET /v1/cloud/keys"_s, u"GET /v1/platform/skills"_s, u"GET /v1/platform/mcps"_s, u"GET /v1/platform/teams"_s };

// Without a sign-in the run has no auth entry at all. That is how the probe tells which
// connections have a sign-in state to ask for.
QJsonObject connection(const QString &id, std::optional<QString> signIn)
{
    QJsonObject run { { u"kind"_s, u"remote"_s }, { u"url"_s, u"https://mcp.example.dev"_s },
        { u"transport"_s, u"streamable-http"_s } };
    if (signIn)
        run.insert(u"auth"_s, QJsonObject { { u"kind"_s, u"oauth"_s }, { u"credential"_s, *signIn } });
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"title"_s, u"Server"_s }, { u"run"_s, run },
        { u"inputs"_s, QJsonObject { { u"env"_s, QJsonObject() }, { u"headers"_s, QJsonObject() } } },
        { u"allow"_s, QJsonArray() }, { u"tools"_s, QJsonObject() } };
}

QJsonObject skillObject(const QString &id)
{
    return QJsonObject { { u"schema"_s, 1 }, { u"id"_s, id }, { u"name"_s, id.toUpper() },
        { u"description"_s, QString(u"Does "_s + id) }, { u"runsCode"_s, false }, { u"files"_s, QJsonArray() } };
}

class PlatformModelTest : public PlatformModelFixture
{
public:
    // The requests of the list reads a refresh makes, without the reads of single entries
    // that some listings make.
    [[nodiscard]] QStringList listReads() const
    {
        // Listing skills or connections also fetches single entries, whose number depends on what
        // a test stored. Dropping lines that are not in the full refresh leaves a list that can be
        // compared with its first steps.
        QStringList made = sent();
        made.removeIf([](const QString &line) { return !fullRefresh.contains(line); });
        return made;
    }
};

// ---- Client -------------------------------------------------------------------------------

TEST_F(PlatformModelTest, TheClientNeedsAnAddressAndThenASignedInPerson)
{
    struct Case
    {
        const char *name;
        bool configured;
        bool signedIn;
        QString code;
    };
    // The second case settles the order of the checks: with neither an address nor a person, the
    // missing address is the one reported.
    const QList<Case> cases {
        { "no address", false, true, u"not_deployed"_s },
        { "no address, signed out", false, false, u"not_deployed"_s },
        { "signed out", true, false, u"sign_in_required"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        configured = each.configured;
        if (each.signedIn)
            signIn(u"person-a"_s);
        else
            user.reset();
        make();
        try {
            (void)model->client();
            ADD_FAILURE() << "a client was made";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), each.code);
            EXPECT_EQ(failure.detail(), std::nullopt);
        }
        // Unlike client, which throws, probe and refresh end quietly when no client can be made.
        // They send nothing and leave the support value as a new model has it.
        runTask(model->probe());
        runTask(model->refresh());
        EXPECT_EQ(fake.requestCount(), 0);
        EXPECT_EQ(model->support(), PlatformSupport());
        EXPECT_FALSE(model->watchingApprovals());
    }
}

TEST_F(PlatformModelTest, AClientSendsTheSignedInPersonsTokenToTheConfiguredPlatform)
{
    make();
    runTask(model->client().send(u"/v1/platform/agents"_s, "GET"));
    ASSERT_EQ(fake.requestCount(), 1);
    // The token comes from the fixture's signed-in person, so this follows it from the services
    // through the client into the header.
    EXPECT_EQ(fake.lastRequest().header("Authorization"), QByteArray("Bearer test-token"));
}

TEST_F(PlatformModelTest, TheApplicationsServicesReadTheConfiguredAddressAndTheAccountsPerson)
{
    if (!AgentdLocation::honoursEnvironment())
        GTEST_SKIP() << "this build does not take the platform's address from the environment";
    // An account with no services has nobody signed in. That makes the missing person the expected
    // answer as soon as the address is usable.
    LarkwellAccount account(LarkwellAccount::Services {});
    make(PlatformModel::Services::forAccount(account));
    ScopedEnvironment environment;
    struct Case
    {
        QByteArray address;
        QString code;
    };
    // An ftp address counts as no address, so the answer is not_deployed. With the fake's own
    // address that check passes, and the missing person is reported in its place.
    const QList<Case> cases {
        { fake.origin().toString().toUtf8(), u"sign_in_required"_s },
        { "ftp://platform.example", u"not_deployed"_s },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.address.toStdString());
        // The model was made before this and is not made again between the cases. Different
        // answers from one model show that the address is read when a client is asked for.
        environment.set("LARKWELL_AUTH_URL", each.address);
        try {
            (void)model->client();
            ADD_FAILURE() << "a client was made for nobody";
        } catch (const CloudFailure &failure) {
            EXPECT_EQ(failure.code(), each.code);
        }
    }
}

TEST_F(PlatformModelTest, TheFailureSentenceIsTheCodesSentenceWithTheDetailElseTheErrorsText)
{
    const CloudFailure refused(u"agent_busy"_s, u"Still saving."_s);
    EXPECT_EQ(PlatformModel::sentence(refused).toStdString(), refused.userText().toStdString());
    EXPECT_TRUE(PlatformModel::sentence(refused).endsWith(u"\nStill saving."_s));
    // An error that is not a CloudFailure has no code to word, so its own text is shown as it is.
    EXPECT_EQ(PlatformModel::sentence(std::make_exception_ptr(std::runtime_error("disk full"))), u"disk full"_s);
}

// ---- Seeded models and update ---------------------------------------------------------------

TEST_F(PlatformModelTest, ASeededModelSendsNothing)
{
    PlatformModel::Services made = services();
    made.seeded = true;
    make(std::move(made));
    // Says that the platform is there, so it is the seeding that keeps the calls below from
    // sending and not an unknown support value.
    PlatformModel::Context(*model).setSupport(PlatformSupport::present({}));
    runTask(model->probe());
    runTask(model->refresh());
    runTask(model->loadOwnSettings());
    runTask(model->readSignIns());
    model->watch();
    model->watchApprovals();
    // A seeded model does not even count the page as a watcher, so nothing is left that could
    // start a loop later.
    EXPECT_EQ(model->watchers(), 0);
    EXPECT_FALSE(model->watching());
    EXPECT_FALSE(model->watchingApprovals());
    EXPECT_EQ(sleeps.sleeping(), 0);
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(readAheads, 0) << "the marketplaces read nothing ahead for sample data";

    // A model made without services is a seeded one.
    PlatformModel sample;
    EXPECT_TRUE(sample.seeded());
    EXPECT_THROW((void)sample.client(), CloudFailure);
}

TEST_F(PlatformModelTest, AnEqualValueWakesNoObserver)
{
    make();
    QSignalSpy focus(model.get(), &PlatformModel::libraryFocusChanged);
    QSignalSpy following(model.get(), &PlatformModel::followingChanged);
    model->setLibraryFocus(u"skills"_s);
    model->setLibraryFocus(u"skills"_s);
    // The setter returns whether the value changed. The same map given twice is true, then false,
    // and the signal count below agrees with it.
    const QMap<QString, PlatformMove> moves { { agentID(1), PlatformMove {} } };
    EXPECT_TRUE(PlatformModel::Context(*model).setFollowing(moves));
    EXPECT_FALSE(PlatformModel::Context(*model).setFollowing(moves));
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(following.count(), 1);

    // A refresh that reads the same account again changes nothing observable.
    agents.addAgent(agentID(1));
    live();
    QSignalSpy list(model.get(), &PlatformModel::agentsChanged);
    QSignalSpy profiles(model.get(), &PlatformModel::profilesChanged);
    QSignalSpy failure(model.get(), &PlatformModel::failureChanged);
    // The refresh reads the whole account again and builds new records. They equal those held, so
    // no signal goes out and no page is drawn again for nothing.
    runTask(model->refresh());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(profiles.count(), 0);
    EXPECT_EQ(failure.count(), 0);
}

// ---- Probe ------------------------------------------------------------------------------------

TEST_F(PlatformModelTest, AProbeOfAPresentPlatformReadsEverythingThenWatchesApprovals)
{
    agents.addAgent(agentID(1));
    skills.putMcp(connection(u"linear"_s, u"mcp-linear"_s));
    skills.putMcp(connection(u"notion"_s, std::nullopt));
    make();

    runTask(model->probe());
    // The approval watch is started by the probe but runs beside it. Waiting for its sleep makes
    // sure that its first request is in the record before the lists are compared.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));

    QStringList expected { u"GET /v1/platform/runtimes"_s, u"GET /v1/platform/boards"_s, u"GET /v1/platform/moves"_s };
    expected.append(fullRefresh);
    // The connections are listed and read one by one, then the sign-in state of the one that
    // signs in is read, before the teams.
    expected.insert(expected.size() - 1, u"GET /v1/platform/mcps/linear"_s);
    // The last entry is the teams read. Each insert at size - 1 lands just before it and behind
    // the one inserted earlier, which gives linear, notion, sign-in state, teams.
    expected.insert(expected.size() - 1, u"GET /v1/platform/mcps/notion"_s);
    expected.insert(expected.size() - 1, u"GET /v1/platform/mcp/oauth/status"_s);
    // The approval watch's first pass.
    expected.append(u"GET /v1/platform/agents"_s);
    EXPECT_EQ(lines(sent()), lines(expected));
    // Only linear was stored with a sign-in. Notion has none, so it is not asked about and gets no
    // entry among the states.
    EXPECT_EQ(oauth.asked(), QStringList { u"linear"_s });
    EXPECT_EQ(model->support().value(), PlatformSupport::Case::present);
    EXPECT_TRUE(model->moves().has_value());
    EXPECT_EQ(model->agents().size(), 1);
    EXPECT_EQ(model->mcps().size(), 2);
    EXPECT_EQ(model->signInStates().keys(), QStringList { u"linear"_s });
    EXPECT_TRUE(model->watchingApprovals());
    EXPECT_EQ(sleeps.asked(), QList<std::chrono::milliseconds> { 30s });
    EXPECT_EQ(readAheads, 1);
    // The probe reads the boards once before the refresh, and the refresh reads them again; both
    // are in the expected list above.
    EXPECT_EQ(boards.reads, 2);
}

TEST_F(PlatformModelTest, AProbeOfAnAbsentOrUnknownPlatformOnlyLoadsTheDismissals)
{
    struct Case
    {
        const char *name;
        FakeResponse answer;
        PlatformSupport::Case support;
    };
    // Two codes of a 404 mean that the platform has no agents to offer. A failure such as 503 says
    // nothing about that, so the support stays unknown and is not taken for absent.
    const QList<Case> cases {
        { "not deployed", FakeResponse::error(404, u"not_deployed"_s), PlatformSupport::Case::absent },
        { "Not Found", FakeResponse::error(404, u"Not Found"_s), PlatformSupport::Case::absent },
        { "failed", FakeResponse::error(503, u"unavailable"_s), PlatformSupport::Case::unknown },
    };
    // Stored before a model exists, so the value can reach the model by being loaded and in no
    // other way.
    NoticeDismissals stored;
    stored.dismiss(agentID(1), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    stored.save(*defaults);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        fake.clearRequests();
        library.force(FakeLibraryArea::Route::runtimes, each.answer);
        make();
        runTask(model->probe());
        EXPECT_EQ(lines(sent()), lines(QStringList { u"GET /v1/platform/runtimes"_s }));
        EXPECT_EQ(model->support().value(), each.support);
        // The dismissals are kept on this machine, so they are loaded even when the platform gives
        // no usable answer.
        EXPECT_EQ(model->dismissals(), stored);
        EXPECT_EQ(model->moves(), std::nullopt);
        EXPECT_FALSE(model->watchingApprovals());
        EXPECT_EQ(boards.reads, 0);
        EXPECT_EQ(readAheads, 0);
    }
}

TEST_F(PlatformModelTest, AProbeWithNothingStoredPublishesNoDismissalsAndAFailedMoveReadPublishesNoMoves)
{
    movesArea.refuse(FakeMovesArea::Route::capability, 503, u"unavailable"_s);
    make();
    // Put in place first so that the empty value afterwards means the failed read cleared it. On a
    // new model the check would pass without anything having happened.
    PlatformModel::Context(*model).setMoves(MoveCapability {});
    runTask(model->probe());
    EXPECT_EQ(model->dismissals(), NoticeDismissals());
    EXPECT_EQ(model->moves(), std::nullopt);
    // A failed read of the move capability takes the moves away and nothing else: the platform
    // still counts as present.
    EXPECT_EQ(model->support().value(), PlatformSupport::Case::present);
}

// ---- Refresh ------------------------------------------------------------------------------------

TEST_F(PlatformModelTest, ARefreshAsksOneThingAtATime)
{
    live();
    const std::shared_ptr<FakePlatform::Hold> profiles = fake.hold("GET", u"/v1/platform/profiles"_s);
    QCoro::Task<void> refreshing = model->refresh();
    ASSERT_TRUE(spinFor([&] { return profiles->waiting() == 1; }));
    // Profiles is the fourth read. While it waits, nothing from the fifth on has been sent, so the
    // steps run one after another and not side by side.
    EXPECT_EQ(lines(sent()), lines(fullRefresh.mid(0, 4)));
    profiles->release();
    runTask(std::move(refreshing));
    EXPECT_EQ(lines(sent()), lines(fullRefresh));
}

TEST_F(PlatformModelTest, AFailedRefreshStepStopsTheReadsThatDependOnItAndNoOthers)
{
    struct Case
    {
        const char *name;
        // Refuses the step's read with the answer; an empty answer restores the route.
        std::function<void(PlatformModelTest &, std::optional<FakeResponse>)> refuse;
        // The requests made, counted in the full refresh's order.
        qsizetype made;
        // Tells whether the refresh publishes a sentence for this step. Keys, skills, connections
        // and teams fail in silence and let the later steps run.
        bool fails;
    };
    // The early steps end the refresh: a refused agent list leaves one request made, profiles four
    // and documents five. From the keys on, a refusal costs that step alone and all nine requests
    // are made.
    const QList<Case> cases {
        { "agent list",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.agents.force(FakeAgentsArea::Route::list, answer);
            },
            1, true },
        { "profiles",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.library.force(FakeLibraryArea::Route::profileList, answer);
            },
            4, true },
        { "documents",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.library.force(FakeLibraryArea::Route::exportLibrary, answer);
            },
            5, true },
        { "keys",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.keys.force(FakeKeysArea::Route::list, answer);
            },
            9, false },
        { "skills",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.skills.force(FakeSkillsArea::Route::skillList, answer);
            },
            9, false },
        { "connections",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.skills.force(FakeSkillsArea::Route::mcpList, answer);
            },
            9, false },
        { "teams",
            [](PlatformModelTest &test, std::optional<FakeResponse> answer) {
                test.teams.force(FakeTeamsArea::Route::list, answer);
            },
            9, false },
    };
    agents.addAgent(agentID(1));
    skills.putSkill(skillObject(u"pdf"_s));
    const FakeResponse refused = FakeResponse::error(503, u"agent_busy"_s);
    const QString sentence = CloudFailure(u"agent_busy"_s, std::nullopt).userText();
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const Case &each = cases.at(index);
        const QString name = QString::fromLatin1(each.name);
        SCOPED_TRACE(each.name);
        // The fake is shared by the cases, so the routes refused earlier are opened again before
        // this case makes its starting state.
        for (const Case &other : cases)
            other.refuse(*this, std::nullopt);
        // Puts the team back to version 4, since the case before left it at 5. Otherwise version 5
        // could be found without a read.
        teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew"})"), 4);
        live();
        const qsizetype listed = model->agents().size();
        const QList<PlatformTeam> teamsBefore = model->teams();
        const QList<PlatformSkill> skillsBefore = model->skills();
        // Gives the silent cases something to clear: a refresh that reaches its end empties the
        // failure even if one of its later steps was refused.
        PlatformModel::Context(*model).setFailure(u"an older failure"_s);
        // What a full read would bring: one more agent, another team version, one more skill.
        agents.addAgent(agentID(10 + int(index)));
        teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew renamed"})"), 5);
        skills.putSkill(skillObject(u"more-%1"_s.arg(index)));
        // Refused after the new data is in place. What the model still lacks afterwards was
        // therefore not read, and what it has was read in this refresh.
        each.refuse(*this, refused);

        runTask(model->refresh());

        EXPECT_EQ(lines(listReads()), lines(fullRefresh.mid(0, each.made)));
        EXPECT_EQ(model->failure(), each.fails ? std::optional(sentence) : std::nullopt);
        // The agent list is published as soon as it is read. The new agent shows up even when a
        // later step ends the refresh.
        EXPECT_EQ(model->agents().size(), name == u"agent list"_s ? listed : listed + 1);
        // Teams are read last, so they are new only when the refresh got to its end and their own
        // read was not the one refused.
        const bool teamsRead = each.made == fullRefresh.size() && name != u"teams"_s;
        EXPECT_EQ(model->teamVersions().value(u"crew"_s), teamsRead ? 5 : 4);
        if (!teamsRead) {
            EXPECT_EQ(model->teams(), teamsBefore);
        }
        const bool skillsRead = each.made == fullRefresh.size() && name != u"skills"_s;
        EXPECT_EQ(model->skills().size(), skillsRead ? skillsBefore.size() + 1 : skillsBefore.size());
        model.reset();
    }
}

TEST_F(PlatformModelTest, AFailedReadWritesTheFailureEvenWhenItIsTheSame)
{
    live();
    agents.refuse(FakeAgentsArea::Route::list, 503, u"agent_busy"_s);
    QSignalSpy failure(model.get(), &PlatformModel::failureChanged);
    runTask(model->refresh());
    runTask(model->refresh());
    // Two equal sentences give two signals, unlike other values, where an equal one is swallowed.
    // Each failed attempt is told again.
    EXPECT_EQ(failure.count(), 2);
    // A refresh that gets through clears it.
    agents.force(FakeAgentsArea::Route::list, std::nullopt);
    runTask(model->refresh());
    EXPECT_EQ(model->failure(), std::nullopt);
}

TEST_F(PlatformModelTest, UnreadableCredentialsAreCountedAndWordedAfterAFullRefresh)
{
    struct Case
    {
        int unreadable;
        std::optional<QString> words;
    };
    const QList<Case> cases {
        { 0, std::nullopt },
        { 1, u"One credential can't be shown by this Larkwell. Update it to see it."_s },
        { 2, u"2 credentials can't be shown by this Larkwell. Update it to see them."_s },
    };
    // One credential that can be read, stored for the whole test. It has to stay published
    // whatever is stored beside it.
    library.putCredential(jsonObject(R"({"id":"gh","kind":"token","provider":"github"})"));
    for (const Case &each : cases) {
        SCOPED_TRACE(each.unreadable);
        // An object with an id alone can't be decoded. Those stored stay from case to case, so the
        // third case finds odd-1 and odd-2 and counts two.
        if (each.unreadable > 0)
            library.putCredential(
                jsonObject(QByteArray("{\"id\":\"odd-") + QByteArray::number(each.unreadable) + "\"}"));
        live();
        EXPECT_EQ(model->unreadableCredentials(), each.unreadable);
        // The refresh itself succeeded, yet its failure text carries the count. The clearing at
        // the end of a good refresh must therefore not wipe these words.
        EXPECT_EQ(model->failure(), each.words);
        EXPECT_EQ(model->credentials().size(), 1);
    }
    EXPECT_EQ(PlatformWords::unreadableCredentials(3),
        u"3 credentials can't be shown by this Larkwell. Update it to see them."_s);
}

TEST_F(PlatformModelTest, APlatformWithoutDeviceRoutesIsNeverAskedForDevicesAgain)
{
    for (const QString &code : { u"not_deployed"_s, u"Not Found"_s }) {
        SCOPED_TRACE(code.toStdString());
        devices.addDevice(u"dev-00000000000a"_s);
        devices.force(FakeDevicesArea::Route::list, std::nullopt);
        live();
        ASSERT_EQ(model->devices().size(), 1);
        // The route worked a moment ago and now answers like a platform without it. Known devices
        // must go too, not just the wish to ask again.
        devices.refuse(FakeDevicesArea::Route::list, 404, code);
        runTask(model->refresh());
        EXPECT_TRUE(model->devices().isEmpty());
        EXPECT_FALSE(model->deviceRoutes());
        // The refresh above was the one that learned the route is gone and still had to ask.
        // Counting starts behind it.
        fake.clearRequests();
        runTask(model->refresh());
        model->watch();
        ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
        EXPECT_EQ(sentCount(u"GET /v1/platform/devices"_s), 0);
        // Two list reads, one of the refresh and one of the watch's first pass. Both would
        // normally be followed by the devices, so the zero above covers both ways of asking.
        EXPECT_EQ(sentCount(u"GET /v1/platform/agents"_s), 2);
        model.reset();
    }
}

TEST_F(PlatformModelTest, AnyOtherDeviceFailureKeepsTheDevicesKnown)
{
    devices.addDevice(u"dev-00000000000a"_s);
    live();
    // A 503 says nothing about whether the route exists. The model keeps the devices it knew and
    // goes on asking.
    devices.refuse(FakeDevicesArea::Route::list, 503, u"unavailable"_s);
    runTask(model->refresh());
    EXPECT_EQ(model->devices().size(), 1);
    EXPECT_TRUE(model->deviceRoutes());
}

TEST_F(PlatformModelTest, TeamsListedTwiceKeepTheFirstVersion)
{
    teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew"})"), 3);
    // The fake would keep one team for each id, so the list with a double entry is given as a
    // ready answer.
    teams.malform(FakeTeamsArea::Route::list,
        R"({"teams":[{"id":"crew","name":"Crew","version":3},{"id":"crew","name":"Crew","version":8}]})");
    live();
    EXPECT_EQ(model->teamVersions().value(u"crew"_s), 3);
}

TEST_F(PlatformModelTest, OwnSettingsAreReadForLiveAgentsThatHaveThem)
{
    QJsonObject own = agents.addAgent(agentID(1), u"idle"_s, u"Own"_s);
    own.insert(u"hasOwnSettings"_s, true);
    agents.putAgent(own);
    // Has the flag but has ended, so its settings are not asked for, although the library below
    // holds some for it.
    QJsonObject ended = agents.addAgent(agentID(2), u"terminated"_s, u"Ended"_s);
    ended.insert(u"hasOwnSettings"_s, true);
    agents.putAgent(ended);
    agents.addAgent(agentID(3), u"idle"_s, u"Plain"_s);
    // Has the flag, but no settings are stored for it, so its read is sent and fails. One failing
    // agent must not cost the others their settings.
    QJsonObject failing = agents.addAgent(agentID(4), u"idle"_s, u"Failing"_s);
    failing.insert(u"hasOwnSettings"_s, true);
    agents.putAgent(failing);
    library.putAgentSettings(agentID(1), { jsonObject(R"({"model":"fast"})"), 2, {}, false });
    library.putAgentSettings(agentID(2), { jsonObject(R"({"model":"slow"})"), 2, {}, false });
    live();
    // An agent whose read fails leaves the map, whatever it held before.
    PlatformModel::Context(*model).setOwnSettings({ { agentID(4), platformDocument(R"({"model":"old"})") } });

    runTask(model->loadOwnSettings());

    // The map is replaced as a whole by what was read now. The old entry for the fourth agent is
    // gone, and the first agent's is the one that arrived.
    EXPECT_EQ(model->ownSettings().keys(), QStringList { agentID(1) });
    EXPECT_EQ(lines(sent()),
        lines(QStringList({ u"GET /v1/platform/agents/%1/settings"_s.arg(agentID(1)),
            u"GET /v1/platform/agents/%1/settings"_s.arg(agentID(4)) })));
}

TEST_F(PlatformModelTest, ADocumentIsFoundByIdTheFirstOfTwoWinning)
{
    make();
    // Two documents with one id can stand in the list; it is not keyed, so the lookup has to pick
    // one of them.
    PlatformModel::Context(*model).setProfileDocuments(
        { platformDocument(R"({"id":"dev","name":"First"})"), platformDocument(R"({"id":"dev","name":"Second"})") });
    ASSERT_TRUE(model->document(u"dev"_s).has_value());
    EXPECT_EQ(model->document(u"dev"_s)->json.value(u"name"_s), JSONValue(u"First"_s));
    EXPECT_EQ(model->document(u"ops"_s), std::nullopt);
}

TEST_F(PlatformModelTest, UndecodableAgentsCountOnlyInTheListedIds)
{
    agents.addAgent(agentID(1));
    // A record with nothing but an id can't be decoded into an agent.
    agents.putAgent(QJsonObject { { u"id"_s, agentID(2) } });
    live();
    ASSERT_EQ(model->agents().size(), 1);
    // The listed ids take in every entry that has one, so an agent this model can't read still
    // counts as existing on the platform. The list of agents alone would make it look deleted.
    EXPECT_EQ(model->listedAgentIDs(), std::optional(QSet<QString> { agentID(1), agentID(2) }));
}

// ---- Agent-list watch -----------------------------------------------------------------------------

TEST_F(PlatformModelTest, OneWatchLoopRunsWhileAnyPageWatches)
{
    live();
    model->watch();
    model->watch();
    // Watching is counted by page, not switched on and off. The second call raises the count but
    // starts no second loop.
    EXPECT_EQ(model->watchers(), 2);
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    // One pass of one loop: the list, then the devices, then 5 s of sleep.
    EXPECT_EQ(lines(sent()), lines(QStringList({ u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s })));
    EXPECT_EQ(sleeps.asked().last(), 5s);

    fake.clearRequests();
    // Two requests in five seconds is one loop's pass; two loops would have made four. The
    // approval watch sleeps for 30 seconds and adds nothing yet.
    ASSERT_TRUE(advance(5s, [this] { return fake.requestCount() == 2 && sleeps.sleeping() == 2; }));

    model->unwatch();
    EXPECT_TRUE(model->watching());
    model->unwatch();
    EXPECT_FALSE(model->watching());
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    // One call more than there were watchers. The count stops at zero; if it went below, the next
    // page to watch would not start the loop.
    model->unwatch();
    EXPECT_EQ(model->watchers(), 0);

    fake.clearRequests();
    // Wakes whatever might still sleep for five seconds. The events are then run, so a request
    // from a loop that had not ended would be recorded.
    sleeps.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(PlatformModelTest, APollNamesTheAgentItChangedHoweverEarlyInALongList)
{
    QList<QJsonObject> listed;
    for (int n = 1; n <= 40; ++n)
        listed.append(agents.addAgent(agentID(n), u"idle"_s, u"Agent %1"_s.arg(n)));
    live();
    model->watch();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    ASSERT_EQ(model->agents().size(), 40);
    ASSERT_EQ(model->agents().first().id, agentID(1));

    // The first agent listed ends; the next pass of the watch reads it.
    QJsonObject ended = listed.first();
    ended.insert(u"state"_s, u"terminated"_s);
    agents.putAgent(ended);
    const quint64 serial = model->agentChange().serial;
    QSignalSpy told(model.get(), &PlatformModel::agentsChanged);
    ASSERT_TRUE(advance(5s, [&] { return told.count() == 1 && sleeps.sleeping() == 2; }));
    // A poll lines its answer up with the list it is to replace, so it can name position 0 in a
    // list of 40. Readers follow that one record and need not walk the rest.
    EXPECT_EQ(model->agentChange(), AgentListChange::at(serial + 1, { 0 }));
    EXPECT_EQ(model->agents().first().state, PlatformAgentState::terminated);

    // A pass that finds the same list publishes nothing.
    fake.clearRequests();
    ASSERT_TRUE(advance(5s, [this] { return sentCount(u"GET /v1/platform/agents"_s) >= 1 && sleeps.sleeping() == 2; }));
    EXPECT_EQ(told.count(), 1);
    // The serial moves with a publication and not with a read, so readers that compare serials
    // have nothing to do after an equal answer.
    EXPECT_EQ(model->agentChange().serial, serial + 1);
}

// Reads are ranked by when they were asked, not by when they are answered. Here the watch asks
// first and the refresh second, but the refresh is answered first; the watch's answer is then
// older than what is shown.
TEST_F(PlatformModelTest, AListReadAnsweredAfterOneAskedLaterIsDropped)
{
    QJsonObject first = agents.addAgent(agentID(1), u"idle"_s, u"One"_s);
    agents.addAgent(agentID(2), u"idle"_s, u"Two"_s);
    live();
    // The watch's read is answered with the list as it is now, and kept back.
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
    model->watch();
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

    // Then the agent is renamed, and a refresh asked later reads and shows it.
    first.insert(u"name"_s, u"Renamed"_s);
    agents.putAgent(first);
    // A hold of the requests after it, released and kept, lets them through.
    const std::shared_ptr<FakePlatform::Hold> passing = fake.hold("GET", u"/v1/platform/agents"_s);
    passing->release();
    runTask(model->refresh());
    ASSERT_EQ(model->agents().first().name, u"Renamed"_s);

    // The older answer comes last: it does not bring the old name back.
    QSignalSpy told(model.get(), &PlatformModel::agentsChanged);
    held->release();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    EXPECT_EQ(model->agents().first().name, u"Renamed"_s);
    // The late answer differs from the list on screen, so its having no signal means that it was
    // dropped, not that it was equal.
    EXPECT_EQ(told.count(), 0);

    // The watch's next pass is shown as usual.
    first.insert(u"name"_s, u"Renamed again"_s);
    agents.putAgent(first);
    ASSERT_TRUE(advance(5s, [&] { return told.count() == 1; }));
    EXPECT_EQ(model->agents().first().name, u"Renamed again"_s);
}

TEST_F(PlatformModelTest, AListReadOvertakenByALocalWriteIsDroppedWhole)
{
    struct Case
    {
        const char *name;
        std::function<void(PlatformModel &)> write;
        // The ids after the local write and after the dropped read alike. The third agent is
        // missing from them, although the held answer lists it.
        QStringList ids;
    };
    const QList<Case> cases {
        { "replace",
            [](PlatformModel &model) {
                PlatformAgent renamed = model.agents().at(1);
                renamed.name = u"Renamed"_s;
                model.replace(renamed);
            },
            { agentID(1), agentID(2) } },
        { "purge", [](PlatformModel &model) { PlatformModel::Context(model).withdrawAgent(agentID(1)); },
            { agentID(2) } },
        { "fork",
            [](PlatformModel &model) {
                PlatformAgent fork = model.agents().at(0);
                fork.id = agentID(9);
                fork.forkOf = agentID(1);
                model.replace(fork);
            },
            { agentID(9), agentID(1), agentID(2) } },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        fake.clearRequests();
        agents.addAgent(agentID(1), u"idle"_s, u"One"_s);
        agents.addAgent(agentID(2), u"idle"_s, u"Two"_s);
        live();
        // The platform now lists a third agent, which waits for the person.
        addWaitingAgent(3, u"Three"_s, u"apv-3"_s);
        const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
        model->watch();
        ASSERT_TRUE(spinFor([&] { return held->waiting() == 1; }));

        each.write(*model);
        // Taken between the write and the late answer. The list must equal it afterwards in full,
        // so not even the harmless parts of the answer are merged in.
        const QList<PlatformAgent> written = model->agents();
        held->release();
        ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));

        QStringList ids;
        for (const PlatformAgent &agent : model->agents())
            ids.append(agent.id);
        EXPECT_EQ(lines(ids), lines(each.ids));
        EXPECT_EQ(model->agents(), written);
        // Dropped whole means the announcements as well: the held answer has an agent waiting, but
        // it is not told until a pass that is published.
        EXPECT_TRUE(notifier->posted().isEmpty());

        // The next pass publishes as usual and announces the waiting agent.
        ASSERT_TRUE(advance(5s, [this] { return notifier->posted().size() == 1; }));
        EXPECT_TRUE(model->listedAgentIDs()->contains(agentID(3)));
        // The platform forgets the third agent before the next case.
        agents.putAgent(QJsonObject { { u"id"_s, agentID(3) }, { u"state"_s, u"terminated"_s } });
        runTask(AgentEndpoints::purgeAgent(model->client(), agentID(3)));
        model.reset();
        // The claim for apv-3 is kept in the defaults and would outlive the model. With it in
        // place, the next case would never see its notification.
        defaults->remove(u"platformApprovalAlerts"_s);
        notifier = std::make_shared<RecordingNotifier>();
    }
}

TEST_F(PlatformModelTest, ReplaceKeepsAListedAgentsPlaceAndPutsANewOneFirst)
{
    make();
    PlatformAgent first { .id = agentID(1), .name = u"One"_s };
    // The record is published even though no list was read. The listed ids must not become a set
    // of one, which would read as a platform with no other agents.
    model->replace(first);
    // Before any list read the listed ids stay unknown.
    EXPECT_EQ(model->listedAgentIDs(), std::nullopt);

    agents.addAgent(agentID(1), u"idle"_s, u"One"_s);
    agents.addAgent(agentID(2), u"idle"_s, u"Two"_s);
    live();
    PlatformAgent second = model->agents().at(1);
    second.name = u"Second"_s;
    // Replace returns the record it was given, so a caller can store an answer and hand it on in
    // one expression.
    EXPECT_EQ(model->replace(second), second);
    EXPECT_EQ(model->agents().at(1), second);
    const PlatformAgent fresh { .id = agentID(7), .name = u"New"_s };
    model->replace(fresh);
    EXPECT_EQ(model->agents().at(0), fresh);
    EXPECT_EQ(model->agents().size(), 3);
    // Once the ids are known, a new agent joins them at once. Without that it would be in the list
    // and yet count as not listed until the next read.
    EXPECT_TRUE(model->listedAgentIDs()->contains(agentID(7)));
}

TEST_F(PlatformModelTest, SigningOutEndsTheWatchUntilAPageWatchesAgain)
{
    live();
    model->watch();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    user.reset();
    // The loop is not stopped at the moment of signing out. It wakes after its five seconds, finds
    // no one signed in and ends.
    ASSERT_TRUE(advance(5s, [this] { return !model->watching(); }));
    // The page is still open and still counted, although no loop runs for it. Count and loop are
    // two separate things here.
    EXPECT_EQ(model->watchers(), 1);

    signIn(u"person-a"_s);
    fake.clearRequests();
    // Signing in does not wake the loop again by itself, not even after a full interval.
    sleeps.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.requestCount(), 0);

    // A call to watch starts a loop whenever none is running, also when the count was not zero
    // before it.
    model->watch();
    EXPECT_EQ(model->watchers(), 2);
    ASSERT_TRUE(spinFor([this] { return sentCount(u"GET /v1/platform/agents"_s) == 1; }));
}

TEST_F(PlatformModelTest, ANoticeDotShowsOnlyANoticeNotDismissed)
{
    make();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    PlatformAgent quiet { .id = agentID(1) };
    PlatformAgent noticed { .id = agentID(2) };
    noticed.notices.append(PlatformNotice { u"folder_missing_paused"_s, std::nullopt, std::nullopt, at });
    // The same notice with the same time, under another id. As only the third agent's was
    // dismissed, the result shows that a dismissal belongs to one agent.
    PlatformAgent dismissed = noticed;
    dismissed.id = agentID(3);
    NoticeDismissals dismissals;
    dismissals.dismiss(agentID(3), at);
    model->setDismissals(dismissals);
    EXPECT_FALSE(model->noticeDot(quiet));
    EXPECT_TRUE(model->noticeDot(noticed));
    EXPECT_FALSE(model->noticeDot(dismissed));
}

TEST_F(PlatformModelTest, AListChangePrunesRestartAsksAndTellsThePlanRefresher)
{
    agents.addAgent(agentID(1), u"idle"_s, u"One"_s);
    agents.addAgent(agentID(2), u"idle"_s, u"Two"_s);
    live();
    RestartAsks asks;
    // Both agents are idle when the asks are recorded. An ask holds on to the state it was made
    // in, and the first agent leaves that state below.
    asks.record(model->agents().at(0), AgentRestartOutcome::fromWhen(u"after-turn"_s));
    asks.record(model->agents().at(1), AgentRestartOutcome::fromWhen(u"now"_s));
    PlatformModel::Context(*model).setRestartAsks(asks);

    // The first agent restarted; the second stopped for want of credits.
    agents.putAgent(QJsonObject { { u"id"_s, agentID(1) }, { u"state"_s, u"running"_s }, { u"name"_s, u"One"_s } });
    QJsonObject out = agents.agents().at(1);
    out.insert(u"reason"_s, u"credits_exhausted"_s);
    agents.putAgent(out);
    runTask(model->refresh());

    // The first agent is running now, so its ask has been met and is pruned. The second is still
    // idle; a new reason alone does not settle its ask.
    EXPECT_EQ(model->restartAsks().answer(model->agents().at(0)), std::nullopt);
    EXPECT_TRUE(model->restartAsks().answer(model->agents().at(1)).has_value());
    // One agent has newly stopped for want of credits, so the plan is asked for once and not once
    // for each agent in the list.
    EXPECT_EQ(planAsks, 1);
}

// A long list as a poll decodes it, every record made anew: agents two to a board, running.
QList<PlatformAgent> longAgentList(int count)
{
    QList<PlatformAgent> list;
    // Dividing by two pairs neighbours: agents 0 and 1 share brd-0, and in a list of 1,200 the
    // last two share brd-599. Moving one agent away therefore leaves a board with a count of one.
    for (int index = 0; index < count; ++index)
        list.append(PlatformAgent { .id = PlatformModelFixture::agentID(index + 1),
            .name = u"Agent %1"_s.arg(index),
            .state = PlatformAgentState::running,
            .board = u"brd-%1"_s.arg(index / 2) });
    return list;
}

// Whether `counts` says for every board what a count of `agents` made afresh says.
bool countsAsFresh(const BoardCounts &counts, const QList<PlatformAgent> &agents)
{
    // Counts from nothing and without a change to go by, so it can't repeat a mistake made while
    // following changes.
    BoardCounts fresh;
    (void)fresh.follow(agents);
    // The boards come from the agents held now. A board that has lost its last agent is not
    // compared here, and a test that cares about one has to ask for it by name.
    QSet<QString> boards;
    for (const PlatformAgent &agent : agents) {
        if (agent.board)
            boards.insert(*agent.board);
    }
    return std::all_of(boards.cbegin(), boards.cend(),
        [&](const QString &board) { return counts.of(board) == fresh.of(board); });
}

// A poll's read of `agents`, lined up against `against` where it was read.
AgentListRead linedUpRead(QList<PlatformAgent> agents, QList<PlatformAgent> against)
{
    AgentListRead read { .list = { .agents = std::move(agents), .ids = {} }, .against = std::move(against), .change = {} };
    // The change is worked out from the two lists given and not from what the model holds. Passing
    // an older list as the second one plays a read that something else was published over.
    read.change = AgentListChange::lineUp(read.against, read.list.agents, 1);
    return read;
}

TEST_F(PlatformModelTest, EveryPublicationSaysWhatChangedAndItsReadersFollowItAsAFreshReadWould)
{
    constexpr int kCount = 1200;
    make();
    const PlatformModel::Context context(*model);
    PlatformMoves &moves = model->area<PlatformMoves>();
    BoardCounts counts;
    context.publishAgents(longAgentList(kCount));
    // The first publication has nothing to be compared with, so the readers are told to take the
    // whole list.
    ASSERT_TRUE(model->agentChange().all);
    (void)counts.follow(model->agents(), model->agentChange());

    using Edit = std::function<void(PlatformAgent &)>;
    // The edits add up on the same records within a pass, so their order matters. The move stands
    // last because an agent once followed stays followed, and an earlier place would break the
    // checks of the edits behind it.
    const struct
    {
        const char *name;
        Edit edit;
        bool asksForThePlan;
        bool followsAMove;
    } edits[] = {
        { "moved to another board", [](PlatformAgent &agent) { agent.board = u"brd-other"_s; }, false, false },
        { "put on no board", [](PlatformAgent &agent) { agent.board.reset(); }, false, false },
        { "ended", [](PlatformAgent &agent) { agent.state = PlatformAgentState::terminated; }, false, false },
        { "asks for the person", [](PlatformAgent &agent) { agent.state = PlatformAgentState::waitingUser; }, false,
            false },
        { "waits for an approval", [](PlatformAgent &agent) { agent.waiting = PlatformWaiting { u"apv"_s, u"Run"_s }; },
            false, false },
        { "stopped for want of credits", [](PlatformAgent &agent) { agent.reason = u"credits_exhausted"_s; }, true,
            false },
        { "moving elsewhere",
            [](PlatformAgent &agent) {
                agent.move = PlatformAgentMove { .id = u"mv-"_s + agent.id.right(12), .to = std::nullopt, .state = std::nullopt,
                    .step = std::nullopt };
            },
            false, true },
    };
    for (const bool polled : { false, true }) {
        // Each pass from the records as they first were, on agents of its own: a move once
        // followed stays followed.
        context.publishAgents(longAgentList(kCount));
        (void)counts.follow(model->agents(), model->agentChange());
        // Gives the two passes different agents: 0, 600 and 1199 when published directly, 1, 601
        // and 1198 when polled. The expectation that a move is not followed yet would fail on an
        // agent of the first pass.
        const qsizetype shift = polled ? 1 : 0;
        const qsizetype positions[] = { shift, kCount / 2 + shift, kCount - 1 - shift };
        for (const auto &edit : edits) {
            for (const qsizetype position : positions) {
                SCOPED_TRACE(std::string(edit.name) + " at " + std::to_string(position) + (polled ? ", polled" : ""));
                plans->reset();
                const int asksBefore = planAsks;
                const quint64 serial = model->agentChange().serial;
                // Copied through iterators, so the new list has storage of its own. With Qt's
                // implicit sharing a plain copy would share it until the edit.
                QList<PlatformAgent> next(model->agents().cbegin(), model->agents().cend());
                edit.edit(next[position]);
                const QString id = next.at(position).id;
                if (polled)
                    context.publishRead(linedUpRead(std::move(next), model->agents()));
                else
                    context.publishAgents(std::move(next));

                const AgentListChange &change = model->agentChange();
                EXPECT_EQ(change.serial, serial + 1);
                // Walked here, early in a long list the readers are told everything; late, or
                // lined up where the list was read, the one record.
                const bool late = position >= kCount - kCount / 4;
                // With 1,200 records the last quarter begins at 900. Published directly, changes
                // at 0 and 600 are told as everything and the one at 1199 as a single position; a
                // polled read names its position in all three places.
                EXPECT_EQ(change.all, !late && !polled);
                if (!change.all) {
                    EXPECT_EQ(change.positions, QList<qsizetype> { position });
                }
                (void)counts.follow(model->agents(), change);
                // The counts followed the published change alone. If the change left out a record,
                // this is where the board it left or joined would be wrong.
                EXPECT_TRUE(countsAsFresh(counts, model->agents()));
                // The reason stays on the record when the move is added after it. That edit
                // expects no ask, so the plan is asked for when the reason appears and not for as
                // long as it lasts.
                EXPECT_EQ(planAsks - asksBefore, edit.asksForThePlan ? 1 : 0);
                EXPECT_EQ(moves.tracks(id), edit.followsAMove);
            }
        }
    }
    {
        SCOPED_TRACE("a read lined up against a list published over since");
        // Stands for the list as it was when the poll was asked. The next publication replaces it
        // before the answer is published.
        const QList<PlatformAgent> shown = model->agents();
        QList<PlatformAgent> meanwhile(shown.cbegin(), shown.cend());
        meanwhile[1].board = u"brd-meanwhile"_s;
        context.publishAgents(meanwhile);
        (void)counts.follow(model->agents(), model->agentChange());
        QList<PlatformAgent> read(shown.cbegin(), shown.cend());
        read[kCount - 1].board = u"brd-read"_s;
        const quint64 serial = model->agentChange().serial;
        context.publishRead(linedUpRead(read, shown));
        // Its lining up named only the last record; against the list held, the second changed too.
        EXPECT_EQ(model->agentChange().serial, serial + 1);
        // Following just the named last record would leave the second one's board at brd-meanwhile
        // in the counts. Since the list it was lined up with is no longer the one held, the
        // positions can't be used.
        EXPECT_TRUE(model->agentChange().all);
        EXPECT_EQ(model->agents(), read);
        (void)counts.follow(model->agents(), model->agentChange());
        EXPECT_TRUE(countsAsFresh(counts, model->agents()));
        // No agent is on this board any more, so countsAsFresh does not look at it. Checked by
        // name, it shows that the count was taken back and not left at one.
        EXPECT_EQ(counts.of(u"brd-meanwhile"_s).agents, 0);
    }
    {
        SCOPED_TRACE("a read of the same records again");
        const quint64 serial = model->agentChange().serial;
        QSignalSpy told(model.get(), &PlatformModel::agentsChanged);
        context.publishRead(
            linedUpRead(QList<PlatformAgent>(model->agents().cbegin(), model->agents().cend()), model->agents()));
        // The records are equal but sit in different storage, so the model had to compare them to
        // find that nothing changed.
        EXPECT_EQ(told.count(), 0);
        EXPECT_EQ(model->agentChange().serial, serial);
    }

    {
        SCOPED_TRACE("two agents swapped places");
        QList<PlatformAgent> next = model->agents();
        // Positions 1197 and 1198 lie in the last quarter, where one edited record would be named.
        // A change of order is told as everything all the same, since the records no longer line
        // up by id.
        next.swapItemsAt(kCount - 3, kCount - 2);
        context.publishAgents(std::move(next));
        EXPECT_TRUE(model->agentChange().all);
        (void)counts.follow(model->agents(), model->agentChange());
        EXPECT_TRUE(countsAsFresh(counts, model->agents()));
    }
    {
        SCOPED_TRACE("the same records again");
        const quint64 serial = model->agentChange().serial;
        QSignalSpy told(model.get(), &PlatformModel::agentsChanged);
        // Published directly this time, with no change lined up beforehand. The equal list must
        // still be recognised, without a signal and without a new serial.
        context.publishAgents(QList<PlatformAgent>(model->agents().cbegin(), model->agents().cend()));
        EXPECT_EQ(told.count(), 0);
        EXPECT_EQ(model->agentChange().serial, serial);
    }
    {
        SCOPED_TRACE("one record replaced early in the list");
        PlatformAgent moved = model->agents().at(2);
        moved.board = u"brd-late"_s;
        model->replace(moved);
        // Replace already knows the place of the record, so it can name position 2. The same edit
        // published as a whole list would be told as everything, being so early.
        EXPECT_EQ(model->agentChange().positions, QList<qsizetype> { 2 });
        EXPECT_FALSE(model->agentChange().all);
        (void)counts.follow(model->agents(), model->agentChange());
        EXPECT_TRUE(countsAsFresh(counts, model->agents()));
        EXPECT_EQ(counts.of(u"brd-late"_s).agents, 1);
    }
}

TEST_F(PlatformModelTest, AMoveDeclinedWhileSignedOutIsFollowedAtTheNextListEvenWhenItsRecordIsUnchanged)
{
    constexpr int kCount = 1200;
    make();
    const PlatformModel::Context context(*model);
    context.publishAgents(longAgentList(kCount));
    QList<PlatformAgent> moving = model->agents();
    // A reference into the copied list, so the move is set on the record that is published next.
    // The index is 1190, within the last quarter, where changes are named singly.
    PlatformAgent &mover = moving[kCount - 10];
    mover.move = PlatformAgentMove { .id = u"mv-00000000000a"_s, .to = std::nullopt, .state = std::nullopt, .step = std::nullopt };
    const QString id = mover.id;
    user.reset();
    // The move arrives while nobody is signed in, so following it would have no client to ask
    // with. It is declined now and has to be taken up later.
    context.publishAgents(moving);
    EXPECT_FALSE(model->area<PlatformMoves>().tracks(id));

    // Signed in again, a list that changed only another record, late: the move starts now.
    signIn(u"person-a"_s);
    QList<PlatformAgent> next = model->agents();
    next[kCount - 1].name = u"Renamed"_s;
    context.publishAgents(std::move(next));
    // Makes sure that this is the difficult case: the change names the last record and not the
    // mover. Had everything been announced, the mover would be looked at anyway and the check
    // below would prove little.
    ASSERT_FALSE(model->agentChange().all);
    // Which moves to follow can't be decided from the named positions alone; a record that did not
    // change may still carry a move that was turned down earlier.
    EXPECT_TRUE(model->area<PlatformMoves>().tracks(id));
}

// ---- Approval watch -------------------------------------------------------------------------------

TEST_F(PlatformModelTest, InTheBackgroundAWaitingApprovalIsAnnouncedOnce)
{
    addWaitingAgent(1, u"Builder"_s, u"apv-1"_s);
    live();
    ASSERT_TRUE(spinFor([this] { return notifier->posted().size() == 1; }));
    const Notifier::Notification note = notifier->posted().at(0);
    EXPECT_EQ(note.identifier, u"approval-apv-1"_s);
    EXPECT_EQ(note.title, u"Builder needs your OK"_s);
    EXPECT_EQ(note.body, u"Run the tests?"_s);
    EXPECT_EQ(note.userInfo, (QMap<QString, QString> { { u"agent"_s, agentID(1) } }));

    // A second pass finds the same approval waiting. It was claimed when it was posted, so nothing
    // is posted again.
    ASSERT_TRUE(advance(30s, [this] { return fake.requestCount() == 1 && sleeps.sleeping() == 1; }));
    EXPECT_EQ(notifier->posted().size(), 1);
    // The claim is kept for the next launch.
    EXPECT_EQ(ApprovalAlerts::load(*defaults).count(), 1);

    // Once answered, the notification is taken back on the next pass.
    agents.putAgent(QJsonObject { { u"id"_s, agentID(1) }, { u"state"_s, u"running"_s }, { u"name"_s, u"Builder"_s } });
    // The agent no longer waits, so its notification has nothing left to ask. The next pass takes
    // it back under the identifier it was posted with.
    ASSERT_TRUE(advance(30s, [this] { return !notifier->withdrawn().isEmpty(); }));
    EXPECT_EQ(notifier->withdrawn(), QStringList { u"approval-apv-1"_s });
}

TEST_F(PlatformModelTest, InFrontOnlyTheAgentOnScreenIsClaimedAndNothingIsPosted)
{
    struct Case
    {
        const char *name;
        std::optional<QString> inFront;
        // Announced once the application goes to the background.
        bool announcedLater;
    };
    // With the agent's page open the person already sees the request, so it is claimed without a
    // notification and stays silent later. With no such page it is left unclaimed, so that a pass
    // in the background can still announce it.
    const QList<Case> cases {
        { "its page open", agentID(1), false },
        { "no agent page", std::nullopt, true },
    };
    addWaitingAgent(1, u"Builder"_s, u"apv-1"_s);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Both cases use apv-1. A claim left in the defaults by the first would keep the second
        // one silent.
        defaults->remove(u"platformApprovalAlerts"_s);
        notifier = std::make_shared<RecordingNotifier>();
        activity->setActive(true);
        make();
        // Has to be set before the probe, because the probe starts the approval watch and its
        // first pass already decides what to claim.
        model->setInFront(each.inFront);
        runTask(model->probe());
        ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
        EXPECT_TRUE(notifier->posted().isEmpty());
        // A claim is the lasting trace of a decision that posts nothing: one for the agent on
        // screen, none when the approval is still to be announced.
        EXPECT_EQ(ApprovalAlerts::load(*defaults).count(), each.announcedLater ? 0 : 1);

        activity->setActive(false);
        fake.clearRequests();
        ASSERT_TRUE(advance(30s, [this] { return fake.requestCount() == 1 && sleeps.sleeping() == 1; }));
        EXPECT_EQ(notifier->posted().size(), each.announcedLater ? 1 : 0);
        model.reset();
    }
}

TEST_F(PlatformModelTest, WithoutANotificationServiceTheApprovalStaysClaimedAndIsNotPostedAgain)
{
    // The recorder still notes what it is given but reports that nothing was shown.
    notifier->shows = false;
    addWaitingAgent(1, u"Builder"_s, u"apv-1"_s);
    live();
    ASSERT_TRUE(spinFor([this] { return notifier->posted().size() == 1; }));
    ASSERT_TRUE(advance(30s, [this] { return fake.requestCount() == 1 && sleeps.sleeping() == 1; }));
    // The claim is not given back when the notification could not be shown. Otherwise each pass,
    // every 30 seconds, would try the same one again.
    EXPECT_EQ(notifier->posted().size(), 1);
    EXPECT_EQ(ApprovalAlerts::load(*defaults).count(), 1);
}

TEST_F(PlatformModelTest, WithoutAnAppIdentityNothingIsAnnouncedOrClaimed)
{
    addWaitingAgent(1, u"Builder"_s, u"apv-1"_s);
    PlatformModel::Services made = services();
    made.appIdentity.reset();
    make(std::move(made));
    runTask(model->probe());
    // The watch itself runs and sleeps as usual; it is the announcing that needs an identity.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    EXPECT_TRUE(notifier->posted().isEmpty());
    // No claim is written, not even an empty one, so a later launch with an identity can still
    // announce the approval.
    EXPECT_EQ(defaults->value(u"platformApprovalAlerts"_s), std::nullopt);
}

TEST_F(PlatformModelTest, TheApprovalWatchStartsOnceAndSkipsItsPassesWhileSignedOut)
{
    live();
    // The probe in live has started the watch already. This call and the probe after it must both
    // find it running; a second loop would show as a second sleeper.
    model->watchApprovals();
    runTask(model->probe());
    EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    fake.clearRequests();

    user.reset();
    sleeps.advance(30s);
    QCoreApplication::processEvents();
    // Signed out, the loop skips its request and sleeps again. The agent-list watch ends in the
    // same situation, whereas this one has no page that would start it anew.
    EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(model->watchingApprovals());

    signIn(u"person-a"_s);
    // After the sign-in no call is needed: the next pass, 30 seconds on, asks again.
    ASSERT_TRUE(advance(30s, [this] { return fake.requestCount() == 1 && sleeps.sleeping() == 1; }));
    EXPECT_EQ(lines(sent()), lines(QStringList { u"GET /v1/platform/agents"_s }));
}

TEST_F(PlatformModelTest, EndingTheModelStopsItsLoops)
{
    live();
    model->watch();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    // Turns null when the object is destroyed. It shows that neither loop keeps the model alive
    // while it sleeps.
    QPointer<PlatformModel> watched(model.get());
    model.reset();
    // Both loops leave their sleep without the clock moving, so they are cancelled and do not wait
    // for their interval to pass.
    EXPECT_TRUE(spinFor([this] { return sleeps.sleeping() == 0; }));
    fake.clearRequests();
    // Longer than both intervals, 5 and 30 seconds, so a loop that had survived would have woken
    // and asked.
    sleeps.advance(60s);
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(watched.isNull());
}

// ---- Another person -------------------------------------------------------------------------------

TEST_F(PlatformModelTest, AnotherPersonStartsFromAnEmptyModel)
{
    agents.addAgent(agentID(1));
    devices.addDevice(u"dev-00000000000a"_s);
    teams.putTeam(jsonObject(R"({"id":"crew","name":"Crew"})"), 2);
    make();
    // The first sign-in reads the account like a probe, which is why the agents, devices and teams
    // are there a few lines further on.
    runTask(model->signedIn(u"person-a"_s));
    const PlatformModel::Context context(*model);
    context.setGithubRepos(PlatformGitHubRepoList { { PlatformGitHubRepo { u"a/repo"_s, false, {}, 1 } }, false });
    context.setFollowing({ { agentID(1), PlatformMove {} } });
    context.setClones({ { agentID(1), RepositoryClone { u"a/repo"_s, RepositoryClone::Phase::waiting, {}, {} } } });
    model->setKeyOptional({ u"io.example/server"_s });
    model->watch();
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));
    // Taken while the first person is signed in. It stays tied to that account, so it can be asked
    // later whether that account's tasks were told to stop.
    const std::stop_token personA = context.accountStop();
    // Without these three checks the empty lists expected later would prove nothing, as they could
    // have been empty from the start.
    ASSERT_FALSE(model->agents().isEmpty());
    ASSERT_FALSE(model->devices().isEmpty());
    ASSERT_FALSE(model->teams().isEmpty());

    // Person B's platform offers no agents: the probe ends early and refreshes nothing.
    library.force(FakeLibraryArea::Route::runtimes, FakeResponse::error(404, u"not_deployed"_s));
    signIn(u"person-b"_s);
    fake.clearRequests();
    runTask(model->signedIn(u"person-b"_s));

    // The second person's probe read nothing but the runtimes. The lists are empty because they
    // were cleared, since the fake still has the agent, the device and the team.
    EXPECT_EQ(lines(sent()), lines(QStringList { u"GET /v1/platform/runtimes"_s }));
    EXPECT_EQ(model->subject(), u"person-b"_s);
    EXPECT_EQ(model->support().value(), PlatformSupport::Case::absent);
    EXPECT_TRUE(model->agents().isEmpty());
    // Back to unknown, not to an empty set. An empty set would say that the platform had been
    // asked and lists no agents.
    EXPECT_EQ(model->listedAgentIDs(), std::nullopt);
    EXPECT_TRUE(model->devices().isEmpty());
    EXPECT_TRUE(model->profiles().isEmpty());
    EXPECT_TRUE(model->teams().isEmpty());
    EXPECT_TRUE(model->teamVersions().isEmpty());
    EXPECT_EQ(model->moves(), std::nullopt);
    EXPECT_TRUE(model->following().isEmpty());
    EXPECT_EQ(model->githubRepos(), std::nullopt);
    EXPECT_TRUE(model->clones().isEmpty());
    EXPECT_EQ(model->failure(), std::nullopt);
    // Per-account tasks are told to stop; what is not the account's stays.
    EXPECT_TRUE(personA.stop_requested());
    // A new account gets a stop source of its own. If the stopped one were kept, tasks begun for
    // the second person would end at once.
    EXPECT_FALSE(context.accountStop().stop_requested());
    EXPECT_EQ(model->watchers(), 1);
    EXPECT_EQ(model->keyOptional(), QSet<QString> { u"io.example/server"_s });
    EXPECT_TRUE(model->watchingApprovals());

    // The same person signing in again keeps what is there.
    library.force(FakeLibraryArea::Route::runtimes, std::nullopt);
    runTask(model->signedIn(u"person-b"_s));
    // Signing in again as the same person clears nothing but does probe again. The platform now
    // answers as present, so the agents that were missing are read.
    EXPECT_FALSE(model->agents().isEmpty());
}

TEST_F(PlatformModelTest, AReadBegunForThePersonBeforeIsNotApplied)
{
    agents.addAgent(agentID(1));
    make();
    runTask(model->signedIn(u"person-a"_s));
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 1; }));
    // Gives the held answers something that would be announced, so that an answer applied to the
    // wrong person would show in the notifier too.
    addWaitingAgent(2, u"Theirs"_s, u"apv-2"_s);
    const std::shared_ptr<FakePlatform::Hold> held = fake.hold("GET", u"/v1/platform/agents"_s);
    QCoro::Task<void> refreshing = model->refresh();
    model->watch();
    // One of the waiting reads belongs to the refresh and the other to the watch. The two come
    // back to different places in the model, and each has to notice the change of person.
    ASSERT_TRUE(spinFor([&] { return held->waiting() == 2; }));

    library.force(FakeLibraryArea::Route::runtimes, FakeResponse::error(404, u"not_deployed"_s));
    signIn(u"person-b"_s);
    runTask(model->signedIn(u"person-b"_s));
    held->release();
    runTask(std::move(refreshing));
    // The watch dropped its answer but goes on for the new person: it sleeps again beside the
    // approval watch.
    ASSERT_TRUE(spinFor([this] { return sleeps.sleeping() == 2; }));

    // Both answers list agents, and they arrive after the change. Had either been published, the
    // second person would see the first one's agents.
    EXPECT_TRUE(model->agents().isEmpty());
    EXPECT_TRUE(notifier->posted().isEmpty());
}

} // namespace
} // namespace quenby::test

namespace quenby::test {
namespace {

PlatformMcp keyedConnection(const QString &id, const QString &credential)
{
    // The connection names its credential by id and does not hold it. Whether it can work thus
    // depends on the credentials and keys set in the model separately.
    return PlatformMcp(id, id.toUpper(), PlatformMcp::Run::npm(id, u"1"_s, id),
        { { u"API_KEY"_s, PlatformMcp::Input::credential(credential) } }, {}, {}, std::nullopt, std::nullopt);
}

PlatformMcp signInConnection(const QString &id, const QString &credential)
{
    PlatformMcp mcp(id, id.toUpper(), PlatformMcp::Run::remote(u"https://mcp.example.dev"_s, u"streamable-http"_s), {},
        {}, {}, std::nullopt, std::nullopt);
    // The sign-in is set after construction and names a credential, just as the key input above
    // does. There are no inputs, so the sign-in is all this connection can lack.
    mcp.signIn = credential;
    return mcp;
}

PlatformCredential heldCredential(const QString &id, std::optional<QString> key)
{
    // The key is the name of a vault entry, not its value. Left empty, the credential counts as
    // held without a vault entry, as the sign-in case below uses it.
    return PlatformCredential(id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"example"_s, key);
}

TEST(PlatformModelLibraryTest, ConnectionsNeedYouForAMissingKeyOrAnEndedSignIn)
{
    // Made without services, so it is seeded and sends nothing. State goes in through Context, and
    // the answers are worked out from it.
    PlatformModel model;
    PlatformModel::Context context(model);
    EXPECT_FALSE(model.connectionsNeedYou());

    // The credential named here does not exist yet. Three links have to be in place before the
    // connection is ready: connection to credential, credential to key name, and key name to a key
    // in the vault.
    context.setMcps({ keyedConnection(u"tool"_s, u"tool-key"_s) });
    EXPECT_TRUE(model.connectionsNeedYou());
    context.setCredentials({ heldCredential(u"tool-key"_s, u"TOOL_KEY"_s) });
    // The credential names a key the vault does not hold yet.
    EXPECT_TRUE(model.connectionsNeedYou());
    // Closes the last link: the vault now has TOOL_KEY, which the credential names. The need goes
    // away without the connection having been touched.
    context.setKeys({ CloudKey { .name = u"TOOL_KEY"_s } });
    EXPECT_FALSE(model.connectionsNeedYou());
    EXPECT_EQ(model.marketState(model.mcps().first()), Marketplace::ConnectionState::keySaved(u"tool-key"_s));

    // A sign-in that ended with its credential still held needs the person; one under way
    // does not.
    context.setMcps({ keyedConnection(u"tool"_s, u"tool-key"_s), signInConnection(u"linear"_s, u"linear-in"_s) });
    // Keeps the first connection complete, so whatever the model answers from here on comes from
    // linear alone.
    context.setCredentials(
        { heldCredential(u"tool-key"_s, u"TOOL_KEY"_s), heldCredential(u"linear-in"_s, std::nullopt) });
    context.setSignInStates({ { u"linear"_s, McpSignInState::needsSignIn() } });
    EXPECT_TRUE(model.connectionsNeedYou());
    // The state still says that a sign-in is needed, but one is open in the browser. The person is
    // already at it, so nothing more is asked of them.
    context.setSigningIn({ { u"linear"_s, QUrl(u"https://mcp.example.dev/in"_s) } });
    EXPECT_FALSE(model.connectionsNeedYou());
    // Ends the sign-in under way before the new state is set. The last check then rests on the
    // signed-in state and not on the open page.
    context.setSigningIn({});
    context.setSignInStates({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
    EXPECT_FALSE(model.connectionsNeedYou());
}

TEST(PlatformModelLibraryTest, AnOptionalCatalogKeyCountsOnlyOnceItsServerWasLookedUp)
{
    PlatformModel model;
    PlatformModel::Context context(model);
    PlatformMcp remote(u"r"_s, u"R"_s, PlatformMcp::Run::remote(u"https://r.example.com"_s, u"streamable-http"_s), {},
        {}, {}, std::nullopt, std::nullopt);
    remote.signIn = u"r-in"_s;
    // Ties the connection to its catalog entry. The set of optional keys is looked up by this
    // name, com.example/r, and not by the connection's id, r.
    remote.setRegistrySource(u"com.example/r"_s, u"1.0"_s);
    context.setMcps({ remote });
    context.setSignInStates({ { u"r"_s, McpSignInState::needsSignIn() } });
    // The credential r-in is not held, and nothing is known yet about the catalog entry. Until it
    // has been looked up, the connection is taken to need its sign-in.
    EXPECT_EQ(model.marketState(remote), Marketplace::ConnectionState::notConnected());
    model.setKeyOptional({ u"com.example/r"_s });
    // One lookup result changes the state, with the connection and its sign-in state as before. An
    // optional key means that the connection can be used without signing in.
    EXPECT_EQ(model.marketState(remote), Marketplace::ConnectionState::noSignIn());
    // The stored sign-in state still says that a sign-in is needed. It must not count here, or a
    // connection that works without one would keep asking for the person.
    EXPECT_FALSE(model.connectionsNeedYou());
}

} // namespace
} // namespace quenby::test
