/*
 * Runs the command-line tool as a separate process and compares its output, exit code and requests
 * with a table of expected results. Small builders put together the agents, placements and daemon
 * descriptions that a case plants in its world before the run. One runner walks the table and
 * picks the cases that do or do not need a stored session, so two tests share it. What is planted
 * must agree across the fakes, because the tool joins agents, devices and granted folders by their
 * ids. A last test interrupts a run that is waiting for an answer.
 */
#include "Cloud/CloudCommand.h"

#include "Cloud/CloudFailure.h"
#include "Fakes/Platform/FakeAgentsArea.h"
#include "Fakes/Platform/FakeDevicesArea.h"
#include "Fakes/Platform/FakeLibraryArea.h"
#include "Fakes/Platform/FakeMovesArea.h"
#include "Support/CommandLineWorld.h"
#include "Support/DevelopmentBuild.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using quenby::test::CommandLineRun;
using quenby::test::CommandLineWorld;
using quenby::test::developmentBuild;
using quenby::test::developmentBuildOnly;
using quenby::test::FakeAgentsArea;
using quenby::test::FakeAuthArea;
using quenby::test::FakeDevicesArea;
using quenby::test::FakeLibraryArea;
using quenby::test::FakeMovesArea;
using quenby::test::FakeResponse;
using quenby::test::keyringAvailable;
using quenby::test::RecordedRequest;
using quenby::test::toolBinary;

namespace quenby {
namespace {

// These tests run the real executable, as a person's shell would: `larkwell --larkwell
// <folder> <words>`, with standard input from /dev/null, in a home and XDG folders of its own,
// against the fake platform and (where a case asks) the fake daemon. They compare everything
// the tool printed, its exit code and what the platform and the daemon were asked.
//
// Cases that need a signed-in account read it from a real keyring, as the tool does: they run
// only where Tests/Scripts/with-keyring.sh started a Secret Service (ctest's
// KeyringCommandLine), and seed the stored session there the way a sign-in leaves it.

const QString toolAgent = u"agt-00000000000a"_s;
const QString toolOther = u"agt-00000000000b"_s;
// The same id appears in the account's device list, in local placements and in the daemon's
// pairing. That match is what ties the computer named Workbench to the one the tool runs on.
const QString toolDevice = u"dev-00000000000c"_s;

// The platform's objects the cases put together.
QJsonObject toolAgentObject(const QString &id, const QString &name, const QJsonObject &placement,
    const QString &state = u"idle"_s, std::optional<QJsonValue> presync = std::nullopt)
{
    // The update time lies 2 * 3600 + 60 = 7260 seconds back, so the listing shows 2h ago. The
    // spare minute keeps the age above two full hours, and the text holds until the age nears
    // three.
    QJsonObject agent {
        { u"id"_s, id },
        { u"name"_s, name },
        { u"state"_s, state },
        { u"profile"_s, QJsonObject { { u"id"_s, u"builder"_s } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
        { u"placement"_s, placement },
        { u"updatedAt"_s, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 60).toString(Qt::ISODateWithMs) },
    };
    // Three states matter here. With no value the key is left out, and presync off then reports
    // that the server can't keep a copy. A JSON null keeps the key but names no copy, which lets
    // presync on go ahead. An object describes a copy that exists.
    if (presync)
        agent.insert(u"presync"_s, *presync);
    return agent;
}

QJsonObject toolCloud()
{
    return { { u"target"_s, u"cloud"_s } };
}

QJsonObject toolLocal(const QString &device)
{
    return { { u"target"_s, u"local"_s }, { u"device"_s, device } };
}

// The daemon of a computer paired with the account as `toolDevice`, its image ready.
QJsonObject toolPairedDaemon()
{
    // An online pairing and a ready image are the starting point for local runs. There is no
    // folders entry, so a case that needs a granted folder has to insert one before it starts the
    // daemon.
    return { { u"pairing"_s, QJsonObject { { u"state"_s, u"online"_s }, { u"device"_s, toolDevice } } },
        { u"image"_s, QJsonObject { { u"state"_s, u"ready"_s }, { u"ready"_s, u"img-1"_s } } } };
}

// An agent both the agents and the moves of the fake platform know.
void toolPut(CommandLineWorld &world, const QJsonObject &agent)
{
    world.platform.area<FakeAgentsArea>().putAgent(agent);
    // The id and placement are read out of the same object, so the agent list and the moves start
    // from the same facts. Planting an agent in one area only would let the tool find it but not
    // move it, or the reverse.
    world.platform.area<FakeMovesArea>().addAgent(
        agent.value(u"id"_s).toString(), agent.value(u"placement"_s).toObject());
}

// Comes first in the expected requests of a run whose stored token is still valid. The expired
// session differs: it asks for a new token and gets no further.
const QString toolSignInRequest = u"GET /api/auth/oauth2/userinfo"_s;
// Spelled out in full, so a change to the tool's help has to be made here too. Help prints it on
// standard output with exit 0; after a usage error it follows the error line on standard error
// with exit 2.
const QString toolUsage = u"Agents:\n"
                          "  larkwell ls                 list your agents and where each runs\n"
                          "  larkwell run <profile> [--name <name>] [--local [--folder <path>] [--read-only]]\n"
                          "                              start a new agent from a profile, in the cloud, or\n"
                          "                              on this computer in a folder granted in Larkwell (This "
                          "Computer →\n"
                          "                              Folders) or a copy Larkwell keeps\n"
                          "  larkwell move <agent> --to cloud|local [--folder <path>] [--no-wait]\n"
                          "                              move an agent between the cloud and this computer\n"
                          "  larkwell attach <agent>     open an agent's terminal\n"_s;
const QString toolNotSetUp = u"Set up this computer in Larkwell first: open Larkwell, then This Computer.\n"_s;
// The agent part is toolAgent's id and the last part is the id of the first move made in a world.
// A case that moved another agent, or moved twice, would need a different path.
const QString toolMoves = u"/v1/platform/agents/agt-00000000000a/moves/mv-000000000001"_s;

// Reads of the agent's moves take the move on as `script` says, one entry per read: that many
// steps first, or (for -1) the move fails where it stands. Steps come from the test, not the
// clock, so what each read shows is known.
void toolScriptReads(CommandLineWorld &world, const QString &agent, QList<int> script)
{
    FakeMovesArea &moves = world.platform.area<FakeMovesArea>();
    // The handler outlives this function and may be copied, so the remaining entries live behind a
    // shared pointer. Every copy then takes from one list, and a lambda that isn't mutable can
    // still shorten it.
    auto left = std::make_shared<QList<int>>(std::move(script));
    world.platform.onPrefix(
        "GET", u"/v1/platform/agents/"_s + agent + u"/moves/"_s, [&moves, left](const RecordedRequest &request) {
            // The last path segment is the move's id: a path ending in /moves/mv-000000000001
            // gives mv-000000000001.
            const QString id = request.path.section(u'/', -1);
            // Once the script has run out, a read moves nothing and shows the move as it stands. A
            // script that stops short of the end would therefore leave a waiting tool reading the
            // same state.
            const int steps = left->isEmpty() ? 0 : left->takeFirst();
            // A negative entry also skips the loop below, so this same read already answers with
            // the failed move.
            if (steps < 0)
                moves.fail(id, u"restore_failed"_s);
            for (int step = 0; step < steps; ++step)
                moves.advance(id);
            // Looked up after the steps are taken, so the answer carries the state this read has
            // just brought about and not the one before it.
            const std::optional<QJsonObject> move = moves.move(id);
            if (!move)
                return FakeResponse::error(404, u"move_not_found"_s);
            return FakeResponse::ok(QJsonDocument(QJsonObject { { u"move"_s, *move } }).toJson(QJsonDocument::Compact));
        });
}

// A signed-in world whose account lists the computer `toolDevice`, "Workbench".
void toolSignedIn(CommandLineWorld &world)
{
    // The session has to be stored before the run, while the device is only there to be listed.
    // Its name is what the expected sentences and the table's WHERE column show in place of the
    // id.
    world.signIn();
    world.platform.area<FakeDevicesArea>().putDevice(QJsonObject {
        { u"id"_s, toolDevice }, { u"name"_s, u"Workbench"_s }, { u"arch"_s, u"arm64"_s }, { u"online"_s, true } });
}

// A signed-in world whose account has one agent, scout, in the cloud.
void toolScoutInTheCloud(CommandLineWorld &world)
{
    world.signIn();
    // No presync value is passed, so this agent stands for a platform that keeps no copies. Cases
    // that turn presync on, or turn off an existing copy, build their own agent.
    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolCloud()));
}

// One run of the tool, with what to prepare and everything to compare. The table names its fields,
// and C++ wants them in this order, so a new field belongs where the cases can name it in
// sequence. Fields left out keep their defaults: signed in, exit 0, nothing printed and nothing
// asked.
struct ToolCase
{
    const char *name;
    QStringList words;
    // The case needs a stored session in the keyring.
    bool signedIn = true;
    // Runs before the tool does. The signedIn flag only chooses which test runs the case; it
    // stores no session, so a case that needs one has to call signIn here, directly or through a
    // helper.
    std::function<void(CommandLineWorld &)> setUp;
    QString out;
    QString err;
    int exit = 0;
    // What the platform was asked, in order (the sign-in's user information request too).
    QStringList requests;
    // An empty list is a claim as well: it is compared like any other, so the case fails if the
    // daemon was asked anything.
    QStringList daemonOps;
    // Checks of what the run left, beyond its output.
    std::function<void(const CommandLineWorld &)> after;
    // The whole argument vector, when the case does not come through "--larkwell".
    QStringList arguments;
};

QList<ToolCase> toolCases()
{
    // Exit codes follow a pattern across the table: 2 for wrong words, 3 for a move that left
    // conflicts, 4 for a move still running, 10 for no usable session, 12 for a refusal or
    // failure, 13 for a computer not set up, 14 for an unknown agent and 15 for a folder not
    // granted. Attach is the exception for an unknown agent and answers 2.
    return {
        // ---- Words alone: no account, no network ----------------------------------------
        { .name = "no words is help", .words = {}, .signedIn = false, .out = toolUsage },
        { .name = "help ignores what follows it",
            .words = { u"help"_s, u"me"_s },
            .signedIn = false,
            .out = toolUsage },
        { .name = "ls takes nothing",
            .words = { u"ls"_s, u"all"_s },
            .signedIn = false,
            .err = u"larkwell ls takes nothing: it lists your agents and where each runs.\n"_s,
            .exit = 2 },
        { .name = "an unknown verb is named, with the usage",
            .words = { u"LS"_s },
            .signedIn = false,
            .err = u"Unknown command LS.\n\n"_s + toolUsage,
            .exit = 2 },
        { .name = "a retired pod verb gets its notice",
            .words = { u"start"_s, u"pod"_s },
            .signedIn = false,
            .err = u"`larkwell start` was a command for pods, and pods are gone.\n\n"_s + toolUsage,
            .exit = 2 },
        { .name = "the older pod commands' flag reaches the same notice",
            .signedIn = false,
            .err = u"`larkwell cloud` was a command for pods, and pods are gone.\n\n"_s + toolUsage,
            .exit = 2,
            .arguments = { u"--cloud"_s, u"ls"_s } },
        { .name = "run refuses an option of move",
            .words = { u"run"_s, u"builder"_s, u"--to"_s, u"cloud"_s },
            .signedIn = false,
            .err = u"Unknown option --to for larkwell run.\n\n"_s + toolUsage,
            .exit = 2 },
        { .name = "move needs a destination",
            .words = { u"move"_s, u"scout"_s },
            .signedIn = false,
            .err = u"Say where it goes: larkwell move scout --to cloud, or --to local for this computer.\n"_s,
            .exit = 2 },
        { .name = "a presync usage error never falls through to the other grammars",
            .words = { u"presync"_s, u"--to"_s },
            .signedIn = false,
            .err = u"Unknown option --to for larkwell presync.\n\n"
                   "  larkwell presync <agent> on [--mac <name>]\n"
                   "                              keep a copy ready at the other place (in the cloud for an\n"
                   "                              agent on a computer, on a computer for one in the cloud), so "
                   "moves\n"
                   "                              take seconds\n"
                   "  larkwell presync <agent> off\n"
                   "                              stop keeping it ready\n"_s,
            .exit = 2 },

        // ---- Signing in ---------------------------------------------------------------------
        { .name = "without a platform address nothing is signed in",
            .words = { u"ls"_s },
            .signedIn = false,
            .setUp = [](CommandLineWorld &world) { world.withoutDeployment = true; },
            .err = u"No deployment is configured.\n"_s,
            .exit = 10 },
        { .name = "without a keyring the person is asked to sign in",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s },
            .signedIn = false,
            .setUp = [](CommandLineWorld &world) { world.withoutBus = true; },
            .err = u"Sign in first: open Larkwell, sign in, then run this again.\n"_s,
            .exit = 10 },
        { .name = "with nothing stored in the keyring the person is asked to sign in",
            .words = { u"ls"_s },
            .setUp = [](CommandLineWorld &) {},
            .err = u"Sign in first: open Larkwell, sign in, then run this again.\n"_s,
            .exit = 10,
            .after = [](const CommandLineWorld &world) { EXPECT_TRUE(world.defaults().isEmpty()); } },
        { .name = "an expired session asks the person to sign in",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    // The token has run out and the renewal is refused: the session is over.
                    world.signIn(-60);
                    // invalid_grant is the OAuth error for a refresh token that no longer counts.
                    // The expected requests hold one renewal and nothing after it, so the tool
                    // must neither repeat it nor go on with the old token.
                    world.platform.area<FakeAuthArea>().forceTokenAnswer(
                        FakeResponse::json(400, R"({"error":"invalid_grant"})"));
                },
            .err = u"Sign in first: open Larkwell, sign in, then run this again.\n"_s,
            .exit = 10,
            .requests = { u"POST /api/auth/oauth2/token grant_type=refresh_token&refresh_token=cli-refresh-token"
                          u"&client_id=larkwell-macos"_s } },
        { .name = "an account that cannot be reached asks the person to sign in",
            .words = { u"ls"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // Only the user information lookup fails, and with a 503 instead of a refusal,
                    // so the tool asks again before it gives up. For the person it ends like the
                    // expired session, with the same sentence and exit 10.
                    world.platform.on("GET", u"/api/auth/oauth2/userinfo"_s,
                        [](const RecordedRequest &) { return FakeResponse::error(503, u"unavailable"_s); });
                },
            .err = u"Sign in first: open Larkwell, sign in, then run this again.\n"_s,
            .exit = 10,
            // Asked again at each of the account's five restore attempts.
            .requests = QStringList(5, toolSignInRequest) },

        // ---- ls -----------------------------------------------------------------------------
        { .name = "ls prints the table, the ended count and the copies kept ready",
            .words = { u"ls"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    // The result is dropped because the call is made for its effect: it brings in
                    // the area that answers the runtimes request. The tool sends that request
                    // before it asks for agents, and a refusal there ends the listing.
                    world.platform.area<FakeLibraryArea>();
                    // The ready copy on toolDevice gives the last line of the expected output. The
                    // tool has to turn the device id into Workbench there, which is why the device
                    // list is among the requests.
                    toolPut(world,
                        toolAgentObject(toolAgent, u"scout"_s, toolCloud(), u"idle"_s,
                            QJsonObject { { u"device"_s, toolDevice }, { u"state"_s, u"ready"_s } }));
                    // The name holds an escape character followed by [2J, the sequence that clears
                    // a terminal. The expected row shows U+FFFD in place of the escape, so an
                    // agent's name can't drive the person's terminal; the rest of the name is kept
                    // and counts towards the column width.
                    toolPut(
                        world, toolAgentObject(toolOther, u"Build\u001b[2Jer"_s, toolLocal(toolDevice), u"running"_s));
                    // A terminated agent gets no row and is only counted, which gives the line
                    // about 1 ended agent.
                    toolPut(world, toolAgentObject(u"agt-00000000000d"_s, u"old"_s, toolCloud(), u"terminated"_s));
                },
            .out = u"ID                NAME         PROFILE  STATE    WHERE      LAST\n"
                   "agt-00000000000a  scout        builder  Idle     cloud      2h ago\n"
                   "agt-00000000000b  Build\uFFFD[2Jer  builder  Running  Workbench  2h ago\n"
                   "1 ended agent not shown.\n"
                   "\n"
                   "Copies kept ready:\n"
                   "  scout  Ready on Workbench\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/runtimes"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s },
            .after =
                [](const CommandLineWorld &world) {
                    // The first signed-in run keeps a new device identifier, in lower case.
                    const QString stored = world.defaults().value(u"LarkwellCloudDeviceID"_s).toString();
                    // The \A and \z anchors make the pattern cover the whole value, so stray
                    // characters around the identifier fail too. It accepts groups of 8, 4, 4, 4
                    // and 12 lower-case hex digits.
                    EXPECT_TRUE(QRegularExpression(u"\\A[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\z"_s)
                                    .match(stored)
                                    .hasMatch())
                        << stored.toStdString();
                } },
        { .name = "ls with no agents and a failing device list says so and keeps the stored identifier",
            .words = { u"list"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    world.platform.area<FakeLibraryArea>();
                    // With the area in place but no agent added, the platform answers with an
                    // empty list. That leads to the hint about starting one, not to an error.
                    world.platform.area<FakeAgentsArea>();
                    // The device list only supplies names, so its failure must not spoil the
                    // listing: the case still expects exit 0 and nothing on standard error.
                    world.platform.area<FakeDevicesArea>().refuse(FakeDevicesArea::Route::list, 500, u"boom"_s);
                    // New identifiers are made in lower case, but this one is planted in upper
                    // case. Finding it unchanged afterwards shows that the tool neither replaces
                    // nor rewrites an identifier it already has.
                    world.plantDefaults({ { u"LarkwellCloudDeviceID"_s, u"6F1C2B3A-9D8E-4F70-A1B2-C3D4E5F60718"_s } });
                },
            .out = u"No agents yet. Start one with `larkwell run <profile>`.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/runtimes"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s },
            .after =
                [](const CommandLineWorld &world) {
                    EXPECT_EQ(world.defaults().value(u"LarkwellCloudDeviceID"_s).toString(),
                        u"6F1C2B3A-9D8E-4F70-A1B2-C3D4E5F60718"_s);
                } },
        { .name = "ls on a server without agents never asks for them",
            .words = { u"ls"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // The runtimes request serves as a probe. A 404 there has to stop the tool
                    // after two requests, so no agents area is set up for this case.
                    world.platform.area<FakeLibraryArea>().refuse(
                        FakeLibraryArea::Route::runtimes, 404, u"not_deployed"_s);
                },
            .err = u"Larkwell's server isn't answering for agents right now. Try again in a moment.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/runtimes"_s } },
        { .name = "a refused agent list is printed by the general rule",
            .words = { u"ls"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    world.platform.area<FakeLibraryArea>();
                    // The forced answer carries a message of its own, and the expected text has
                    // two lines: the tool's sentence for the code, then the platform's message.
                    // The exit code is 12 and not 10 because the session had been accepted when
                    // the run began.
                    world.platform.area<FakeAgentsArea>().force(FakeAgentsArea::Route::list,
                        FakeResponse::error(401, u"sign_in_required"_s, u"The token was revoked."_s));
                },
            .err = u"Sign in to Larkwell to use your agents.\nThe token was revoked.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/runtimes"_s, u"GET /v1/platform/agents"_s } },

        // ---- run ----------------------------------------------------------------------------
        { .name = "run in the cloud starts the agent and asks no daemon",
            .words = { u"run"_s, u"builder"_s, u"--name"_s, u"ada"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    world.platform.area<FakeAgentsArea>();
                    // A paired daemon is running and could answer, yet the case expects no daemon
                    // operations. Without it, the claim that a cloud run leaves the daemon alone
                    // would hold for the wrong reason.
                    world.startDaemon(toolPairedDaemon());
                },
            .out = u"ada is starting in the cloud (agt-000000000001). Talk to it in Larkwell, or `larkwell attach "
                   "ada`.\n"_s,
            .requests = { toolSignInRequest, u"POST /v1/platform/agents {\"name\":\"ada\",\"profile\":\"builder\"}"_s,
                u"POST /v1/platform/agents/agt-000000000001/start {}"_s, u"GET /v1/platform/devices"_s } },
        { .name = "run here when this computer is not set up creates nothing",
            .words = { u"run"_s, u"builder"_s, u"--local"_s },
            .setUp = [](CommandLineWorld &world) { toolSignedIn(world); },
            .err = toolNotSetUp,
            .exit = 13,
            .requests = { toolSignInRequest, u"GET /v1/platform/devices"_s } },
        { .name = "run here while the daemon's enabled service does not answer",
            .words = { u"run"_s, u"builder"_s, u"--local"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    // The service counts as enabled but no daemon is started. That alone separates
                    // this case from the one before: a daemon that should answer and doesn't gives
                    // 12, while a computer that was never set up gives 13.
                    world.unitState = u"enabled"_s;
                },
            .err = CloudFailure(u"agentd_not_answering"_s, std::nullopt).sentence() + u'\n',
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/devices"_s } },
        { .name = "run here in a folder that is not granted",
            .words = { u"run"_s, u"builder"_s, u"--local"_s, u"--folder"_s, u"project"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    // This daemon is paired but lists no folders, so project can't match a grant.
                    // The tool finds that out from folderList and stops before it creates an
                    // agent, which is why no POST is expected.
                    world.startDaemon(toolPairedDaemon());
                },
            .err = u"Grant this folder in Larkwell first (This Computer → Folders).\n"_s,
            .exit = 15,
            .requests = { toolSignInRequest, u"GET /v1/platform/devices"_s },
            .daemonOps = { u"status"_s, u"folderList"_s } },
        { .name = "run here in a folder granted read-only starts the agent read-only",
            .words = { u"run"_s, u"builder"_s, u"--local"_s, u"--folder"_s, u"project"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    world.platform.area<FakeAgentsArea>();
                    // The command line says just project, a relative path. It matches the grant
                    // below only when it is resolved against the work folder, so both places build
                    // the path from the same world.
                    QDir().mkpath(world.folder(u"work/project"_s));
                    QJsonObject daemon = toolPairedDaemon();
                    // The grant allows reading only, and the case passes no --read-only flag. The
                    // expected request still says readOnly is true, so the limit has to come from
                    // the grant.
                    daemon.insert(u"folders"_s,
                        QJsonArray { QJsonObject { { u"id"_s, u"fld-00000000000e"_s }, { u"name"_s, u"project"_s },
                            { u"path"_s, world.folder(u"work/project"_s) }, { u"readOnlyOnly"_s, true },
                            { u"state"_s, u"ok"_s } } });
                    // The grant must be inserted before this call, which hands over the finished
                    // description. No --name is given in this case, so the printed sentence uses
                    // the new agent's id where a name would stand.
                    world.startDaemon(daemon);
                },
            .out = u"agt-000000000001 is starting on Workbench (agt-000000000001). Talk to it in Larkwell, or "
                   "`larkwell attach agt-000000000001`.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents {\"placement\":{\"device\":\"dev-00000000000c\",\"folder\":{\"id\":\"fld-"
                "00000000000e\",\"readOnly\":true},\"target\":\"local\"},\"profile\":\"builder\"}"_s,
                u"POST /v1/platform/agents/agt-000000000001/start {}"_s, u"GET /v1/platform/devices"_s },
            .daemonOps = { u"status"_s, u"folderList"_s } },
        { .name = "run of a profile the account doesn't hold prints the refusal's own text",
            .words = { u"run"_s, u"nosuchprofile"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // Just builder is known, so the platform refuses the creation itself. The
                    // expected requests end there: with no agent made, there is nothing to start.
                    world.platform.area<FakeAgentsArea>().setProfileKnown(
                        [](const QString &id) { return id == u"builder"_s; });
                },
            .err = CloudFailure(u"profile_not_found"_s, std::nullopt).userText() + u'\n',
            .exit = 12,
            .requests = { toolSignInRequest, u"POST /v1/platform/agents {\"profile\":\"nosuchprofile\"}"_s } },
        { .name = "an agent made but not started is named with the reason",
            .words = { u"run"_s, u"builder"_s, u"--name"_s, u"ada"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // Creation succeeds and only the start is refused, so the agent exists
                    // afterwards. The expected message therefore gives its name and id along with
                    // the reason, instead of reporting that the whole run failed.
                    world.platform.area<FakeAgentsArea>().refuse(
                        FakeAgentsArea::Route::start, 402, u"credits_exhausted"_s);
                },
            .err = u"ada (agt-000000000001) was made but didn't start: "_s
                + CloudFailure(u"credits_exhausted"_s, std::nullopt).sentence() + u'\n',
            .exit = 12,
            .requests = { toolSignInRequest, u"POST /v1/platform/agents {\"name\":\"ada\",\"profile\":\"builder\"}"_s,
                u"POST /v1/platform/agents/agt-000000000001/start {}"_s } },

        // ---- move ---------------------------------------------------------------------------
        { .name = "move to the cloud without waiting asks once, leaves it to the platform and asks no daemon",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s, u"--no-wait"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    // Started so that the empty list of daemon operations means something: the
                    // tool could have asked this daemon and must not.
                    world.startDaemon(toolPairedDaemon());
                    // The agent has to be on the computer, or there would be nothing to move to
                    // the cloud. With --no-wait the requests end at the POST, and no read of the
                    // move follows.
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolLocal(toolDevice)));
                },
            .out = u"Moving scout to the cloud\n"
                   "It carries on by itself; `larkwell ls` shows where scout is.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents/agt-00000000000a/move {\"to\":{\"target\":\"cloud\"}}"_s } },
        { .name = "move to the cloud prints each step once and ends moved",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolLocal(toolDevice)));
                    // The first read takes the move on 4 steps and the second up to 20 more,
                    // enough to finish it. Two reads are expected, and a step visible in both must
                    // be printed once.
                    toolScriptReads(world, toolAgent, { 4, 20 });
                },
            .out = u"Moving scout to the cloud\n"
                   "✓ State synchronized\n"
                   "✓ Cloud sandbox started\n"
                   "✓ Reconnected\n"
                   "scout is now in the cloud.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents/agt-00000000000a/move {\"to\":{\"target\":\"cloud\"}}"_s,
                u"GET "_s + toolMoves, u"GET "_s + toolMoves } },
        { .name = "a failed move says how it ended and answers 12",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolLocal(toolDevice)));
                    // The first read takes the move 2 steps on and the second makes it fail where
                    // it stands. No step has been completed by then, so the expected output has no
                    // tick lines and says the agent is still on Workbench.
                    toolScriptReads(world, toolAgent, { 2, -1 });
                },
            .out = u"Moving scout to the cloud\n"
                   "It stopped while pausing it. scout is still on Workbench; nothing was lost.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents/agt-00000000000a/move {\"to\":{\"target\":\"cloud\"}}"_s,
                u"GET "_s + toolMoves, u"GET "_s + toolMoves } },
        { .name = "a move back into its folder with conflicts left answers 3",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"local"_s, u"--folder"_s, u"project"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    QJsonObject agent = toolAgentObject(toolAgent, u"scout"_s, toolCloud());
                    // The base names the computer and folder the agent came from. It makes this a
                    // move back, with its own opening line and a merge step. Its folder id must
                    // equal the one in the daemon's grant below.
                    agent.insert(u"localBase"_s,
                        QJsonObject { { u"device"_s, toolDevice },
                            { u"folder"_s,
                                QJsonObject { { u"id"_s, u"fld-00000000000e"_s }, { u"readOnly"_s, false } } } });
                    toolPut(world, agent);
                    // These numbers return in the output as 3 files merged and 2 conflicts. The
                    // move itself succeeds, so the exit code 3 comes from the conflicts alone.
                    world.platform.area<FakeMovesArea>().setMergeResult(3, 2);
                    QDir().mkpath(world.folder(u"work/project"_s));
                    QJsonObject daemon = toolPairedDaemon();
                    // Here the grant allows writing, and the expected request says readOnly is
                    // false. Compare the read-only grant in the run case, which turns the same
                    // field to true.
                    daemon.insert(u"folders"_s,
                        QJsonArray { QJsonObject { { u"id"_s, u"fld-00000000000e"_s }, { u"name"_s, u"project"_s },
                            { u"path"_s, world.folder(u"work/project"_s) }, { u"readOnlyOnly"_s, false },
                            { u"state"_s, u"ok"_s } } });
                    world.startDaemon(daemon);
                    // A single read carries the move from start to finish. All four tick lines are
                    // still expected, so steps passed between two reads must be printed and not
                    // skipped.
                    toolScriptReads(world, toolAgent, { 30 });
                },
            .out = u"Moving scout back into your folder\n"
                   "✓ State synchronized\n"
                   "✓ Started on Workbench\n"
                   "✓ Merged with your folder: 3 files merged · 2 conflicts\n"
                   "✓ Reconnected\n"
                   "scout is now on Workbench.\n"
                   "Your folder changed too: 2 conflicts to resolve. Open Resolve conflicts in Larkwell, or ask "
                   "scout to resolve them.\n"_s,
            .exit = 3,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s, u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents/agt-00000000000a/move {\"to\":{\"device\":\"dev-00000000000c\",\"folder\":{"
                "\"id\":\"fld-00000000000e\",\"readOnly\":false},\"target\":\"local\"}}"_s,
                u"GET "_s + toolMoves },
            .daemonOps = { u"status"_s, u"folderList"_s } },
        { .name = "a move the platform says is still running answers 4",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    toolPut(world, toolAgentObject(toolAgent, u"scout"_s, toolLocal(toolDevice)));
                    // The refusal comes from the move request itself, so no move is ever read.
                    // This code gets exit 4 instead of the usual 12, because the move goes on and
                    // has not failed.
                    world.platform.area<FakeMovesArea>().refuse(
                        FakeMovesArea::Route::request, 409, u"move_still_running"_s);
                },
            .err = u"This move is taking longer than usual. It carries on by itself, and the agent's page shows "
                   "where it is once it's done.\n"_s,
            .exit = 4,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s,
                u"POST /v1/platform/agents/agt-00000000000a/move {\"to\":{\"target\":\"cloud\"}}"_s } },
        { .name = "move of an agent nobody has answers 14",
            .words = { u"move"_s, u"nobody"_s, u"--to"_s, u"cloud"_s },
            .setUp = toolScoutInTheCloud,
            .err = u"No agent is called nobody. The app's Agents page lists them.\n"_s,
            .exit = 14,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s } },
        { .name = "a move here when this computer is not set up says so once",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"local"_s },
            .setUp = toolScoutInTheCloud,
            .err = toolNotSetUp,
            .exit = 13,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s,
                u"GET /v1/platform/devices"_s } },
        { .name = "a move into a folder where the server moves none asks the daemon nothing",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"local"_s, u"--folder"_s, u"project"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolScoutInTheCloud(world);
                    // Only managed agents can be moved on this platform. The tool learns that from
                    // its first request about moves, so it refuses the folder without reading the
                    // device list or asking the daemon.
                    world.platform.area<FakeMovesArea>().setSupports(QJsonArray { u"managed"_s });
                    world.startDaemon(toolPairedDaemon());
                },
            .err = u"This agent works in a folder on your computer, and those can't move yet. Fork it to get a copy "
                   "of its own that can.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s, u"GET /v1/platform/agents"_s } },
        { .name = "a server without moves says so",
            .words = { u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // The refusal text is no failure code the tool could show, so the case expects
                    // the move_unavailable sentence instead. The run ends at this first request,
                    // which is why no agent is planted.
                    world.platform.area<FakeMovesArea>().refuse(FakeMovesArea::Route::capability, 404, u"Not Found"_s);
                },
            // The sentence is the failure vocabulary's, as everywhere else that code is shown.
            .err = CloudFailure(u"move_unavailable"_s, std::nullopt).sentence() + u'\n',
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/moves"_s } },

        // ---- attach -------------------------------------------------------------------------
        { .name = "attach to an agent nobody has is a usage error and answers 2",
            .words = { u"attach"_s, u"nobody"_s },
            .setUp = toolScoutInTheCloud,
            .err = u"No agent is called nobody. The app's Agents page lists them.\n"_s,
            .exit = 2,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s } },

        // ---- presync ------------------------------------------------------------------------
        { .name = "presync of an agent nobody has answers 14",
            .words = { u"presync"_s, u"nobody"_s, u"off"_s },
            .setUp = toolScoutInTheCloud,
            .err = u"No agent is called nobody. The app's Agents page lists them.\n"_s,
            .exit = 14,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s } },
        { .name = "presync on keeps a cloud copy of an agent on this computer",
            .words = { u"presync"_s, u"scout"_s, u"on"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    world.startDaemon(toolPairedDaemon());
                    // The null presync says that the platform can keep a copy but has none for
                    // this agent. For an agent on a computer the copy goes to the cloud, yet the
                    // expected PUT still names a device: the one the agent runs on.
                    toolPut(world,
                        toolAgentObject(
                            toolAgent, u"scout"_s, toolLocal(toolDevice), u"idle"_s, QJsonValue(QJsonValue::Null)));
                },
            .out = u"scout keeps a cloud copy ready.\nPreparing the copy…\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s,
                u"PUT /v1/platform/agents/agt-00000000000a/presync {\"device\":\"dev-00000000000c\"}"_s },
            .daemonOps = { u"status"_s } },
        { .name = "presync on a computer the account does not have changes nothing",
            .words = { u"presync"_s, u"scout"_s, u"on"_s, u"--mac"_s, u"Attic"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    toolSignedIn(world);
                    // The account lists Workbench and nothing called Attic. The name is looked up
                    // only after the agent, devices, moves and export requests, and the run ends
                    // before any PUT.
                    toolPut(world,
                        toolAgentObject(toolAgent, u"scout"_s, toolCloud(), u"idle"_s, QJsonValue(QJsonValue::Null)));
                },
            .err = u"No computer called Attic is on this account. Larkwell's This Computer page lists them.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s } },
        { .name = "presync off where the platform keeps no copy says so and clears nothing",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .setUp = toolScoutInTheCloud,
            .err = u"This server can't keep a copy of scout ready.\n"_s,
            .exit = 12,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s } },
        { .name = "presync off stops keeping the copy",
            .words = { u"presync"_s, u"scout"_s, u"off"_s },
            .setUp =
                [](CommandLineWorld &world) {
                    world.signIn();
                    // A copy exists here, so turning presync off ends in a DELETE. In the case
                    // before, the agent has no presync key and the same words end in a refusal
                    // with nothing sent.
                    toolPut(world,
                        toolAgentObject(toolAgent, u"scout"_s, toolCloud(), u"idle"_s,
                            QJsonObject { { u"device"_s, toolDevice }, { u"state"_s, u"ready"_s } }));
                },
            .out = u"scout no longer keeps a copy ready. Its copy is removed after a while.\n"_s,
            .requests = { toolSignInRequest, u"GET /v1/platform/agents"_s, u"GET /v1/platform/devices"_s,
                u"GET /v1/platform/moves"_s, u"GET /v1/platform/export"_s,
                u"DELETE /v1/platform/agents/agt-00000000000a/presync {}"_s } },
    };
}

// Runs the half of the table that matches the flag, each case in a new world, so ids start again
// at 1 and no case depends on another. Cases can be added or reordered freely for that reason.
void runToolCases(bool signedIn)
{
    // Without the executable every case would fail with confusing differences, so the run stops
    // here with the path it looked for. ASSERT returns from the function, which therefore has to
    // be void.
    ASSERT_TRUE(QFile::exists(toolBinary())) << toolBinary().toStdString();
    for (const ToolCase &c : toolCases()) {
        if (c.signedIn != signedIn)
            continue;
        // The checks below don't stop the loop, so several cases can fail in one run. The trace
        // adds the case's name to each failure.
        SCOPED_TRACE(c.name);
        CommandLineWorld world;
        if (c.setUp)
            c.setUp(world);
        // An explicit argument vector replaces the words entirely. When both are empty, as for
        // plain help, the tool is run through the words with none given.
        const CommandLineRun run = c.arguments.isEmpty() ? world.run(c.words) : world.runArguments(c.arguments);
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
        EXPECT_EQ(run.err.toStdString(), c.err.toStdString());
        EXPECT_EQ(run.exit, c.exit);
        // Joining the requests compares their number, order and bodies in one step, and a failure
        // shows both lists line by line. A repeated or extra request fails the case as surely as a
        // missing one.
        EXPECT_EQ(world.requests().join(u'\n').toStdString(), c.requests.join(u'\n').toStdString());
        EXPECT_EQ(world.daemonOps().join(u' ').toStdString(), c.daemonOps.join(u' ').toStdString());
        if (c.after)
            c.after(world);
    }
}

// These cases end on wrong words, a missing platform address or a missing keyring, before a stored
// session could matter. They need the development build but no Secret Service.
TEST(CloudCommandTest, RunsEveryCaseThatNeedsNoSignedInAccount)
{
    if (!developmentBuild())
        GTEST_SKIP() << developmentBuildOnly;
    runToolCases(false);
}

// Also covers the case with an empty keyring, which needs a working Secret Service in order to
// find nothing in it.
TEST(KeyringCloudCommandTest, RunsEveryCaseOfASignedInAccount)
{
    if (!developmentBuild())
        GTEST_SKIP() << developmentBuildOnly;
    if (!keyringAvailable())
        GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";
    runToolCases(true);
}

TEST(KeyringCloudCommandTest, CtrlCEndsTheToolWithoutWaitingForThePlatform)
{
    if (!developmentBuild())
        GTEST_SKIP() << developmentBuildOnly;
    if (!keyringAvailable())
        GTEST_SKIP() << "needs a Secret Service; run through Tests/Scripts/with-keyring.sh";
    CommandLineWorld world;
    world.signIn();
    // A move asks about moves before it asks for agents, so this area must answer normally or the
    // tool would stop before it reached the stalled request.
    world.platform.area<FakeMovesArea>();
    // The agent list never comes: only the interrupt can end the run.
    world.platform.area<FakeAgentsArea>().force(FakeAgentsArea::Route::list, FakeResponse::stall());
    // The interrupt waits until the agent list has been asked for, so it arrives while the tool is
    // held up by the platform and not during start-up or sign-in.
    world.interruptWhen = [&world] { return world.requests().contains(u"GET /v1/platform/agents"_s); };

    const CommandLineRun run = world.run({ u"move"_s, u"scout"_s, u"--to"_s, u"cloud"_s });
    // 130 is 128 plus 2, the number of SIGINT, as a shell reports it. Both streams must stay
    // empty: an interrupt by the person is not an error to explain.
    EXPECT_EQ(run.exit, 130);
    EXPECT_EQ(run.out.toStdString(), "");
    EXPECT_EQ(run.err.toStdString(), "");
    // The list ends at the stalled request, so the tool neither retries nor sends anything more on
    // its way out.
    EXPECT_EQ(world.requests().join(u'\n').toStdString(),
        "GET /api/auth/oauth2/userinfo\nGET /v1/platform/moves\nGET /v1/platform/agents");
}

} // namespace
} // namespace quenby
