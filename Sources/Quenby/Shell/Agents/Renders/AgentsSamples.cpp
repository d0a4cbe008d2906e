/*
 * Supplies the fixed sample data behind the agent renders: a clock, profiles, boards, computers,
 * numbered agents, moves and settings, and the models that hold them. Times are set relative to
 * that one clock, and objects refer to each other by literal ids, so a placement, folder grant or
 * move fits only while both sides spell the same id. Plain samples are mostly built once on first
 * use and shared by const reference, so they are copied before a change. Models are new on each
 * call and owned by the caller; building the one for a ready computer also writes the shared
 * render seed.
 */
#include "Shell/Agents/Renders/AgentsSamples.h"

#include "Agentd/ThisMacStatus.h"
#include "Placement/MoveCapability.h"
#include "Platform/PlatformDecision.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformTool.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupEntry.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SamplesHome.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsSamples {

namespace {

// Counts back from the samples' clock, not the system's, so an age gives the same time throughout
// a run: 420 gives 11:20 when the clock stands at 11:27.
QDateTime agoSeconds(qint64 seconds)
{
    return now().addSecs(-seconds);
}

PlatformDocument sampleProfile(const QString &id, const QString &name, const QString &runtime)
{
    PlatformDocument document = PlatformDocument::profile(id, name);
    document.setRuntimeType(runtime);
    return document;
}

// The id is that of the first computer in macs() and of readyStatus(); an agent placed here
// belongs to this computer only while all three agree. onStudio() depends on the second computer
// in the same way.
PlatformPlacement onThisMac()
{
    return PlatformPlacement::local(u"dev-0123456789ab"_s);
}

PlatformPlacement onStudio()
{
    return PlatformPlacement::local(u"dev-00000000000c"_s);
}

// Every sample agent is made one way from its number; what differs is set after.
PlatformAgent sampleAgent(int n, const QString &name, const PlatformDocument &profile, PlatformAgentState state,
    qint64 age, PlatformPlacement place, const std::optional<QString> &board)
{
    // The number becomes the id, padded with zeros to twelve digits: 2 gives agt-000000000002.
    // Several samples share number 2 because they are one agent in different situations, so a
    // fleet should hold just one of them.
    PlatformAgent agent;
    agent.id = u"agt-%1"_s.arg(n, 12, 10, QChar(u'0'));
    agent.name = name;
    agent.profileID = profile.id();
    const std::optional<QString> runtime = profile.runtimeType();
    agent.runtimeType = runtime.value_or(u"claude-code"_s);
    agent.runtimeVersion = runtime == u"claude-code"_s ? u"2.1.74"_s : u"latest"_s;
    agent.state = state;
    agent.updatedAt = agoSeconds(age);
    agent.placement = std::move(place);
    agent.board = board;
    return agent;
}

PlatformDevice sampleMac(
    QString id, QString name, bool online, QDateTime lastSeen, QChar digest, QList<PlatformDevice::Folder> folders)
{
    PlatformDevice device;
    device.id = std::move(id);
    device.name = std::move(name);
    device.arch = u"arm64"_s;
    device.online = online;
    device.lastSeen = std::move(lastSeen);
    // Repeats one character 64 times, the length of a SHA-256 digest in hex, so `a` gives a
    // well-formed digest that differs from the other computers'. The character has to be a hex
    // digit.
    device.imageDigest = u"sha256:"_s + QString(64, digest);
    device.folders = std::move(folders);
    return device;
}

PlatformMove::StepRecord moveStep(const QDateTime &start, const QString &step, int tenths)
{
    PlatformMove::StepRecord record;
    record.step = PlatformMove::Step(step);
    // Step times are tenths of a second after the start, so 14 becomes 1400 ms.
    record.at = start.addMSecs(qint64(tenths) * 100);
    return record;
}

// Both sample moves take agent 2 from this computer to the cloud through the same steps;
// they differ in when each step came.
PlatformMove sampleMove(QString id, QString state, qint64 startedAgo, const std::array<int, 5> &tenths)
{
    PlatformMove move;
    move.id = std::move(id);
    move.agent = u"agt-000000000002"_s;
    move.from = onThisMac();
    move.to = PlatformPlacement::cloud();
    move.state = PlatformMove::State(state);
    // The current step repeats the last of the five records below, so a record added at the end
    // means changing this line too.
    move.step = PlatformMove::Step(u"fenced"_s);
    move.createdAt = agoSeconds(startedAgo);
    // The dereference relies on the line above having just set createdAt; the five steps are all
    // timed from it.
    const QDateTime start = *move.createdAt;
    move.steps = {
        moveStep(start, u"checked"_s, tenths[0]),
        moveStep(start, u"prepared"_s, tenths[1]),
        moveStep(start, u"paused"_s, tenths[2]),
        moveStep(start, u"saved"_s, tenths[3]),
        moveStep(start, u"fenced"_s, tenths[4]),
    };
    // Indexes into the list just filled, where 1 is `prepared` and 3 is `saved`. Reordering the
    // steps would attach these details to the wrong ones.
    move.steps[1].unit = u"copy"_s;
    move.steps[3].changed = 12;
    return move;
}

QString githubClone(const QString &name)
{
    return u"https://github.com/"_s + githubLogin + u'/' + name + u".git"_s;
}

// Gives the designated initializers at the call sites a type to fill. They have to name Outline's
// fields in declaration order, and a field left out keeps its default.
ThisMacStatus statusOf(ThisMacStatus::Outline outline)
{
    return ThisMacStatus(std::move(outline));
}

} // namespace

// Worked out once, so the samples of a run are measured from the same moment. The time is taken in
// the local zone, so the clock reads 11:27 wherever the render runs; a zone without that minute on
// that day falls back to PlatformSamples::now().
const QDateTime &now()
{
    static const QDateTime clock = [] {
        const QDateTime local(QDate(2026, 10, 14), QTime(11, 27), Qt::LocalTime);
        // A minute the zone skips is no time at all here, not a shifted one.
        if (local.isValid() && local.time() == QTime(11, 27))
            return local;
        return PlatformSamples::now();
    }();
    return clock;
}

// ownSettings() and startupSettings() begin with copies of this document, so the software and
// startup entries they add don't reach the plain profile the agents use.
const PlatformDocument &backend()
{
    static const PlatformDocument profile = sampleProfile(u"backend"_s, u"Backend Developer"_s, u"claude-code"_s);
    return profile;
}

const PlatformDocument &reviewer()
{
    static const PlatformDocument profile = sampleProfile(u"reviewer"_s, u"Reviewer"_s, u"opencode"_s);
    return profile;
}

const PlatformDocument &frontend()
{
    static const PlatformDocument profile = sampleProfile(u"frontend"_s, u"Frontend Developer"_s, u"codex"_s);
    return profile;
}

const PlatformDocument &docsWriter()
{
    static const PlatformDocument profile = sampleProfile(u"docs"_s, u"Docs writer"_s, u"claude-code"_s);
    return profile;
}

const PlatformDocument &analyst()
{
    static const PlatformDocument profile = sampleProfile(u"data"_s, u"Data analyst"_s, u"codex"_s);
    return profile;
}

// Agents name their profile by id, so each profile a sample agent uses has to be in this list,
// which platform() hands to the model.
const QList<PlatformDocument> &profiles()
{
    static const QList<PlatformDocument> list { backend(), reviewer(), frontend(), docsWriter(), analyst() };
    return list;
}

const PlatformBoard &launchWeek()
{
    static const PlatformBoard board(u"brd-000000000001"_s, u"Launch week"_s, 0);
    return board;
}

const PlatformBoard &weekly()
{
    static const PlatformBoard board(u"brd-000000000002"_s, u"Weekly reports"_s, 1);
    return board;
}

const PlatformBoard &docs()
{
    static const PlatformBoard board(u"brd-000000000003"_s, u"Docs refresh"_s, 2);
    return board;
}

// Listed in the order of the boards' own numbers, 0 to 2. The first one also takes the run in the
// team scene.
const QList<PlatformBoard> &boardList()
{
    static const QList<PlatformBoard> list { launchWeek(), weekly(), docs() };
    return list;
}

const QList<PlatformBoard> &boards()
{
    return boardList();
}

// Names both the first computer in macs() and the model made by sampleThisMac(), so the two read
// the same.
QString macName()
{
    return person + u"\u2019s Mac"_s;
}

// The order matters: thisMac() takes the first entry as this computer, and macsDown() changes that
// same entry. Its folder has the id and name of the grant in grants().
const QList<PlatformDevice> &macs()
{
    static const QList<PlatformDevice> list {
        sampleMac(u"dev-0123456789ab"_s, macName(), true, now(), u'a',
            { { u"fld-00000000000a"_s, project.toString(), false } }),
        sampleMac(u"dev-00000000000c"_s, u"Studio Mac"_s, true, now(), u'b',
            { { u"fld-00000000000b"_s, u"~/Projects/"_s + project, false } }),
        // Two days and half an hour since it was last seen.
        sampleMac(u"dev-00000000000d"_s, u"Office Mac"_s, false, agoSeconds(174'600), u'c', {}),
    };
    return list;
}

// Changes a copy, so macs() stays intact. Just the first computer differs: it is offline and was
// last seen 420 seconds, or 7 minutes, before the clock.
const QList<PlatformDevice> &macsDown()
{
    static const QList<PlatformDevice> list = [] {
        QList<PlatformDevice> down = macs();
        down[0].online = false;
        down[0].lastSeen = agoSeconds(420);
        return down;
    }();
    return list;
}

const QList<FolderGrant> &grants()
{
    // The path below starts at the user's home folder, so it differs between machines, unlike the
    // literal samples around it.
    return SamplesHome::kept([] {
        FolderGrant grant;
        grant.id = u"fld-00000000000a"_s;
        grant.name = project.toString();
        grant.path = QDir::homePath() + u"/Projects/"_s + project;
        grant.readOnlyOnly = false;
        // A grant the daemon has checked: the new-agent sheet offers only those.
        grant.state = FolderGrant::State(u"ok"_s);
        return QList<FolderGrant> { grant };
    });
}

// Covers three cases in one list: a repository with a clone address and both trailing numbers, one
// with an address but no numbers, and one with neither.
const QList<PlatformWorkspaceRepository> &workspaceRepositories()
{
    static const QList<PlatformWorkspaceRepository> list = [] {
        const QString name = project.toString();
        const QString api = name + u"-api"_s;
        return QList<PlatformWorkspaceRepository> {
            { name, u"feature/checkout-prices"_s, true, githubClone(name), githubLogin + u'/' + name, 2, 0 },
            { api, u"main"_s, false, githubClone(api), githubLogin + u'/' + api, std::nullopt, std::nullopt },
            { u"scratch"_s, u"main"_s, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        };
    }();
    return list;
}

const QList<PlatformCredential> &connected()
{
    static const QList<PlatformCredential> list {
        PlatformCredential(u"claude-sub"_s, u"Claude subscription"_s, std::nullopt,
            PlatformCredentialKind::fromRaw(u"subscription-token"_s), u"anthropic"_s, u"CLAUDE_CODE_OAUTH_TOKEN"_s,
            std::nullopt, std::nullopt, std::nullopt, true),
        PlatformCredential(u"codex-login"_s, u"ChatGPT sign-in"_s, std::nullopt,
            PlatformCredentialKind::fromRaw(u"login-file"_s), u"openai"_s, u"CODEX_AUTH"_s, std::nullopt, std::nullopt,
            std::nullopt, true),
    };
    return list;
}

const PlatformAgent &lead()
{
    static const PlatformAgent agent = sampleAgent(
        1, u"Lead"_s, backend(), PlatformAgentState::running, 3, PlatformPlacement::cloud(), launchWeek().id);
    return agent;
}

// Still placed on this computer while the move's target is the cloud, as midMove() goes from here
// to there. The move's id, state and step repeat those of midMove() and have to change with them.
const PlatformAgent &mover()
{
    static const PlatformAgent agent = [] {
        PlatformAgent moving = sampleAgent(
            2, u"Backend Developer"_s, backend(), PlatformAgentState::moving, 3, onThisMac(), launchWeek().id);
        moving.move = PlatformAgentMove { u"mv-000000000001"_s, PlatformPlacement::cloud(),
            PlatformMove::State(u"running"_s), PlatformMove::Step(u"fenced"_s) };
        return moving;
    }();
    return agent;
}

const PlatformAgent &needsYou()
{
    static const PlatformAgent agent = sampleAgent(
        3, u"Reviewer"_s, reviewer(), PlatformAgentState::waitingUser, 40, PlatformPlacement::cloud(), launchWeek().id);
    return agent;
}

const PlatformAgent &frontendAgent()
{
    static const PlatformAgent agent = sampleAgent(4, u"Frontend Developer"_s, frontend(), PlatformAgentState::running,
        120, PlatformPlacement::cloud(), launchWeek().id);
    return agent;
}

const PlatformAgent &writer()
{
    static const PlatformAgent agent
        = sampleAgent(5, u"Docs writer"_s, docsWriter(), PlatformAgentState::suspended, 3'600, onThisMac(), docs().id);
    return agent;
}

// Running again but with a lost time 30 minutes back. That time is the one difference from agent 6
// in detailFleet().
const PlatformAgent &restarted()
{
    static const PlatformAgent agent = [] {
        PlatformAgent back = sampleAgent(
            6, u"Data analyst"_s, analyst(), PlatformAgentState::running, 60, PlatformPlacement::cloud(), std::nullopt);
        back.lostAt = agoSeconds(1'800);
        return back;
    }();
    return agent;
}

const PlatformAgent &migration()
{
    static const PlatformAgent agent
        = sampleAgent(7, u"Data migration"_s, backend(), PlatformAgentState::idle, 10'800, onThisMac(), weekly().id);
    return agent;
}

// Returns the very object of migration(), so a change to that sample shows up under both names.
const PlatformAgent &unreachable()
{
    return migration();
}

// Shares its id with the idle agent 2 of detailFleet(), which is how agentsRenderFleetWith() finds
// the place to put it.
const PlatformAgent &pageAgent()
{
    static const PlatformAgent agent = sampleAgent(2, u"Backend Developer"_s, backend(), PlatformAgentState::running, 3,
        PlatformPlacement::cloud(), launchWeek().id);
    return agent;
}

const PlatformAgent &settingsAgent()
{
    static const PlatformAgent agent = [] {
        PlatformAgent own = sampleAgent(2, u"Backend Developer"_s, backend(), PlatformAgentState::idle, 360,
            PlatformPlacement::cloud(), launchWeek().id);
        own.hasOwnSettings = true;
        own.restartToApply = true;
        // Both issues speak of ownSettings(): ripgrep is in its package list, and the setup output
        // comes from a pnpm install like its startup command. A change there calls for one here.
        own.environmentIssues = {
            PlatformEnvironmentIssue {
                u"apt"_s, u"ripgrep"_s, u"install_failed"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
            PlatformEnvironmentIssue { u"setup"_s, std::nullopt, u"setup_failed"_s, 2,
                u"+ pnpm install\nERR_PNPM_NO_LOCKFILE  Cannot install with \"frozen-lockfile\""_s, std::nullopt,
                std::nullopt },
        };
        return own;
    }();
    return agent;
}

const PlatformAgent &turning()
{
    static const PlatformAgent agent = sampleAgent(
        2, u"Backend Developer"_s, backend(), PlatformAgentState::running, 3, onThisMac(), launchWeek().id);
    return agent;
}

// Last changed 2'820 seconds, or 47 minutes, before the clock, and created 1'036'800 seconds, or
// 12 days, before it.
const PlatformAgent &prototype()
{
    static const PlatformAgent agent = [] {
        PlatformAgent gone = sampleAgent(8, u"Prototype"_s, frontend(), PlatformAgentState::terminated, 2'820,
            PlatformPlacement::cloud(), std::nullopt);
        gone.createdAt = agoSeconds(1'036'800);
        return gone;
    }();
    return agent;
}

// Number 11, so a different agent from the running Importer in studioAgents(), number 10, although
// name and computer are the same. It is not part of ended(); a scene that wants it appends it.
const PlatformAgent &endedOnMac()
{
    static const PlatformAgent agent
        = sampleAgent(11, u"Importer"_s, backend(), PlatformAgentState::terminated, 7'200, onStudio(), std::nullopt);
    return agent;
}

const QList<PlatformAgent> &fleet()
{
    static const QList<PlatformAgent> list { lead(), mover(), needsYou(), frontendAgent(), writer(), restarted(),
        migration() };
    return list;
}

// Has the same numbers 1 to 7 as fleet() in another order. Agents 2, 6 and 7 differ: idle with no
// move, without a lost time, and archived nine days ago on the studio computer. The ids repeat, so
// a scene uses one list or the other, not both.
const QList<PlatformAgent> &detailFleet()
{
    static const QList<PlatformAgent> list {
        lead(),
        needsYou(),
        frontendAgent(),
        sampleAgent(2, u"Backend Developer"_s, backend(), PlatformAgentState::idle, 360, onThisMac(), launchWeek().id),
        writer(),
        sampleAgent(
            6, u"Data analyst"_s, analyst(), PlatformAgentState::running, 60, PlatformPlacement::cloud(), std::nullopt),
        sampleAgent(7, u"Data migration"_s, backend(), PlatformAgentState::archived, 777'600, onStudio(), weekly().id),
    };
    return list;
}

const QList<PlatformAgent> &ended()
{
    static const QList<PlatformAgent> list {
        prototype(),
        sampleAgent(9, u"Old reviewer"_s, reviewer(), PlatformAgentState::terminated, 1'296'000,
            PlatformPlacement::cloud(), std::nullopt),
    };
    return list;
}

const QList<PlatformAgent> &studioAgents()
{
    static const QList<PlatformAgent> list {
        sampleAgent(10, u"Importer"_s, backend(), PlatformAgentState::running, 180, onStudio(), std::nullopt),
    };
    return list;
}

// Started 7 seconds before the clock with steps at 0.1, 0.3, 1.4, 2.2 and 2.3 seconds, so the last
// step came 4.7 seconds ago.
const PlatformMove &midMove()
{
    static const PlatformMove move = sampleMove(u"mv-000000000001"_s, u"running"_s, 7, { 1, 3, 14, 22, 23 });
    return move;
}

// Started 41 seconds before the clock and ended on it. The failure names `restored`, a step with
// no record of its own: the records stop at `fenced`, 2.5 seconds in, and the outcome is `stayed`.
const PlatformMove &failedMove()
{
    static const PlatformMove move = [] {
        PlatformMove failed = sampleMove(u"mv-000000000002"_s, u"failed"_s, 41, { 2, 5, 16, 24, 25 });
        failed.error = PlatformMove::Failure { u"move_restore_failed"_s, PlatformMove::Step(u"restored"_s) };
        failed.outcome = PlatformMove::Outcome(u"stayed"_s);
        failed.endedAt = now();
        return failed;
    }();
    return move;
}

const QList<PlatformCopy> &keptOnStudio()
{
    static const QList<PlatformCopy> list {
        PlatformCopy {
            u"cp-000000000001"_s, onStudio(), 3, PlatformCopy::State(u"kept"_s), std::nullopt, std::nullopt },
    };
    return list;
}

const PlatformAgentSettings &ownSettings()
{
    static const PlatformAgentSettings settings = [] {
        PlatformDocument profile = backend();
        ProfileLists::setSoftware(profile, PlatformSoftwareList::apt, { u"ripgrep"_s, u"jq"_s });
        StartupEntry::setEntries(
            profile, { StartupEntry::command(u"pnpm install --frozen-lockfile"_s, StartupRunAs::root(), false, true) });
        profile.setInstructions(u"You maintain the API. Run the tests before you hand work back."_s);
        profile.setModel(u"claude-sonnet-4-5"_s);
        profile.set({ u"environment"_s }, JSONValue(u"node-22"_s));
        // A separate, otherwise empty document that holds just the agent's own differences from
        // the profile.
        PlatformDocument overrides;
        overrides.setTool(PlatformTool::shell, PlatformDecision::allow);
        // The inherited "jq" taken back, "sqlite3" added.
        ProfileLists::setSoftware(overrides, PlatformSoftwareList::apt, { u"-jq"_s, u"sqlite3"_s });
        PlatformAgentSettings own;
        own.overrides = std::move(overrides);
        own.revision = 3;
        // chain and effective each get a copy of the finished profile, so edits to `profile` have
        // to come before these lines.
        own.chain = { profile };
        own.effective = profile;
        own.restartToApply = true;
        return own;
    }();
    return settings;
}

const ThisMacStatus &readyStatus()
{
    static const ThisMacStatus status = statusOf({ .phase = ThisMacStatus::Phase::ready,
        .headline = u"Ready"_s,
        .summary = u"Ready"_s,
        .showsInSidebar = true,
        .device = u"dev-0123456789ab"_s });
    return status;
}

const ThisMacStatus &notSetUpStatus()
{
    static const ThisMacStatus status = statusOf({ .phase = ThisMacStatus::Phase::notSetUp,
        .headline = u"This computer isn\u2019t set up for agents yet."_s,
        .action = ThisMacStatus::Action::setUp,
        .summary = u"Not set up"_s,
        .showsInSidebar = true });
    return status;
}

// Builds a new model on each call, which matters because a scene may go on to change it, as the
// repository page does with its clones. The arguments vary by scene, while the profiles and the
// two kinds of move support are the same for all.
std::unique_ptr<PlatformModel> platform(const QList<PlatformAgent> &agents, const QList<PlatformDevice> &macs,
    const QMap<QString, PlatformMove> &following, const std::optional<PlatformGitHubStatus> &github,
    const QList<PlatformCredential> &credentials)
{
    // The seeded model remembers nothing: none of this reaches a service or a setting.
    return PlatformSamples::seed({
        .devices = macs,
        .moves = MoveCapability {
            { MoveCapability::Support(u"managed"_s), MoveCapability::Support(u"folder"_s) }, {} },
        .following = following,
        .agents = agents,
        .credentials = credentials,
        .github = github,
        .profileDocuments = profiles(),
    });
}

namespace {

// Takes its arguments by value and moves them in, so the shared sample lists are copied at the
// call and stay untouched. Empty values are set explicitly too, so the ready and the not-set-up
// computer differ only by what is passed in.
std::unique_ptr<ThisMacModel> sampleThisMac(const ThisMacStatus &status, std::optional<PlatformDevice> device,
    QList<PlatformDevice> devices, QList<FolderGrant> grants)
{
    // The plain model is seeded: no daemon client, no login item, no device service.
    auto model = std::make_unique<ThisMacModel>();
    model->setHostAccess({});
    model->setStatus(status);
    model->setDevice(std::move(device));
    model->setDevices(std::move(devices));
    model->setGrants(std::move(grants));
    model->setAgentd(std::nullopt);
    model->setMacName(macName());
    model->setLocalItems({});
    model->setAdoptOffered(false);
    model->setCheckedAt(std::nullopt);
    model->setMacOS(PlatformSamples::personSystemVersion.toString());
    model->setChip(PlatformSamples::personProcessor.toString());
    model->setConfirmingDisconnect(false);
    return model;
}

} // namespace

// Has a second effect besides the returned model: it writes the ready locations into the shared
// seed. An empty list leaves for unsetMac() first, which keeps the seed as it was and guards
// constFirst(), which needs an element.
std::unique_ptr<ThisMacModel> thisMac(const QList<PlatformDevice> &macs)
{
    if (macs.isEmpty())
        return unsetMac();
    // The move sheet offers places from the same ready computer the page shows.
    AgentsRenderSeed::current().thisMac = LocationSamples::ready();
    return sampleThisMac(readyStatus(), macs.constFirst(), macs, grants());
}

std::unique_ptr<ThisMacModel> unsetMac()
{
    return sampleThisMac(notSetUpStatus(), std::nullopt, {}, {});
}

// Starts with the first name as the one pane and adds by layout word. With shell, shell-2 and
// shell-3, `three` gives three tabs, `split` puts shell-2 on the right, and `split3` then adds
// shell-3 at the bottom. Other words keep the single pane, and names missing from a short list are
// skipped.
PaneTabs panes(const QString &word, const QStringList &names)
{
    PaneTabs tabs(names.value(0));
    if (word == u"three") {
        for (qsizetype i = 1; i < names.size(); ++i)
            tabs.add(names.at(i));
        // Selects the first name again, so it is the tab on view whatever add() does to the
        // selection.
        tabs.select(names.value(0));
    } else if (word == u"split" || word == u"split3") {
        if (names.size() > 1)
            tabs.split(names.at(1), PaneTabs::Edge::right);
        if (word == u"split3" && names.size() > 2)
            tabs.split(names.at(2), PaneTabs::Edge::bottom);
    }
    return tabs;
}

// Seven lines of terminal text with the agent's id and name filled in; the empty QString is a
// blank line between the attach messages and the conversation.
QStringList terminal(const QString &name, const QString &id)
{
    return {
        u"$ larkwell attach "_s + id + u" --force"_s,
        u"Attached to "_s + name + u". This terminal holds its conversation; the chat waits."_s,
        QString(),
        u"> Writing the task list for the pricing launch"_s,
        u"  \u2713 Read src/routes/prices.ts"_s,
        u"  \u2713 Ran npm test \u00B7 41 passed"_s,
        u"  \u2026 Editing src/billing/catalog.ts"_s,
    };
}

PlatformAgent startupAgent(bool failed)
{
    PlatformAgent agent = sampleAgent(2, u"Backend Developer"_s, backend(), PlatformAgentState::idle, 360,
        PlatformPlacement::cloud(), launchWeek().id);
    agent.hasOwnSettings = true;
    agent.restartToApply = true;
    if (failed) {
        agent.environmentIssues = { PlatformEnvironmentIssue { u"setup"_s, std::nullopt, u"setup_failed"_s, 2,
            u"+ ./scripts/dev-setup.sh\nInstalling git hooks\u2026\n"
            u"error: could not lock config file /workspace/api/.git/config: File exists\nexit 2"_s,
            3, 0.4 } };
    }
    return agent;
}

PlatformAgentSettings startupSettings(bool failed)
{
    const QString apiRepository = u"https://github.com/"_s + githubLogin + u'/' + project + u"-api.git"_s;
    PlatformDocument profile = backend();
    ProfileLists::setSoftware(profile, PlatformSoftwareList::apt, { u"postgresql-client"_s });
    ProfileLists::setSoftware(
        profile, PlatformSoftwareList::allow, { u"registry.npmjs.org"_s, u"packages.example.com"_s });
    // The clone goes to /workspace/api, the folder that holds the dev-setup.sh script named in the
    // agent's own entries, so the paths have to agree.
    StartupEntry::setEntries(profile,
        {
            StartupEntry::command(u"npm install -g pnpm@9"_s, StartupRunAs::root(), false, true),
            StartupEntry::command(u"git clone "_s + apiRepository + u" /workspace/api"_s, StartupRunAs::agent()),
        });

    PlatformDocument overrides;
    // The leading minus takes a package back. `htop` comes from the installed list further down,
    // not from the profile's packages, so this removes something the machine itself has.
    ProfileLists::setSoftware(overrides, PlatformSoftwareList::apt, { u"-htop"_s });
    ProfileLists::setSoftware(overrides, PlatformSoftwareList::uv, { u"ruff"_s });
    ProfileLists::setSoftware(overrides, PlatformSoftwareList::allow, { u"api."_s + project + u".example.com"_s });
    // The failed sample has two own entries with the dev-setup.sh command first; the other has
    // just the PATH line.
    QList<StartupEntry> own;
    if (failed)
        own.append(StartupEntry::command(u"bash /workspace/api/scripts/dev-setup.sh"_s, StartupRunAs::agent()));
    own.append(StartupEntry::command(
        u"echo \"export PATH=$PATH:/home/agent/.local/bin\" >> /home/agent/.bashrc"_s, StartupRunAs::agent(), true));
    StartupEntry::setEntries(overrides, own);

    PlatformAgentSettings settings;
    settings.overrides = std::move(overrides);
    settings.revision = 4;
    settings.chain = { profile };
    settings.installed = PlatformAgentSettings::machine(
        JSONValue::Object { { u"apt"_s, JSONValue(JSONValue::Array { JSONValue(u"tree"_s), JSONValue(u"htop"_s) }) } });
    settings.effective = profile;
    settings.restartToApply = !failed;
    return settings;
}

} // namespace quenby::AgentsSamples
