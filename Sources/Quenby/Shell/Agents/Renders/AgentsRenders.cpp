/*
 * Turns a command-line request for one named state into a PNG of the agent views drawn over sample
 * data. The state is looked up in a fixed table that gives a family and a size, and the family
 * picks the builder that fills a fresh scene. The builders here write the shared render seed, set
 * the scene's platform model, then a conversation where one is needed, and end by showing the
 * shell. Clock and boards are seeded before that dispatch, so a builder can still replace them.
 * Writing the picture comes last, and a state without a table row gets the placeholder.
 */
#include "Shell/Agents/Renders/AgentsRenders.h"

#include "Board/TeamRun.h"
#include "Files/PlatformGitHubStatus.h"
#include "Files/RepositoryClone.h"
#include "Platform/EndedAgentStart.h"
#include "Platform/LastChanges.h"
#include "Platform/LastSaved.h"
#include "Platform/PlatformWords.h"
#include "Presentation/PlatformSoftwareList.h"
#include "Profiles/NetworkSetting.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupRunAs.h"
#include "Shell/Agents/Renders/AgentsRenderScene.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Agents/Renders/AgentsSheetRenders.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/ShellSamples.h"

#include <QTimeZone>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsRenders {

namespace {

constexpr QSizeF agentsRenderSmallest { 824, 640 };
// Stripped from a state before pageScene() reads it, so `page-web-split` and
// `page-web-split-smallest` show the same content. The suffix itself changes no size: a row that
// carries it still needs Size::smallest in the table.
constexpr QStringView agentsRenderSmallestWord = u"-smallest";
// agentsRenderTeam() writes this id on the run and on each member agent; the two places have to
// stay equal for the agents to belong to the run.
constexpr QStringView agentsRenderTeamRun = u"trn-0123456789ab";
constexpr QStringView agentsRenderTeamName = u"Release team";
constexpr double agentsRenderListening = 0.7;

// One row of the table: the exact state word and where it leads. The word is a view, so it has to
// point at storage that lives as long as the table, as string literals do; a view of a temporary
// QString would dangle.
struct AgentsRenderState
{
    QStringView state;
    Family family;
    Size size;
};

// The lane's states in its order; the first exact match draws.
const QList<AgentsRenderState> &agentsRenderTable()
{
    using enum Family;
    constexpr Size W = Size::window;
    constexpr Size S = Size::smallest;
    constexpr Size F = Size::fitting;
    // The family decides which builder runs, whatever the word begins with: `page-repository` goes
    // to repository and `profile-network-open` to settings. A new row alone gives no new picture,
    // since the family's builder must also tell the word apart. states() returns the words in the
    // order used here.
    static const QList<AgentsRenderState> table {
        { u"cards", list, W },
        { u"", list, W },
        { u"low-credits", list, W },
        { u"team", list, W },
        { u"empty", list, W },
        { u"ended", list, W },
        { u"detail", list, W },
        { u"new-unset", launch, W },
        { u"new-cloud", launch, W },
        { u"new-mac-folder", launch, W },
        { u"new-macs", launch, W },
        { u"new-macs-smallest", launch, S },
        { u"new-board", board, W },
        { u"new-repository", launch, W },
        { u"new-repository-none", launch, W },
        { u"new-repository-connect", launch, W },
        { u"new-repository-off", launch, W },
        { u"page-repository", repository, W },
        { u"page-repository-cloning", repository, W },
        { u"page-repository-failed", repository, W },
        { u"repository-picker", repository, F },
        { u"repository-picker-search", repository, F },
        { u"repository-picker-many", repository, F },
        { u"repository-picker-app", repository, F },
        { u"repository-picker-app-none", repository, F },
        { u"repository-panel", repository, F },
        { u"page-chat", page, W },
        { u"page-chat-working", page, W },
        { u"page-chat-queued", page, W },
        { u"page-chat-queued-many", page, W },
        { u"page-chat-queued-handed", page, W },
        { u"page-chat-listening", page, W },
        { u"page-chat-heard", page, W },
        { u"page-chat-mic-hover", page, W },
        { u"page-terminal", page, W },
        { u"page-shell", page, W },
        { u"page-web", page, W },
        { u"page-web-port", page, W },
        { u"page-chat-smallest", page, S },
        { u"page-terminal-smallest", page, S },
        { u"page-shell-smallest", page, S },
        { u"page-web-smallest", page, S },
        { u"page-web-port-smallest", page, S },
        { u"page-shell-three", page, W },
        { u"page-shell-split", page, W },
        { u"page-shell-split3", page, W },
        { u"page-web-three", page, W },
        { u"page-web-split", page, W },
        { u"page-shell-three-smallest", page, S },
        { u"page-shell-split-smallest", page, S },
        { u"page-shell-split3-smallest", page, S },
        { u"page-web-three-smallest", page, S },
        { u"page-web-split-smallest", page, S },
        { u"page-settings", settings, W },
        { u"page-settings-lines", settings, W },
        { u"page-settings-smallest", settings, S },
        { u"page-settings-advanced", settings, W },
        { u"page-settings-advanced-list", settings, W },
        { u"page-settings-advanced-failed", settings, W },
        { u"profile-network-open", settings, W },
        { u"profile-network-limited", settings, W },
        { u"move-mid", move, F },
        { u"move-failed", move, F },
        { u"move-unreachable", move, F },
        { u"move-folder-merge", move, F },
        { u"move-conflicts", move, F },
        { u"end", end, F },
        { u"end-saving", end, F },
        { u"ended-mac-offline", list, W },
        { u"ended-unsaved", list, W },
        { u"page-restarting", page, W },
    };
    return table;
}

// Size::fitting shares the window branch, but the fitting rows don't get their size from here:
// scene() calls the repository, move and end builders without one.
QSizeF agentsRenderSizeOf(Size size)
{
    return size == Size::smallest ? agentsRenderSmallest : LaunchRender::window();
}

// The page agent in the detail fleet, in its own place.
QList<PlatformAgent> agentsRenderFleetWith(const PlatformAgent &agent)
{
    // Works on a copy, so the shared sample list stays as it was. The replacement goes by id:
    // agent 2 of the detail fleet is idle on this computer, and pageAgent(), with the same id,
    // puts a running cloud agent in that fourth place. An agent whose id is not in the fleet is
    // left out, not appended.
    QList<PlatformAgent> agents = AgentsSamples::detailFleet();
    for (PlatformAgent &listed : agents) {
        if (listed.id == agent.id)
            listed = agent;
    }
    return agents;
}

PlatformGitHubStatus agentsRenderGitHub()
{
    return PlatformGitHubStatus(true, AgentsSamples::githubLogin.toString(), std::nullopt);
}

// The window's boards are the seed's (the samples', or the team scene's with its run), and
// no board was opened last; `tab`, when given, is the one the agent's page opens on.
std::function<void(AppShell &)> agentsRenderConfigure(
    const std::optional<std::pair<QString, AgentPageTab>> &tab = std::nullopt)
{
    // Captures the tab by value, because the default argument and the pairs built at the call
    // sites are temporaries that end with the caller's statement. The seed is read when the
    // callback runs, not here, so boards written to it until then still count.
    return [tab](AppShell &shell) {
        const std::optional<BoardsSupport> &seeded = AgentsRenderSeed::current().boards;
        shell.boards().seed(seeded && seeded->isPresent() ? seeded->boards() : AgentsSamples::boardList());
        if (tab)
            shell.setAgentTab(tab->first, tab->second);
    };
}

// Dereferences scene.platform, so the caller must assign the platform before asking for a store.
// The store is shared between the scene's list and the caller, who may go on seeding it, as
// agentsRenderPage() does with queued messages and a draft.
std::shared_ptr<ConversationStore> agentsRenderStore(
    AgentsRenderScene &scene, const QString &agent, const QList<QByteArray> &lines)
{
    std::shared_ptr<ConversationStore> store
        = ConversationStore::seeded(ConversationStore::platformSource(agent, *scene.platform), lines);
    scene.stores.append(store);
    return store;
}

// ---- Agents list -------------------------------------------------------------------------------

// The detail fleet whose first two agents run as one team on the first board, and the boards
// with that run; both as they are when there is no board or too few agents.
std::pair<QList<PlatformAgent>, BoardsSupport> agentsRenderTeam()
{
    QList<PlatformAgent> fleet = AgentsSamples::detailFleet();
    QList<PlatformBoard> boards = AgentsSamples::boards();
    // Returns before boards.first() and fleet.at(1) are used, which need at least one board and
    // two agents.
    if (boards.isEmpty() || fleet.size() < 2)
        return { fleet, BoardsSupport::present(boards) };
    const QString board = boards.first().id;
    // With the samples as they stand this marks Lead and Reviewer, the first two of the detail
    // fleet, and leaves the other five without a run. Both lists are local copies, so the shared
    // samples don't change.
    for (qsizetype i = 0; i < 2; ++i) {
        fleet[i].teamRun = agentsRenderTeamRun.toString();
        fleet[i].board = board;
    }
    TeamRun run;
    run.id = agentsRenderTeamRun.toString();
    run.board = board;
    run.name = agentsRenderTeamName.toString();
    run.agents = { fleet.at(0).id, fleet.at(1).id };
    run.lead = fleet.at(0).id;
    boards.first().runs = { run };
    return { fleet, BoardsSupport::present(boards) };
}

// Starts from the detail fleet, macs() and the usual plan, and lets each state replace just what
// differs. The last branch takes whatever is left, which is `ended-mac-offline` and
// `ended-unsaved`; a new list row without its own branch would land there and show an ended agent.
void agentsRenderList(AgentsRenderScene &scene, const LaunchRender::Request &request, Size size)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    const QString &state = request.state;
    const QDateTime now = AgentsSamples::now();
    QList<PlatformAgent> agents = AgentsSamples::detailFleet();
    QList<PlatformDevice> macs = AgentsSamples::macs();
    QMap<QString, PlatformMove> moves;
    QString planText = plan();
    // The empty state and `cards` share one fleet with a move under way. The move is entered under
    // the agent's id, and its own id is the one mover() carries, so the agent and the followed
    // move tell of the same thing.
    if (state.isEmpty() || state == u"cards") {
        seed.selected = AgentsSamples::mover().id;
        agents = AgentsSamples::fleet();
        macs = AgentsSamples::macsDown();
        moves.insert(AgentsSamples::mover().id, AgentsSamples::midMove());
        if (state == u"cards")
            seed.layout = LibraryViews::Layout::cards;
    } else if (state == u"low-credits") {
        seed.selected = AgentsSamples::lead().id;
        planText = plan(true);
    } else if (state == u"team") {
        // These boards take the place of the ones scene() seeded; agentsRenderConfigure() hands
        // them to the shell, which is how the run reaches the window.
        auto [fleet, boards] = agentsRenderTeam();
        agents = std::move(fleet);
        seed.boards = std::move(boards);
        if (!agents.isEmpty())
            seed.selected = agents.first().id;
    } else if (state == u"empty") {
        agents.clear();
    } else if (state == u"ended") {
        seed.filter = PlatformAgentFilter::ended;
        seed.selected = AgentsSamples::prototype().id;
        seed.lastSaved.insert(AgentsSamples::prototype().id, { now.addSecs(-2760), u"end"_s });
        agents += AgentsSamples::ended();
    } else if (state == u"detail") {
        seed.selected = AgentsSamples::lead().id;
        seed.lastSaved.insert(AgentsSamples::lead().id, { now.addSecs(-180), u"turn-ended"_s });
        agents += AgentsSamples::ended();
    } else {
        // The ended agent whose computer is away: its start is refused, or it ended unsaved.
        const PlatformAgent &ended = AgentsSamples::endedOnMac();
        macs = AgentsSamples::macsDown();
        seed.filter = PlatformAgentFilter::ended;
        seed.selected = ended.id;
        seed.lastSaved.insert(ended.id, { now.addSecs(-2760), u"end"_s });
        agents += AgentsSamples::ended();
        agents.append(ended);
        if (state == u"ended-mac-offline") {
            seed.reopenRefusal = AgentsRenderSeed::ReopenRefusal { ended.id,
                EndedAgentStart::refusal(u"device_offline"_s, ended, macs) };
        } else {
            // Formed now, as the end's answer would be: the only time of the lane that is real.
            seed.endReport = PlatformWords::ended(LastChanges(u"unsaved"_s), LastSaved::never(),
                QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
        }
    }
    // Uses the lists as the branches left them, so a change to agents, macs or moves has to come
    // before this. AgentsSamples::thisMac() also writes the seed, so it too runs before the shell
    // is shown.
    scene.platform = AgentsSamples::platform(agents, macs, moves, std::nullopt, AgentsSamples::connected());
    scene.thisMac = AgentsSamples::thisMac(macs);
    scene.showShell(request.dark, AppSection::of(AppSection::Page::platformAgents), planText, agentsRenderSizeOf(size),
        agentsRenderConfigure());
}

// ---- Agent page --------------------------------------------------------------------------------

const QStringList &agentsRenderTerminalPanes()
{
    static const QStringList names { u"shell"_s, u"shell-2"_s, u"shell-3"_s };
    return names;
}

const QStringList &agentsRenderWebPanes()
{
    static const QStringList names { u"web-1"_s, u"web-2"_s, u"web-3"_s };
    return names;
}

const QMap<QString, QString> &agentsRenderWebSamples()
{
    // The keys repeat the names in agentsRenderWebPanes(); a pane renamed there and not here would
    // have no sample.
    static const QMap<QString, QString> samples {
        { u"web-1"_s, u"localhost:5173"_s },
        { u"web-2"_s, u"localhost:3000/admin"_s },
        { u"web-3"_s, u"localhost:6006"_s },
    };
    return samples;
}

// The conversation of the agent whose machine restarts: a short exchange, the restart notice
// and the refused send while it starts.
const QList<QByteArray> &agentsRenderRestartingLines()
{
    // Each entry is one complete JSON message. `last` is 3 because three events follow, numbered 1
    // to 3, and the agent id is that of pageAgent(), so these change together. The notice goes
    // through QStringLiteral and toUtf8() because its apostrophe and ellipsis are not ASCII; that
    // way the bytes are UTF-8 whatever narrow character set is in use.
    static const QList<QByteArray> lines {
        R"({"type":"state","state":{"protocol":1,"agent":{"id":"agt-000000000002","name":"Backend Developer"},"holder":"chat","turn":"idle","approval":null,"commands":[],"last":3,"terminalResume":true}})",
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Run the pricing tests again.","at":"2026-10-14T11:20:00.000Z"}})",
        R"({"type":"event","event":{"n":2,"kind":"message","text":"Running them now.","at":"2026-10-14T11:20:02.000Z"}})",
        QStringLiteral(
            R"({"type":"event","event":{"n":3,"kind":"notice","code":"agent_unhealthy","text":"This agent’s machine needs a restart. Larkwell is restarting it…","at":"2026-10-14T11:20:30.000Z"}})")
            .toUtf8(),
        R"({"type":"refused","code":"agent_unavailable","reason":"starting"})",
    };
    return lines;
}

void agentsRenderRestarting(AgentsRenderScene &scene, const LaunchRender::Request &request)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.tab = AgentPageTab::chat;
    const PlatformAgent &agent = AgentsSamples::pageAgent();
    scene.platform = AgentsSamples::platform(
        agentsRenderFleetWith(agent), AgentsSamples::macs(), {}, std::nullopt, AgentsSamples::connected());
    agentsRenderStore(scene, agent.id, agentsRenderRestartingLines());
    scene.thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    scene.showShell(request.dark, AppSection::agent(agent.id), plan(), LaunchRender::window(),
        agentsRenderConfigure(std::pair(agent.id, AgentPageTab(AgentPageTab::chat))));
}

void agentsRenderPage(AgentsRenderScene &scene, const LaunchRender::Request &request, Size size)
{
    // Has to come before pageScene(), which would read this state as a plain chat page.
    if (request.state == u"page-restarting") {
        agentsRenderRestarting(scene, request);
        return;
    }
    const PageScene page = pageScene(request.state);
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.tab = page.tab;
    seed.chatMode = page.chatMode;
    // One layout word serves both kinds of pane, so `page-shell-split` splits the web panes as
    // well; which kind is on view depends on page.tab.
    seed.terminalPanes = AgentsSamples::panes(page.layout, agentsRenderTerminalPanes());
    seed.webPanes = AgentsSamples::panes(page.layout, agentsRenderWebPanes());
    seed.webSamples = page.webSamples ? agentsRenderWebSamples() : QMap<QString, QString> {};
    seed.files = true;

    const PlatformAgent agent = AgentsSamples::pageAgent();
    scene.platform = AgentsSamples::platform(
        agentsRenderFleetWith(agent), AgentsSamples::macs(), {}, agentsRenderGitHub(), AgentsSamples::connected());
    // The running turn has its own start time, so the clock moves to 134 seconds after it, which
    // is 2 minutes 14 seconds into the turn. This replaces what scene() seeded, while the sample
    // agents keep times counted from AgentsSamples::now().
    if (page.working)
        seed.now = BoardSamples::workingStarted().addSecs(134);
    const std::shared_ptr<ConversationStore> store = agentsRenderStore(
        scene, agent.id, page.working ? BoardSamples::workingLines() : ShellSamples::conversation());
    if (!page.queued.isEmpty())
        store->seedQueued(page.queued);
    if (!page.handed.isEmpty())
        store->seedHanded(page.handed);
    seed.listening = page.listening;
    seed.micHovered = page.micHovered;
    if (page.heard)
        store->setDraft(*page.heard);

    scene.thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    scene.showShell(request.dark, AppSection::agent(agent.id), plan(), agentsRenderSizeOf(size),
        agentsRenderConfigure(std::pair(agent.id, page.tab)));
}

// ---- Own settings ------------------------------------------------------------------------------

// The sample company's hosts the limited network lets through.
const QStringList &agentsRenderAllowed()
{
    static const QStringList hosts {
        u"api.quillet.example.com"_s,
        u"*.payments.example.net"_s,
        u"github.com"_s,
        u"staging.quillet.example.com"_s,
    };
    return hosts;
}

// Two groups of states end on the same page. `page-settings`, `page-settings-lines` and
// `page-settings-smallest` use the plain own settings; the advanced and network states use the
// startup samples with the advanced part open. Each group picks its agent and settings as a pair,
// because the environment issues on the agent speak of entries in those settings.
void agentsRenderSettings(AgentsRenderScene &scene, const LaunchRender::Request &request, Size size)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    const QString &state = request.state;
    seed.tab = AgentPageTab::chat;
    seed.settingsOpen = state != u"page-settings-lines";
    PlatformAgent agent;
    // The second test is needed because the advanced states begin with `page-settings` too.
    if (state.startsWith(u"page-settings"_s) && !state.startsWith(u"page-settings-advanced"_s)) {
        seed.agentSettings = AgentsSamples::ownSettings();
        agent = AgentsSamples::settingsAgent();
    } else {
        const bool failed = state.endsWith(u"-failed"_s);
        const bool network = state.startsWith(u"profile-network"_s);
        seed.advancedOpen = true;
        seed.scrollTo = network ? u"network"_s : state == u"page-settings-advanced" ? u"advanced"_s : u"startup-own"_s;
        seed.agentSettings = AgentsSamples::startupSettings(failed);
        if (state == u"profile-network-limited") {
            // The edit is stored here, not run, and captures nothing, so it stays valid after this
            // function returns. It switches egress to the allowlist and then adds the four hosts
            // one by one in their listed order.
            seed.draftEdit = [](ProfileDraft &draft) {
                NetworkSetting::setEgress(draft, NetworkEgress::allowlist);
                for (const QString &host : agentsRenderAllowed())
                    ProfileLists::addSoftware(draft, PlatformSoftwareList::allow, host);
            };
        } else if (!network && !failed) {
            // Reached by `page-settings-advanced` and `page-settings-advanced-list`. The failed
            // state is kept out because startupSettings(true) already has this command among the
            // own entries, and `profile-network-open` shows its settings without an edit.
            seed.draftEdit = [](ProfileDraft &draft) {
                draft.addStartup(u"bash /workspace/api/scripts/dev-setup.sh"_s, StartupRunAs::root());
            };
        }
        agent = AgentsSamples::startupAgent(failed);
    }
    scene.platform = AgentsSamples::platform(
        agentsRenderFleetWith(agent), AgentsSamples::macs(), {}, std::nullopt, AgentsSamples::connected());
    agentsRenderStore(scene, agent.id, ShellSamples::conversation());
    scene.thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    scene.showShell(request.dark, AppSection::agent(agent.id), plan(), agentsRenderSizeOf(size),
        agentsRenderConfigure(std::pair(agent.id, AgentPageTab(AgentPageTab::chat))));
}

// ---- Repositories on the agent's page ----------------------------------------------------------

void agentsRenderRepositoryPage(AgentsRenderScene &scene, const LaunchRender::Request &request)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.tab = AgentPageTab::chat;
    seed.files = true;
    const PlatformAgent &agent = AgentsSamples::pageAgent();
    scene.platform = AgentsSamples::platform(
        agentsRenderFleetWith(agent), AgentsSamples::macs(), {}, agentsRenderGitHub(), AgentsSamples::connected());
    // Clones and repositories are written into the finished model under the agent's id, so the
    // model has to exist first. Each state fills one of the two: cloning and failed set a clone,
    // and `page-repository` sets the workspace's repositories.
    const PlatformModel::Context context(*scene.platform);
    if (request.state == u"page-repository-cloning") {
        context.setClones(
            { { agent.id, RepositoryClone(repositories().at(0).fullName, RepositoryClone::Phase::cloning) } });
    } else if (request.state == u"page-repository-failed") {
        // Index 5 is the archive, whose size figure of 3'400'000 is the largest in repositories()
        // and so fits the `repo_too_large` code. A reordered list would put the failure on another
        // repository.
        context.setClones({ { agent.id,
            RepositoryClone(
                repositories().at(5).fullName, RepositoryClone::Phase::failed, std::nullopt, u"repo_too_large"_s) } });
    } else {
        context.setRepositories({ { agent.id, AgentsSamples::workspaceRepositories() } });
    }
    agentsRenderStore(scene, agent.id, ShellSamples::conversation());
    scene.thisMac = AgentsSamples::thisMac(AgentsSamples::macs());
    scene.showShell(request.dark, AppSection::agent(agent.id), plan(), LaunchRender::window(),
        agentsRenderConfigure(std::pair(agent.id, AgentPageTab(AgentPageTab::chat))));
}

} // namespace

// Built from the table on first use, so a row added there shows up here by itself. One entry is
// the empty string, a real state, so a caller can't skip empty names.
const QStringList &states()
{
    static const QStringList names = [] {
        QStringList all;
        for (const AgentsRenderState &row : agentsRenderTable())
            all.append(row.state.toString());
        return all;
    }();
    return names;
}

// Scans from the top and stops at the first equal row: `page-web-split-smallest` gives page and
// smallest. With no match, `{}` takes Route's defaults, and their Family::unknown is what makes
// scene() return null.
Route route(const QString &state)
{
    for (const AgentsRenderState &row : agentsRenderTable()) {
        if (row.state == state)
            return { row.family, row.size };
    }
    return {};
}

// `left` and `low` change together, 0.15 with true or 0.64 with false, so the amount and the flag
// agree. The JSON is joined by hand, so an edit has to keep its quotes and braces balanced.
QString plan(bool lowCredits)
{
    // Compact, keys in this order: the account reads it as the platform writes it.
    return u"{\"plan\":\"pro\",\"credits\":{\"left\":"_s + (lowCredits ? u"0.15"_s : u"0.64"_s)
        + u",\"renewsAt\":\"2026-11-01T04:00:00.000Z\",\"kind\":\"monthly\",\"low\":"_s
        + (lowCredits ? u"true"_s : u"false"_s) + u",\"pack\":{\"cents\":1000}}}"_s;
}

// Works by plain string tests and rejects nothing, so it relies on route() having accepted the
// state. As an example, `page-shell-split3-smallest` loses its suffix, gets the shell tab from its
// prefix and yields the layout word `split3`.
PageScene pageScene(const QString &state)
{
    QString base = state;
    base.remove(agentsRenderSmallestWord.toString());
    PageScene page;
    if (base.startsWith(u"page-shell"_s))
        page.tab = AgentPageTab::shell;
    else if (base.startsWith(u"page-web"_s))
        page.tab = AgentPageTab::web;
    page.chatMode = base == u"page-terminal" ? AgentChatMode::terminal : AgentChatMode::chat;
    // Takes the piece after the last hyphen without checking it: `page-web-three` gives `three`,
    // while `page-chat-working` gives `working`, which AgentsSamples::panes() turns into a single
    // pane.
    page.layout = base.section(u'-', -1);
    page.webSamples = base != u"page-web";
    // The prefix covers the queued, many and handed states, so all three come with the running
    // turn.
    page.working = base == u"page-chat-working" || base.startsWith(u"page-chat-queued"_s);
    if (base == u"page-chat-queued") {
        page.queued = { u"Also update the changelog"_s,
            u"And run the linter before you finish\nThe CI one, not the quick one"_s,
            u"Skip the snapshot tests for now"_s };
    } else if (base == u"page-chat-queued-many") {
        for (int i = 1; i <= 7; ++i)
            page.queued.append(u"Queued message "_s + QString::number(i));
    } else if (base == u"page-chat-queued-handed") {
        page.handed = { u"Also update the changelog"_s, u"And run the linter before you finish"_s };
    }
    if (base == u"page-chat-listening" || base == u"page-chat-heard")
        page.listening = agentsRenderListening;
    page.micHovered = base == u"page-chat-mic-hover";
    if (base == u"page-chat-heard")
        page.heard = u"Keep the hero under 200 KB, and check the footer links on the pricing page"_s;
    return page;
}

// The list is built on the first call and then shared. Scenes pick rows by index, so the order
// counts: 0 is the clone under way and 5 the failed one. The first two names match the first two
// of AgentsSamples::workspaceRepositories().
const QList<PlatformGitHubRepo> &repositories()
{
    const QString main = AgentsSamples::githubLogin + u'/' + AgentsSamples::project;
    static const QList<PlatformGitHubRepo> list {
        { main, true, u"main"_s, 48'300 },
        { main + u"-api"_s, true, u"main"_s, 12'840 },
        { AgentsSamples::githubLogin + u"/dotfiles"_s, false, u"main"_s, 412 },
        { u"tallow-works/storefront"_s, true, u"main"_s, 231'000 },
        { u"tallow-works/docs"_s, false, u"main"_s, 9'120 },
        { u"tallow-works/scans-archive"_s, true, u"main"_s, 3'400'000 },
    };
    return list;
}

QList<PlatformGitHubRepo> manyRepositories()
{
    QList<PlatformGitHubRepo> list;
    // The flag is false for each third entry, 3, 6 and so on up to 39. The size figure grows by
    // 913 a step, from 913 for entry 1 to 36'520 for entry 40.
    for (int n = 1; n <= 40; ++n) {
        list.append({ AgentsSamples::githubLogin + u"/service-"_s + QString::number(n), n % 3 != 0, u"main"_s,
            qint64(913) * n });
    }
    return list;
}

// Seeds first and looks up second, so the clock and boards are written even when the answer is
// null. A builder may overwrite either: the team state replaces the boards, and a working page
// replaces the clock.
std::unique_ptr<AgentsRenderScene> scene(const LaunchRender::Request &request)
{
    // Every scene reads the samples' clock and boards unless it sets its own.
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    seed.now = AgentsSamples::now();
    seed.boards = BoardsSupport::present(AgentsSamples::boards());

    const Route where = route(request.state);
    if (where.family == Family::unknown)
        return nullptr;
    auto made = std::make_unique<AgentsRenderScene>(request.dark);
    switch (where.family) {
    case Family::list:
        agentsRenderList(*made, request, where.size);
        break;
    case Family::page:
        agentsRenderPage(*made, request, where.size);
        break;
    case Family::settings:
        agentsRenderSettings(*made, request, where.size);
        break;
    case Family::repository:
        // One family, two kinds of picture: the `page-repository` states draw the whole agent
        // page, while the pickers and the panel are left to AgentsSheetRenders.
        if (request.state.startsWith(u"page-repository"_s))
            agentsRenderRepositoryPage(*made, request);
        else
            AgentsSheetRenders::repository(*made, request);
        break;
    case Family::launch:
        AgentsSheetRenders::launch(*made, request, agentsRenderSizeOf(where.size));
        break;
    case Family::board:
        AgentsSheetRenders::board(*made, request, plan());
        break;
    case Family::move:
        AgentsSheetRenders::move(*made, request);
        break;
    case Family::end:
        AgentsSheetRenders::end(*made, request);
        break;
    // Not reached after the check above. Naming it keeps the switch complete without a default, so
    // a compiler that warns about unhandled enumerators will point at a newly added family.
    case Family::unknown:
        break;
    }
    return made;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const std::unique_ptr<AgentsRenderScene> made = scene(*request);
    if (!made)
        return LaunchRender::placeholder(*request, unknownOwner.toString());
    // The result is held in a variable so that finish() runs after the picture is drawn and before
    // the answer is returned, whatever the write reported.
    const bool written = LaunchRender::write(made->root(), *request, made->size, LaunchRender::windowSettle);
    made->finish();
    return written;
}

} // namespace quenby::AgentsRenders
