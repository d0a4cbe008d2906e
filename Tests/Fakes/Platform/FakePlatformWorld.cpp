#include "FakePlatformWorld.h"

#include "FakeAgentMachine.h"
#include "FakeAgentsArea.h"
#include "FakeAuthArea.h"
#include "FakeBoardsArea.h"
#include "FakeConversationArea.h"
#include "FakeCredentialFactsArea.h"
#include "FakeDevicesArea.h"
#include "FakeFilesArea.h"
#include "FakeGitHubArea.h"
#include "FakeKeysArea.h"
#include "FakeLibraryArea.h"
#include "FakeMcpOAuthArea.h"
#include "FakeMergesArea.h"
#include "FakeModelsArea.h"
#include "FakeMovesArea.h"
#include "FakePlatform.h"
#include "FakePortStreamArea.h"
#include "FakeSkillsArea.h"
#include "FakeTeamsArea.h"
#include "FakeWorldCatalog.h"
#include "FakeWorldSkillCatalog.h"

#include "Support/JsonText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test::FakePlatformWorld {

namespace {

QString worldMinutesAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * qint64(minutes)).toString(Qt::ISODate);
}

// Whether an agent in `state` has a machine that is up (or asleep with its disk kept): the
// states whose terminal the platform does not refuse.
bool worldHasComeUp(const QString &state)
{
    return !QStringList { u"created"_s, u"starting"_s, u"terminated"_s, u"failed"_s }.contains(state);
}

QJsonObject worldHere()
{
    return QJsonObject { { u"target"_s, u"local"_s }, { u"device"_s, deviceID.toString() } };
}

QJsonObject worldCloud()
{
    return QJsonObject { { u"target"_s, u"cloud"_s } };
}

QJsonObject worldAgent(QStringView id, const QString &name, const QString &state, const QJsonObject &placement,
    const QString &profile, std::optional<QStringView> board, int minutesAgo)
{
    QJsonObject agent {
        { u"id"_s, id.toString() },
        { u"name"_s, name },
        { u"state"_s, state },
        { u"profile"_s, QJsonObject { { u"id"_s, profile } } },
        { u"runtime"_s, QJsonObject { { u"type"_s, u"claude-code"_s }, { u"version"_s, u"1.0.0"_s } } },
        { u"placement"_s, placement },
        { u"createdAt"_s, worldMinutesAgo(minutesAgo + 90) },
        { u"updatedAt"_s, worldMinutesAgo(minutesAgo) },
    };
    if (board)
        agent.insert(u"board"_s, board->toString());
    return agent;
}

QJsonObject worldCard(const QString &uuid, QStringView agent, double x, double y)
{
    return QJsonObject { { u"id"_s, uuid }, { u"kind"_s, u"agent"_s }, { u"agent"_s, agent.toString() }, { u"x"_s, x },
        { u"y"_s, y }, { u"w"_s, 320 }, { u"h"_s, 220 } };
}

QJsonObject worldLine(QStringView from, QStringView to, const QJsonArray &may)
{
    return QJsonObject { { u"from"_s, from.toString() }, { u"to"_s, to.toString() }, { u"may"_s, may } };
}

void seedAgents(FakePlatform &fake)
{
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    // As on the platform, an ended agent can be started again.
    agents.setStartsEnded(true);
    agents.putAgent(worldAgent(
        conversingAgent, u"Fix the sign-in flow"_s, u"running"_s, worldCloud(), u"builder"_s, launchBoard, 2));
    QJsonObject waiting = worldAgent(
        waitingAgent, u"Write the release notes"_s, u"suspended"_s, worldHere(), u"writer"_s, launchBoard, 5);
    waiting.insert(u"waiting"_s,
        QJsonObject { { u"approvalId"_s, waitingApproval.toString() }, { u"title"_s, waitingTitle.toString() } });
    agents.putAgent(waiting);
    agents.putAgent(
        worldAgent(idleAgent, u"Tidy the test suite"_s, u"idle"_s, worldHere(), u"builder"_s, upkeepBoard, 40));
    QJsonObject ended = worldAgent(
        endedAgent, u"Update the dependencies"_s, u"terminated"_s, worldCloud(), u"builder"_s, upkeepBoard, 300);
    agents.putAgent(ended);
    QJsonObject loose
        = worldAgent(looseAgent, u"Explore the docs"_s, u"idle"_s, worldCloud(), u"writer"_s, std::nullopt, 120);
    loose.insert(u"localBase"_s,
        QJsonObject { { u"device"_s, studioID.toString() },
            { u"folder"_s, QJsonObject { { u"id"_s, studioFolder.toString() }, { u"readOnly"_s, false } } } });
    agents.putAgent(loose);
    agents.setPorts(conversingAgent.toString(),
        QJsonObject { { u"ports"_s, QJsonArray { QJsonObject { { u"port"_s, 3000 }, { u"process"_s, u"node"_s } } } },
            { u"asleep"_s, false } });
}

void seedBoards(FakePlatform &fake)
{
    FakeBoardsArea &boards = fake.area<FakeBoardsArea>();
    const QJsonArray message { u"send_message"_s };
    const QJsonArray delegate { u"delegate_task"_s, u"send_message"_s };
    boards.putBoard(QJsonObject {
        { u"id"_s, launchBoard.toString() },
        { u"name"_s, u"Launch"_s },
        { u"position"_s, 0 },
        { u"layout"_s,
            QJsonObject { { u"v"_s, 1 },
                { u"cards"_s,
                    QJsonArray { worldCard(u"6f1d2a52-0d4b-4f57-9a55-2f7c1c9c0a01"_s, conversingAgent, 80, 80),
                        worldCard(u"6f1d2a52-0d4b-4f57-9a55-2f7c1c9c0a02"_s, waitingAgent, 520, 120) } } } },
        { u"layoutVersion"_s, 1 },
        { u"edges"_s, QJsonArray { worldLine(conversingAgent, waitingAgent, delegate) } },
        { u"edgesVersion"_s, 1 },
    });
    boards.putRun(QJsonObject {
        { u"id"_s, reviewersRun.toString() },
        { u"team"_s, reviewersTeam.toString() },
        { u"board"_s, launchBoard.toString() },
        { u"name"_s, u"Reviewers"_s },
        { u"agents"_s, QJsonArray { conversingAgent.toString(), waitingAgent.toString() } },
        { u"lead"_s, conversingAgent.toString() },
        { u"members"_s,
            QJsonArray { QJsonObject { { u"node"_s, u"lead"_s }, { u"agent"_s, conversingAgent.toString() } },
                QJsonObject { { u"node"_s, u"notes"_s }, { u"agent"_s, waitingAgent.toString() } } } },
    });
    boards.putBoard(QJsonObject {
        { u"id"_s, upkeepBoard.toString() },
        { u"name"_s, u"Upkeep"_s },
        { u"position"_s, 1 },
        { u"layout"_s,
            QJsonObject { { u"v"_s, 1 },
                { u"cards"_s,
                    QJsonArray { worldCard(u"6f1d2a52-0d4b-4f57-9a55-2f7c1c9c0b01"_s, idleAgent, 80, 80),
                        worldCard(u"6f1d2a52-0d4b-4f57-9a55-2f7c1c9c0b02"_s, endedAgent, 80, 400) } } } },
        { u"layoutVersion"_s, 1 },
        { u"edges"_s, QJsonArray { worldLine(idleAgent, endedAgent, message) } },
        { u"edgesVersion"_s, 1 },
    });
    boards.routeAgents();
}

void seedLibrary(FakePlatform &fake)
{
    FakeLibraryArea &library = fake.area<FakeLibraryArea>();
    library.setRuntimes(QJsonArray {
        QJsonObject {
            { u"type"_s, u"claude-code"_s }, { u"name"_s, u"Claude Code"_s }, { u"latestVersion"_s, u"1.0.0"_s } },
        QJsonObject { { u"type"_s, u"codex"_s }, { u"name"_s, u"Codex"_s }, { u"latestVersion"_s, u"1.4.0"_s } },
    });
    // The models a profile can pick, so the model field offers a list to choose from.
    FakeModelsArea &models = fake.area<FakeModelsArea>();
    models.setModels(u"claude-code"_s, jsonObject(R"({"source":"suggested","models":[
        {"id":"sonnet","name":"Sonnet","recommended":true,"contextWindow":200000,
            "description":"Fast and able, for most work"},
        {"id":"opus","name":"Opus","contextWindow":200000,"description":"The most able, for hard problems"},
        {"id":"haiku","name":"Haiku","description":"Quick and light"}]})"));
    models.setModels(u"codex"_s, jsonObject(R"({"source":"suggested","models":[
        {"id":"gpt-5-codex","name":"GPT-5 Codex","recommended":true},
        {"id":"gpt-5","name":"GPT-5"},
        {"id":"o3","name":"o3","released":"2025-04"}]})"));
    library.putProfile(jsonObject(R"({"id":"base","name":"Base","description":"What every agent starts with",
        "runtime":{"type":"claude-code"},"access":{"credentials":["anthropic-key"]}})"));
    library.putProfile(jsonObject(R"({"id":"builder","name":"Builder","extends":"base",
        "description":"Writes and tests code","capabilities":{"skills":["release-notes"],"mcps":["tracker"]}})"),
        3);
    library.putProfile(jsonObject(R"({"id":"writer","name":"Writer","extends":"base",
        "description":"Drafts notes and documents","capabilities":{"skills":["release-notes"]}})"),
        2);
    library.putCredential(jsonObject(R"({"id":"anthropic-key","kind":"api-key","provider":"anthropic",
        "name":"Team key","cloud":{"key":"ANTHROPIC_API_KEY"}})"));
    fake.area<FakeCredentialFactsArea>().putFacts(
        u"anthropic-key"_s, QJsonObject { { u"usedBy"_s, QJsonArray { u"base"_s, u"builder"_s, u"writer"_s } } });

    FakeSkillsArea &skills = fake.area<FakeSkillsArea>();
    const QByteArray skillText = "# Release notes\n\nCollect the merged changes and group them by area.\n";
    QJsonObject skill = jsonObject(R"({"schema":1,"id":"release-notes","name":"Release notes",
        "description":"Writes release notes from merged changes","runsCode":false})");
    skill.insert(u"files"_s,
        QJsonArray { QJsonObject { { u"path"_s, u"SKILL.md"_s },
            { u"sha256"_s,
                QString::fromLatin1(QCryptographicHash::hash(skillText, QCryptographicHash::Sha256).toHex()) },
            { u"size"_s, skillText.size() } } });
    skills.putSkill(skill, 1, { { u"SKILL.md"_s, QString::fromUtf8(skillText) } });
    skills.putMcp(jsonObject(R"({"schema":1,"id":"tracker","source":{"kind":"own"},"title":"Issue tracker",
        "run":{"kind":"remote","url":"https://mcp.example.dev","transport":"http"},
        "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})"));

    // A lead that hands work to a writer, started once on "Launch" (its run is seeded with the
    // boards): the board shows the run's pill, halo and lead tab.
    fake.area<FakeTeamsArea>().putTeam(jsonObject(R"({"schema":1,"id":"reviewers","name":"Reviewers",
        "brief":"A builder who hands the notes to a writer",
        "nodes":[{"key":"lead","profile":"builder","name":"Fix the sign-in flow","lead":true,"x":0,"y":0},
                 {"key":"notes","profile":"writer","name":"Write the release notes","x":440,"y":40}],
        "edges":[{"from":"lead","to":"notes","may":["delegate_task","send_message"]}]})"));
}

// The git repositories in the running and the idle agent's workspaces, for the repository
// line under their page's title and its panel: pulls and pushes run as the area's operations.
void seedRepositories(FakePlatform &fake)
{
    FakeGitHubArea &github = fake.area<FakeGitHubArea>();
    github.setRunningReads(2);
    github.setRepositories(conversingAgent.toString(),
        QJsonArray { QJsonObject { { u"path"_s, u"site"_s }, { u"branch"_s, u"fix-sign-in"_s }, { u"dirty"_s, true },
                         { u"origin"_s, u"https://github.com/acme/site.git"_s }, { u"github"_s, u"acme/site"_s },
                         { u"ahead"_s, 2 }, { u"behind"_s, 0 } },
            QJsonObject { { u"path"_s, u"docs"_s }, { u"branch"_s, u"main"_s }, { u"dirty"_s, false },
                { u"origin"_s, u"https://github.com/acme/docs.git"_s }, { u"github"_s, u"acme/docs"_s },
                { u"ahead"_s, 0 }, { u"behind"_s, 1 } } });
    github.setRepositories(idleAgent.toString(),
        QJsonArray { QJsonObject { { u"path"_s, u"."_s }, { u"branch"_s, u"main"_s }, { u"dirty"_s, false } } });
}

void seedAccount(FakePlatform &fake)
{
    FakeDevicesArea &devices = fake.area<FakeDevicesArea>();
    devices.addDevice(deviceID.toString(), QSysInfo::machineHostName());
    devices.setMember(deviceID.toString(), u"os"_s, u"linux"_s);
    devices.setMember(deviceID.toString(), u"osVersion"_s, QSysInfo::kernelVersion());
    devices.setMember(deviceID.toString(), u"arch"_s, QSysInfo::currentCpuArchitecture());
    devices.setMember(deviceID.toString(), u"online"_s, true);
    // The guest image the stand-in daemon reports ready: this computer takes agents, so a
    // person trying the application can move one here.
    devices.setMember(deviceID.toString(), u"capabilities"_s,
        QJsonObject { { u"saveRestore"_s, true }, { u"image"_s, QJsonObject { { u"digest"_s, u"guest-1"_s } } } });
    devices.setMember(deviceID.toString(), u"lastSeen"_s, worldMinutesAgo(0));
    // Its base disk built already: the application asks for one to be prepared once this
    // computer reads ready, and a build that is under way reads as getting ready again.
    devices.setMember(deviceID.toString(), u"baseDisk"_s, QJsonObject { { u"state"_s, u"ready"_s } });

    devices.addDevice(studioID.toString(), u"Studio"_s);
    devices.setMember(studioID.toString(), u"os"_s, u"linux"_s);
    devices.setMember(studioID.toString(), u"online"_s, true);
    devices.setMember(studioID.toString(), u"lastSeen"_s, worldMinutesAgo(2));
    devices.setMember(studioID.toString(), u"capabilities"_s,
        QJsonObject { { u"image"_s, QJsonObject { { u"digest"_s, u"sha256:5a1e"_s } } } });
    devices.setMember(studioID.toString(), u"folders"_s,
        QJsonArray { QJsonObject {
            { u"id"_s, studioFolder.toString() }, { u"name"_s, u"site"_s }, { u"readOnlyOnly"_s, false } } });

    FakeAuthArea &auth = fake.area<FakeAuthArea>();
    auth.setUser(FakeAuthArea::User { personID.toString(), personName.toString(), u"sam@example.com"_s });
    auth.setSignInPage(true);

    FakeConversationArea &conversation = fake.area<FakeConversationArea>();
    conversation.addEvent(u"I found the place where the sign-in loses its state. Fixing it now."_s);
    conversation.setTokenCheck([&auth](const QString &token) { return auth.isAccessToken(token); });
    // An explicit QString: a string builder returned from the lambda would outlive its parts.
    conversation.answerPrompts([](const QString &prompt) -> QString { return replyOpening.toString() + prompt; });
    // The idle agents have conversations of their own to open, with what they did last.
    conversation.serveOwn(idleAgent.toString(), idleOpening.toString());
    conversation.serveOwn(looseAgent.toString(), looseOpening.toString());

    fake.area<FakeGitHubArea>().setNotConnected();
    seedRepositories(fake);

    // The sign-in flow hands out the tokens, so it cannot ask for one; the application reads
    // the billing status without one.
    fake.requireBearer(
        [&auth](const QString &token) { return auth.isAccessToken(token); }, { u"/api/auth/"_s, u"/billing/status"_s });
}

// The waiting agent sleeps while it waits for the person's OK to publish: its conversation says
// nothing until the person wakes it ("Wake to answer"), then asks; an answer settles the ask,
// and the agent is between turns and waits for nobody.
void seedAsleep(FakePlatform &fake)
{
    FakeAgentsArea *agents = &fake.area<FakeAgentsArea>();
    const QString id = waitingAgent.toString();
    const auto update = [agents, id](const QString &state, bool settled) {
        std::optional<QJsonObject> record = agents->agent(id);
        if (!record)
            return;
        record->insert(u"state"_s, state);
        if (settled)
            record->remove(u"waiting"_s);
        record->insert(u"updatedAt"_s, worldMinutesAgo(0));
        agents->putAgent(*record);
    };
    const QJsonArray options {
        QJsonObject { { u"id"_s, u"publish"_s }, { u"label"_s, u"Publish"_s }, { u"kind"_s, u"allow_once"_s } },
        QJsonObject { { u"id"_s, u"hold"_s }, { u"label"_s, u"Not yet"_s }, { u"kind"_s, u"reject_once"_s } },
    };
    const QJsonObject awake { { u"agent"_s, QJsonObject { { u"id"_s, id }, { u"name"_s, u"Write the release notes"_s } } },
        { u"turn"_s, u"running"_s },
        { u"approval"_s,
            QJsonObject { { u"id"_s, waitingApproval.toString() }, { u"title"_s, waitingTitle.toString() },
                { u"detail"_s, u"Posts RELEASE-NOTES.md to the team wiki"_s }, { u"options"_s, options } } } };
    fake.area<FakeConversationArea>().serveAsleep(id,
        FakeConversationArea::Asleep {
            .opening = waitingOpening.toString(),
            .awake = awake,
            .reply = [](const QString &option) -> QString {
                return option == u"publish"_s ? u"Published the notes to the wiki."_s
                                              : u"Kept the notes to myself for now. Tell me what to change."_s;
            },
            .woken = [update] { update(u"waiting-user"_s, false); },
            .answered = [update](const QString &) { update(u"idle"_s, true); },
        });
}

// The conversing agent's workspace in the Files tab: a few files to browse and preview, three
// saved versions, and the changes since the person's last message, to read as diffs against
// the version saved then. Served
// once the GitHub area exists, which would otherwise take the agents' files paths.
void seedFiles(FakePlatform &fake)
{
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    const QString agent = conversingAgent.toString();
    files.serve(agent);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The workspace was saved as the agent waited for the person's last message, as the
    // platform saves it, so "since your last message" compares against that version.
    const QDateTime lastMessage = now.addSecs(-2 * 3600);
    files.setLastMessage(agent, lastMessage);
    files.putVersion(agent, u"ver-00000001"_s, u"periodic"_s, now.addSecs(-26 * 3600));
    files.putVersion(agent, u"ver-00000002"_s, u"waiting"_s, lastMessage);
    files.putVersion(agent, u"ver-00000003"_s, u"turn-ended"_s, now.addSecs(-45 * 60));
    files.putFile(agent, u"README.md"_s,
        "# Sign-in\n\nThe sign-in flow keeps its **state** across the browser's round trip. See "
        "[the guide](https://example.com/sign-in) for the steps.\n\n## Steps\n\n1. Open the page\n"
        "2. Come back\n\n- the state is kept\n- the token is renewed\n\n> Never log a token.\n\n"
        "```\nnpm test -- sign-in\n```\n",
        u"text/markdown"_s);
    files.putFile(agent, u"src/auth/session.ts"_s,
        "export function restore(saved: string | null) {\n  if (!saved) return null;\n"
        "  // The state survives the round trip.\n  return JSON.parse(saved);\n}\n",
        u"text/typescript"_s);
    files.putFile(agent, u"src/auth/state.ts"_s, "export const stateKey = \"sign-in-state\";\n", u"text/typescript"_s);
    files.putFile(agent, u"assets/logo.bin"_s, QByteArray(256, '\x07'), u"application/octet-stream"_s);
    files.putChange(agent,
        { u"src/auth/session.ts"_s, u"M"_s, now.addSecs(-5 * 60), 3, 1,
            u"@@ -1,3 +1,5 @@\n export function restore(saved: string | null) {\n-  return saved;\n"
            "+  if (!saved) return null;\n+  // The state survives the round trip.\n+  return JSON.parse(saved);\n }\n"_s });
    files.putChange(agent,
        { u"src/auth/state.ts"_s, u"A"_s, now.addSecs(-4 * 60), 1, 0,
            u"@@ -0,0 +1 @@\n+export const stateKey = \"sign-in-state\";\n"_s });
    files.putChange(agent, { u"assets/logo.bin"_s, u"M"_s, now.addSecs(-3 * 60), 0, 0, QString(), true, false });
    files.putChange(agent, { u"src/auth/old-login.ts"_s, u"D"_s, now.addSecs(-2 * 60), 0, 12, QString() });
}

// Every agent can be moved, forked and merged into, those added later too. A move goes on a
// step every second by itself, as the platform's does, and a step more each time it is read,
// as the application follows it; while it runs the agent's record says it is moving and how
// far the move has come, and once it has moved the agent is listed where it went. The loose agent started in the studio's folder: merging its work back
// there leaves one conflict. A fork is an agent of its own that comes up as a started one
// does, and merging it back into its parent brings its one change.
void seedMoves(FakePlatform &fake)
{
    FakeMovesArea &moves = fake.area<FakeMovesArea>();
    FakeMergesArea &merges = fake.area<FakeMergesArea>();
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    const auto movable = [&moves, &merges, &agents](const QString &id) {
        const std::optional<QJsonObject> agent = agents.agent(id);
        if (!agent)
            return;
        moves.addAgent(id, agent->value(u"placement"_s).toObject());
        merges.addAgent(id, agent->value(u"name"_s).toString());
    };
    for (const QJsonObject &agent : agents.agents())
        movable(agent.value(u"id"_s).toString());
    agents.onAdded(movable);
    moves.setAdvanceOnRead(true);
    moves.setMergeResult(4, 1);
    moves.setOnMerged([&merges](const QString &agent, const QString &merge) {
        FakeMergesArea::Conflict conflict;
        conflict.path = movedConflict.toString();
        conflict.base = FakeMergesArea::File { "# Docs\n\nRead me first.\n" };
        conflict.ours = FakeMergesArea::File { "# Docs\n\nRead me first, please.\n" };
        conflict.theirs = FakeMergesArea::File { "# Docs\n\nStart with the guide.\n" };
        conflict.current = FakeMergesArea::File {
            "# Docs\n\n<<<<<<< yours\nRead me first, please.\n=======\nStart with the guide.\n>>>>>>> agent\n" };
        merges.addMoveMerge(agent, merge, FakeMergesArea::Plan { 4, { conflict }, {} });
    });
    FakePlatform *platform = &fake;
    moves.setPace(
        [platform](std::chrono::milliseconds after, std::function<void()> then) {
            QTimer::singleShot(after, platform, std::move(then));
        },
        std::chrono::milliseconds(1000));
    // The state each agent had before its move, given back when the move ends.
    auto before = std::make_shared<QMap<QString, QString>>();
    moves.setOnChanged([&agents, before](const QString &id, const QJsonObject &move) {
        std::optional<QJsonObject> agent = agents.agent(id);
        if (!agent)
            return;
        if (move.value(u"state"_s) == u"running"_s) {
            if (!before->contains(id))
                before->insert(id, agent->value(u"state"_s).toString());
            agent->insert(u"state"_s, u"moving"_s);
            agent->insert(u"move"_s,
                QJsonObject { { u"id"_s, move.value(u"id"_s) }, { u"to"_s, move.value(u"to"_s) },
                    { u"state"_s, move.value(u"state"_s) }, { u"step"_s, move.value(u"step"_s) } });
        } else {
            agent->remove(u"move"_s);
            if (before->contains(id))
                agent->insert(u"state"_s, before->take(id));
        }
        agent->insert(u"updatedAt"_s, worldMinutesAgo(0));
        agents.putAgent(*agent);
    });
    moves.setOnMoved([&agents](const QString &id, const QJsonObject &to) {
        std::optional<QJsonObject> agent = agents.agent(id);
        if (!agent)
            return;
        QJsonObject placement { { u"target"_s, to.value(u"target"_s) } };
        if (to.value(u"device"_s).isString())
            placement.insert(u"device"_s, to.value(u"device"_s));
        agent->insert(u"placement"_s, placement);
        agent->insert(u"updatedAt"_s, worldMinutesAgo(0));
        agents.putAgent(*agent);
    });
    merges.setOnForked([&agents, &merges](const QJsonObject &fork) {
        const QString id = fork.value(u"id"_s).toString();
        QJsonObject record = agents.agent(fork.value(u"forkOf"_s).toString()).value_or(QJsonObject());
        for (const QString &own : { u"id"_s, u"name"_s, u"forkOf"_s })
            record.insert(own, fork.value(own));
        record.remove(u"board"_s);
        record.remove(u"waiting"_s);
        // A fork starts with its parent's settings as they are now: none wait for its restart.
        record.remove(u"restartToApply"_s);
        if (fork.value(u"board"_s).isString() && !fork.value(u"board"_s).toString().isEmpty())
            record.insert(u"board"_s, fork.value(u"board"_s));
        record.insert(u"state"_s, u"starting"_s);
        record.insert(u"createdAt"_s, worldMinutesAgo(0));
        record.insert(u"updatedAt"_s, worldMinutesAgo(0));
        merges.planMerge(id, FakeMergesArea::Plan { 1, {}, {} });
        agents.putAgent(record);
        agents.comeUp(id);
        return agents.agent(id).value_or(record);
    });
}

// A started agent's workspace, its own as its conversation is: what its task began with, the
// version saved as it waited for the person's message (what "since your last message" compares
// against), one saved at its first turn's end and what that turn changed since the message, to
// browse, preview and compare. Given at its first coming up; a restart keeps it.
//
// The person's first message is the task it was made with, so that version and the message
// are dated when the agent was made: never before it existed. Each later message the person
// sends saves the workspace again as the agent waited for it (seedLastMessages).
void giveWorkspace(FakePlatform &fake, const QString &id)
{
    FakeFilesArea &files = fake.area<FakeFilesArea>();
    if (files.serves(id))
        return;
    const std::optional<QJsonObject> agent = fake.area<FakeAgentsArea>().agent(id);
    const QString name = agent ? agent->value(u"name"_s).toString() : QString();
    const QByteArray title = (name.isEmpty() ? u"The task"_s : name).toUtf8();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime made
        = agent ? QDateTime::fromString(agent->value(u"createdAt"_s).toString(), Qt::ISODateWithMs) : QDateTime();
    const QDateTime asked = made.isValid() && made < now ? made : now.addSecs(-1);
    files.putVersion(id, u"ver-w"_s + id.right(8), u"waiting"_s, asked);
    files.setLastMessage(id, asked);
    files.putVersion(id, u"ver-"_s + id.right(8), u"turn-ended"_s, now);
    files.putFile(id, u"README.md"_s, "# " + title + "\n\nNotes kept while working on it.\n", u"text/markdown"_s);
    const QByteArray plan = "- read the code\n- make the change\n- run the tests\n";
    files.putFile(id, u"notes/plan.md"_s, plan, u"text/markdown"_s);
    files.putChange(id,
        { u"notes/plan.md"_s, u"A"_s, now, 3, 0,
            u"@@ -0,0 +1,3 @@\n+- read the code\n+- make the change\n+- run the tests\n"_s });
    files.serve(id);
}

// What the person says to an agent with a workspace is its last message from then on, and the
// workspace is saved as the agent waited for it, as the platform saves it: "since your last
// message" then compares against the moment the person last spoke.
void seedLastMessages(FakePlatform &fake)
{
    FakePlatform *platform = &fake;
    auto said = std::make_shared<int>(0);
    fake.area<FakeConversationArea>().onPrompt([platform, said](const QString &id) {
        FakeFilesArea &files = platform->area<FakeFilesArea>();
        if (!files.serves(id))
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        files.putVersion(id, u"ver-m"_s + QString::number(++*said) + u'-' + id.right(8), u"waiting"_s, now);
        files.setLastMessage(id, now);
    });
}

// A started agent comes up a few seconds later, as on the platform, with a conversation and a
// workspace of its own. It comes up idle: its first words said, its turn is over and it waits
// for the person, as an agent that has spoken does on the platform (read as running, it would
// be in the middle of a turn beside a conversation that has ended it; its answers come at once,
// so it stays between turns).
void seedComingUp(FakePlatform &fake)
{
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakePlatform *platform = &fake;
    agents.setComingUp({ .schedule =
                             [platform](std::chrono::milliseconds after, std::function<void()> then) {
                                 QTimer::singleShot(after, platform, std::move(then));
                             },
        .shortest = std::chrono::milliseconds(2000),
        .longest = std::chrono::milliseconds(5000),
        .seed = 90,
        .state = u"idle"_s });
    // Its conversation is its own: what the person says to it is not shown to the others.
    agents.onRunning([platform](const QString &id) {
        platform->area<FakeConversationArea>().serveOwn(id, startedOpening.toString());
        giveWorkspace(*platform, id);
    });
    // Until then its terminal is refused as the platform refuses it, with its state.
    agents.setRefusesUnstarted(true);
}

// The chain of profiles an agent of `profile` builds on, nearest first, as the platform sends
// it with the agent's settings.
QJsonArray worldProfileChain(const FakeLibraryArea &library, QString profile)
{
    QJsonArray chain;
    QSet<QString> seen;
    while (!profile.isEmpty() && !seen.contains(profile)) {
        seen.insert(profile);
        const std::optional<FakeLibraryArea::Versioned> found = library.profile(profile);
        if (!found)
            break;
        chain.append(found->document);
        profile = found->document.value(u"extends"_s).toString();
    }
    return chain;
}

// Every agent has settings of its own, empty at first over its profile's chain; saving them
// applies at the agent's next restart, as on the platform.
void seedSettings(FakePlatform &fake)
{
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    FakePlatform *platform = &fake;
    const auto give = [platform](const QString &id) {
        FakeLibraryArea &library = platform->area<FakeLibraryArea>();
        if (library.agentSettings(id))
            return;
        const std::optional<QJsonObject> agent = platform->area<FakeAgentsArea>().agent(id);
        const QString profile = agent ? agent->value(u"profile"_s).toObject().value(u"id"_s).toString() : QString();
        library.putAgentSettings(id,
            FakeLibraryArea::AgentSettings { .overrides = {},
                .revision = 1,
                .extra = QJsonObject { { u"profile"_s, worldProfileChain(library, profile) } },
                .restartToApply = true });
    };
    for (const QJsonObject &agent : agents.agents())
        give(agent.value(u"id"_s).toString());
    agents.onAdded(give);
}

} // namespace

void seed(FakePlatform &fake)
{
    // The repositories area answers every path under an agent's address it does not serve with
    // "not_found": made first, the routes of each agent (its start, end, purge...) are newer
    // and come before it.
    (void)fake.area<FakeGitHubArea>();
    seedComingUp(fake);
    seedLastMessages(fake);
    seedAgents(fake);
    seedBoards(fake);
    seedLibrary(fake);
    // Agents start only from the profiles the library holds, as on the platform.
    fake.area<FakeAgentsArea>().setProfileKnown(
        [platform = &fake](const QString &id) { return platform->area<FakeLibraryArea>().profile(id).has_value(); });
    seedAccount(fake);
    seedAsleep(fake);
    seedFiles(fake);
    // Every other agent that has come up keeps a workspace as one started in the run does (the
    // agent asleep on its question too: "Browse files" opens it), which its shell starts in.
    for (const QJsonObject &agent : fake.area<FakeAgentsArea>().agents()) {
        if (worldHasComeUp(agent.value(u"state"_s).toString()))
            giveWorkspace(fake, agent.value(u"id"_s).toString());
    }
    // Made so that every read the application makes is answered, empty where nothing is seeded.
    (void)fake.area<FakeKeysArea>();
    seedMoves(fake);
    (void)fake.area<FakeMcpOAuthArea>();
    FakeWorldCatalog::seed(fake);
    FakeWorldSkillCatalog::seed(fake);
    seedSettings(fake);
}

void seedAsking(FakePlatform &fake)
{
    fake.area<FakeAgentsArea>().putAgent(
        worldAgent(askingAgent, u"Ship the preview"_s, u"waiting-user"_s, worldCloud(), u"builder"_s, std::nullopt, 1));
    const QJsonArray options {
        QJsonObject { { u"id"_s, u"once"_s }, { u"label"_s, u"Allow once"_s }, { u"kind"_s, u"allow_once"_s } },
        QJsonObject { { u"id"_s, u"no"_s }, { u"label"_s, u"Decline"_s }, { u"kind"_s, u"reject_once"_s } },
    };
    const QJsonObject named { { u"id"_s, askingAgent.toString() }, { u"name"_s, u"Ship the preview"_s } };
    fake.area<FakeConversationArea>().serveAlone(askingAgent.toString(),
        QJsonObject { { u"agent"_s, named }, { u"turn"_s, u"running"_s },
            { u"approval"_s,
                QJsonObject { { u"id"_s, askingApproval.toString() }, { u"title"_s, askingTitle.toString() },
                    { u"detail"_s, u"npm run deploy -- --env staging"_s }, { u"options"_s, options } } } });
}

bool openShells(FakePlatform &fake, const QString &folder, ShellNetworks networks)
{
    FakeAgentsArea &agents = fake.area<FakeAgentsArea>();
    const QDir base(folder);
    FakePlatform *platform = &fake;
    // Each agent keeps its machine for the run, through restarts, as its shells and servers do.
    struct Machines
    {
        QMap<QString, std::shared_ptr<FakeAgentMachine>> byAgent;
        bool toldShared = false;
    };
    const auto machines = std::make_shared<Machines>();
    const auto machineOf = [machines, networks](const QString &id) {
        std::shared_ptr<FakeAgentMachine> &machine = machines->byAgent[id];
        if (machine)
            return machine;
        if (networks == ShellNetworks::thisComputer)
            return machine = FakeAgentMachine::thisComputer();
        QString why;
        machine = FakeAgentMachine::ownNetwork(&why);
        if (!machine) {
            machine = FakeAgentMachine::thisComputer();
            if (!std::exchange(machines->toldShared, true))
                qWarning("The agents' shells share this computer's network (%s): a port a Web tab shows stays "
                         "taken for them",
                    qUtf8Printable(why));
        }
        return machine;
    };
    // The shell starts in the workspace the Files tab shows: the agent's files are written
    // into its folder as it opens.
    const auto make = [platform, base, machineOf](const QString &id) {
        if (!base.mkpath(id))
            return false;
        const QDir workspace(base.absoluteFilePath(id));
        const QMap<QString, QByteArray> files = platform->area<FakeFilesArea>().files(id);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // Paths are the world's own, but one that would leave the folder is not written.
            const QString path = QDir::cleanPath(it.key());
            if (path.startsWith(u"../"_s) || path == u".."_s || QDir::isAbsolutePath(path))
                continue;
            QFile file(workspace.absoluteFilePath(path));
            if (QFileInfo::exists(file.fileName()))
                continue;
            if (!workspace.mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                || file.write(it.value()) != it.value().size())
                return false;
        }
        // Its machine is this computer with a network of its own: a server its shell starts is
        // reached on its port and listed among its ports, whatever this computer holds there.
        const std::shared_ptr<FakeAgentMachine> machine = machineOf(id);
        platform->area<FakeAgentsArea>().planEveryTerminal(
            id, FakeAgentsArea::TerminalPlan::shell(base.absoluteFilePath(id), machine));
        platform->area<FakePortStreamArea>().forward(id, machine);
        platform->area<FakeAgentsArea>().listPortsOf(id, [machine] { return machine->ports(); });
        return true;
    };
    // An agent whose folder cannot be made has no terminal, and its stream says so as the
    // platform does, instead of closing as a shell that ended before it opened.
    const auto give = [make, platform](const QString &id) {
        if (make(id))
            return true;
        platform->area<FakeAgentsArea>().planEveryTerminal(id, FakeAgentsArea::TerminalPlan::refuse(u"no_terminal"_s));
        return false;
    };
    // An agent that comes up later gets its shell as it does.
    agents.onRunning([give](const QString &id) { (void)give(id); });
    // Every seeded agent that has come up is in the world of one started in the run: asleep,
    // idle or at work, its machine has a shell. An ended one's stream is refused with its state
    // until it is started again.
    bool made = true;
    for (const QJsonObject &agent : agents.agents()) {
        if (worldHasComeUp(agent.value(u"state"_s).toString()))
            made = give(agent.value(u"id"_s).toString()) && made;
    }
    return made;
}

} // namespace quenby::test::FakePlatformWorld
