/*
 * Draws the named scenes of the board and teams lanes from sample data. render() picks a scene
 * from the arguments; the draw function behind it makes a platform with platform(), puts agents,
 * cards and lines on the sample board with seedLaunchWeek(), sets what is special to the scene,
 * and only then has teamsShell() build the window. The running flag has to be the same at each of
 * these steps, or agents, board and sidebar would disagree about which runs exist. The sample
 * teams, runs and edges are function-local statics handed out by const reference, so their ids
 * match wherever they are used. typingModels() and typingShell() set up the same data for a caller
 * that owns the shell itself.
 */
#include "Shell/Teams/Renders/TeamsRenders.h"

#include "Board/LineKey.h"
#include "Board/LinePermission.h"
#include "Design/ScopedAppearance.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardStorage.h"
#include "Shell/Board/BoardWrites.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/PlatformBoardsModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/ShellGround.h"
#include "Shell/Teams/AddTeamSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/TeamBoardView.h"
#include "Shell/Teams/TeamRunLabels.h"
#include "Shell/Teams/TeamsPage.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::TeamsRenders {

namespace {

constexpr QStringView teamsHiddenBoard = u"brd-0000000000a4";
constexpr QStringView teamsWeeklyBoard = u"brd-0000000000a2";
constexpr QStringView teamsWeeklyRunID = u"trn-0000000000e2";
constexpr QStringView teamsComputer = u"dev-0123456789ab";
constexpr QByteArrayView teamsPlan = R"({"plan":"pro","credits":{"left":0.64}})";
constexpr QSizeF addSheetSize { 780, 640 };
constexpr int addSheetMargin = 24;
constexpr qint64 teamsLinesVersion = 3;
// The stamp every task-in-flight event carries.
constexpr QByteArrayView taskEventAt = "2026-10-26T10:42:00.000Z";

// Built on first call rather than at program start, so it doesn't depend on the order in which
// other files' statics are initialised. The three functions below work the same way.
const QString &teamsFrontendID()
{
    static const QString id = BoardSamples::frontend().id;
    return id;
}

const QString &teamsReviewerID()
{
    static const QString id = BoardSamples::reviewer().id;
    return id;
}

const QString &teamsBackendID()
{
    static const QString id = BoardSamples::backend().id;
    return id;
}

const QString &teamsDocsID()
{
    static const QString id = BoardSamples::docs().id;
    return id;
}

// Collected from allCases(), so a permission added there reaches the sample lines without a change
// here.
QSet<LinePermission> teamsEveryPermission()
{
    QSet<LinePermission> all;
    for (const LinePermission permission : LinePermissions::allCases())
        all.insert(permission);
    return all;
}

// One edge is one direction: a line that works both ways takes two calls with the ends swapped.
BoardEdge teamsEdge(const QString &from, const QString &to, QSet<LinePermission> may)
{
    return BoardEdge { .from = from, .to = to, .may = std::move(may), .unknownMay = {} };
}

// The card of each "Launch week" agent, drawn at the size a card with its chat open takes, two
// by two with room between them for the lines.
BoardLayout teamsCards()
{
    // Board units before zoom. Columns start 640 apart and cards are 420 wide, which leaves 220
    // between them; rows start 680 apart with 540 high cards, which leaves 140. The frames go to
    // agents by position in launchWeekAgents(), and the connect scene counts on the docs writer
    // having the last one.
    const CanvasRect frames[] = { { 0, 0, 420, 540 }, { 640, 0, 420, 540 }, { 0, 680, 420, 540 },
        { 640, 680, 420, 540 } };
    BoardLayout layout;
    const QList<PlatformAgent> &agents = BoardSamples::launchWeekAgents();
    for (qsizetype i = 0; i < agents.size(); ++i) {
        BoardCard card;
        // The index gives each card a fixed id, so repeated renders get equal layouts: i = 0 is
        // padded to twelve digits and ends in 000000000001.
        card.id = QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(qlonglong(i + 1), 12, 10, QChar(u'0')));
        card.kind = BoardCard::agentKind.toString();
        card.agent = agents.at(i).id;
        // The remainder keeps the index inside the array; a fifth agent would get the first frame
        // again and lie on top of the first card.
        card.frame = frames[i % std::size(frames)];
        layout.cards.append(card);
    }
    return layout;
}

// The runtime goes into the JSON as it is, so it must hold no quotes or backslashes. The callers
// here pass as last the number of the final event line that follows.
QByteArray teamsStateLine(QByteArrayView runtime, int last)
{
    return R"({"type":"state","state":{"protocol":1,"agent":{"id":"x","name":")" + runtime.toByteArray()
        + R"("},"holder":"chat","turn":"idle","approval":null,"commands":[],"last":)" + QByteArray::number(last)
        + "}}";
}

// The members are the event's remaining JSON fields without braces. They follow a comma, so they
// must not be empty or end in a comma themselves.
QByteArray teamsEventLine(int n, QByteArrayView members)
{
    return R"({"type":"event","event":{"n":)" + QByteArray::number(n) + R"(,"at":")" + taskEventAt.toByteArray()
        + R"(",)" + members.toByteArray() + "}}";
}

// The reviewer working on a task the backend developer gave it, and the backend's side of it.
void teamsSeedTaskInFlight(PlatformModel &platform)
{
    // In these raw strings \n and \" stay two characters each and are resolved by the JSON parser;
    // a real line break inside a JSON string would make the line invalid. The task id has to be
    // the same in the reviewer's text, its task field and the backend's tool detail, since it is
    // what ties the two sides together.
    const BoardSamples::Lines reviewer {
        teamsStateLine("OpenCode", 3),
        teamsEventLine(1, R"("kind":"user","text":"Keep an eye on the release.")"),
        teamsEventLine(2,
            R"("kind":"user","text":"Task task-7f3a19c2 from Backend Developer (@backend-developer): Review the pricing branch\nCheck the tests and the copy on the pricing branch before it goes out.\n\nWhen you're done, call return_result with task \"task-7f3a19c2\".",)"
            R"("from":{"agent":"agt-0000000000b3","name":"Backend Developer","handle":"backend-developer"},"task":"task-7f3a19c2")"),
        teamsEventLine(3, R"("kind":"message","text":"Looking at the pricing branch now.")"),
    };
    const BoardSamples::Lines backend {
        teamsStateLine("Claude Code", 3),
        teamsEventLine(1, R"("kind":"user","text":"Ship the pricing change.")"),
        teamsEventLine(2,
            R"("kind":"tool","id":"t1","tool":"mcp","title":"mcp__larkwell__delegate_task","status":"done",)"
            R"("summary":"mcp__larkwell__delegate_task","detail":"task-7f3a19c2: Given to Reviewer.")"),
        teamsEventLine(3, R"("kind":"message","text":"Reviewer has the branch. I'll carry on with the endpoint meanwhile.")"),
    };
    BoardSamples::seedStores(platform, { { teamsReviewerID(), reviewer }, { teamsBackendID(), backend } });
}

// The whole window over `platform` on `section`, the sample boards in its sidebar (the
// weekly run on "Weekly reports" when `running`).
bool teamsShell(const LaunchRender::Request &request, PlatformModel &platform, const AppSection &section, bool running)
{
    // Owned here and lent to the render as a bare pointer, so it lives until the call below has
    // returned.
    const std::unique_ptr<ThisMacModel> thisMac = BoardSamples::thisMac();
    return LaunchRender::shell(request, section, platform, thisMac.get(), QString::fromUtf8(teamsPlan), std::nullopt,
        LaunchRender::window(), true, [running](AppShell &shell) {
            // Runs before the list is read back, so the weekly run is added to the boards this
            // seeding leaves in the shell.
            seedShell(shell);
            if (!running)
                return;
            // A copy of the list: the change shows only once seed() hands it back to the shell.
            QList<PlatformBoard> listed = shell.boards().support().boards();
            for (PlatformBoard &board : listed) {
                if (board.id == teamsWeeklyBoard)
                    board.runs = { weeklyRun() };
            }
            shell.boards().seed(std::move(listed));
        });
}

bool teamsDrawBoard(const LaunchRender::Request &request)
{
    const QString &state = request.state;
    // The prefix takes in both team-running and team-running-menu.
    const bool running = state.startsWith(u"team-running");
    const std::unique_ptr<PlatformModel> model = platform(running, { release(), pair() });
    const bool zoomed = state == u"lines-zoomed";
    const double zoom = zoomed ? 0.25 : 0.5;
    const CanvasPoint origin = zoomed ? CanvasPoint { 600, 300 } : CanvasPoint { 330, 120 };
    seedLaunchWeek(*model, running, zoom, origin, true);
    // Fetched after seedLaunchWeek(), with the same board id and platform, so that the scene's
    // state is set on the model that has already received the edges.
    BoardLinesModel &lines = BoardLinesModel::model(sampleBoard.toString(), *model);

    // A state that matches no branch draws the seeded board as it stands.
    if (state == u"connect") {
        lines.setConnecting(true);
        // Inside the docs writer's card, which the view places from (650, 460).
        const QPointF at(origin.x + 640 * zoom + 60, origin.y + 680 * zoom + 120);
        // edges() has no line from the backend developer to the docs writer, so the drag shows a
        // new connection being made. With origin (330, 120) and zoom 0.5 the pointer is at 330 +
        // 320 + 60 = 710 and 120 + 340 + 120 = 580, within a card that is 210 by 270 on screen.
        lines.setDrag(BoardLinesModel::Drag { .from = teamsBackendID(), .at = at, .target = teamsDocsID() });
    } else if (state == u"lines" || zoomed) {
        // The pair must be one that edges() holds; backend developer to reviewer is there in this
        // direction only.
        lines.setSelected(LineKey(teamsBackendID(), teamsReviewerID()));
    } else if (state == u"save-team") {
        lines.setSavingTeam(true);
    } else if (state == u"team-running") {
        // Comes after seedLaunchWeek(), which seeds the stores with the ordinary sample lines;
        // these are the lines for the task scene.
        teamsSeedTaskInFlight(*model);
        lines.setWaiting({ { teamsReviewerID(), 2 } });
        lines.setChosenRun(releaseRunID.toString());
    } else if (state == u"team-running-menu") {
        // Set through the class because the window and its labels are not built until teamsShell()
        // runs.
        TeamRunLabels::setRenderMenu(releaseRunID.toString());
    }
    return teamsShell(request, *model, AppSection::boardOf(sampleBoard.toString()), running);
}

bool teamsDrawAddSheet(const LaunchRender::Request &request, PlatformModel &platform)
{
    // The appearance and the motion pin are named locals so that they last until the write at the
    // end; as temporaries they would be gone before the sheet is built.
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    PlatformBoardsModel boards(platform);
    boards.seed(BoardSamples::boards());
    boards.opened(sampleBoard.toString());
    // Declared after boards so that it is destroyed first: the sheet inside it is given pointers
    // to boards and platform.
    auto root = std::make_unique<ShellGround>();
    auto *sheet = new AddTeamSheet({ .platform = &platform,
        .boards = &boards,
        .team = release(),
        .fixedBoard = std::nullopt,
        .mac = teamsComputer.toString(),
        .folders = {},
        .done = [](std::optional<QString>, std::optional<AddTeam::Started>) {} });
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(addSheetMargin, addSheetMargin, addSheetMargin, addSheetMargin);
    // Adding the sheet to the layout makes root its parent and owner, so it needs no delete of its
    // own.
    layout->addWidget(sheet);
    return LaunchRender::write(*root, request, addSheetSize, LaunchRender::windowSettle);
}

[[noreturn]] void teamsUnknownScene(const LaunchRender::Request &request)
{
    // The converted bytes are a temporary that lasts to the end of this statement, long enough for
    // fputs. The flush is explicit because _exit does not flush stdio, and it also skips static
    // destructors and exit handlers.
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(2);
}

bool teamsDrawTeams(const LaunchRender::Request &request)
{
    const QString &state = request.state;
    // Checked before any model is made. An unknown name ends the process with status 2 instead of
    // returning false, which from render() could mean that the request was not for these lanes.
    if (std::find(teamsStates.begin(), teamsStates.end(), state) == teamsStates.end())
        teamsUnknownScene(request);
    const AppSection teamsPage = AppSection::of(AppSection::Page::teams);
    // Handled first because this scene has no teams and leaves the board unseeded.
    if (state == u"empty") {
        const std::unique_ptr<PlatformModel> model = platform(false, {});
        return teamsShell(request, *model, teamsPage, false);
    }
    const bool running = state == u"mine-cards" || state == u"mine-list" || state == u"explore"
        || state == u"page-running";
    // The same flag goes to platform(), seedLaunchWeek() and teamsShell(): the first marks the
    // agents, the second puts the release run on its board, the third adds the weekly run to the
    // sidebar.
    const std::unique_ptr<PlatformModel> model = platform(running, { release(), pair() });
    seedLaunchWeek(*model, running, 0.5, CanvasPoint { 330, 120 }, true);
    if (state == u"add-to-board")
        return teamsDrawAddSheet(request, *model);
    // This and the settings below are statics of the views, written before the shell exists so
    // that the page can find them when it is built.
    if (state == u"explore")
        TeamsPage::renderTab() = Marketplace::Tab::explore;
    // Covers each state whose name starts with page, so page-menu and page-zoomed get the release
    // team here and their own setting below.
    if (state.startsWith(u"page"))
        TeamsPage::renderSelected() = release().id;
    if (state == u"page-menu")
        TeamBoardView::renderMenu = u"backend-developer"_s;
    if (state == u"page-zoomed")
        TeamBoardView::renderZoom = 0.64;
    return teamsShell(request, *model, teamsPage, running);
}

} // namespace

QString unknownSceneLine(const QString &name)
{
    return u"No teams render named "_s + name;
}

std::unique_ptr<PlatformModel> platform(bool running, const QList<PlatformTeam> &teams)
{
    QList<PlatformAgent> agents
        = QList<PlatformAgent> { BoardSamples::analyst() } + BoardSamples::launchWeekAgents() + BoardSamples::others();
    // Mirrors the agent lists of the two runs onto the agents themselves. The release run is
    // tested first, so an agent in both would be marked with that one. Agents in neither keep what
    // the samples gave them.
    if (running) {
        for (PlatformAgent &agent : agents) {
            if (run().agents.contains(agent.id))
                agent.teamRun = run().id;
            else if (weeklyRun().agents.contains(agent.id))
                agent.teamRun = weeklyRun().id;
        }
    }
    std::unique_ptr<PlatformModel> model = BoardSamples::platform(agents);
    const PlatformModel::Context context(*model);
    context.setTeams(teams);
    return model;
}

// Makes the board model and the lines model agree on one board. The view maps a board point to
// origin + point * zoom: at zoom 0.5 and origin (330, 120), the card at (640, 680) starts at (650,
// 460). The platform's address is passed to the kept model, so the platform must outlive any use
// of the returned reference.
BoardModel &seedLaunchWeek(PlatformModel &platform, bool running, double zoom, CanvasPoint origin, bool lines)
{
    BoardSamples::seedStores(platform, BoardSamples::lines());
    const QList<PlatformBoard> &samples = BoardSamples::boards();
    const auto found = std::find_if(samples.cbegin(), samples.cend(),
        [](const PlatformBoard &board) { return board.id == sampleBoard; });
    // A copy, so the shared samples stay unchanged. Without a board of the wanted id the first
    // sample stands in, which needs the list to be non-empty.
    PlatformBoard board = found != samples.cend() ? *found : samples.constFirst();
    board.layout = teamsCards();
    board.edges = lines ? edges() : QList<BoardEdge> {};
    board.edgesVersion = teamsLinesVersion;
    if (running)
        board.runs = { run() };

    // A view found in the store counts as placed, so the first reconcile keeps it.
    BoardStorage storage;
    // Has to happen before the next statement, which moves the storage into the model.
    storage.keep(CanvasView { .offset = origin, .zoom = zoom }, board.id);
    auto model = std::make_unique<BoardModel>(board.id, &platform, std::move(storage), BoardWrites::recorded());
    model->received(board, BoardSamples::now());
    // Ownership passes to keep() here and model is empty afterwards, so the steps below go through
    // the reference.
    BoardModel &kept = BoardModel::keep(std::move(model));
    kept.setFilesSupported(false);
    kept.setKnownBoards(samples);

    // Gets the same board value as the board model, with its edges, version and runs, so cards and
    // lines describe one state.
    BoardLinesModel::model(board.id, platform).received(board);
    return kept;
}

void seedShell(AppShell &shell)
{
    BoardSamples::seedShell(shell, teamsHiddenBoard.toString());
}

TypingModels typingModels()
{
    // Both models are on the heap, so the platform address given to the board model stays valid
    // when this struct is returned. The caller must keep the struct for as long as the shell uses
    // it.
    TypingModels models { platform(false, { release(), pair() }), BoardSamples::thisMac() };
    seedLaunchWeek(*models.platform, false, 0.5, CanvasPoint { 330, 120 }, true);
    return models;
}

void typingShell(AppShell &shell)
{
    // Chosen before the section is set, so the teams page comes up on the release team.
    TeamsPage::renderSelected() = release().id;
    seedShell(shell);
    shell.setSection(AppSection::of(AppSection::Page::teams));
}

const QList<BoardEdge> &edges()
{
    // Five directed edges: frontend developer and reviewer reach each other, the backend developer
    // reaches both with no line back, and the reviewer may only send messages to the docs writer.
    static const QList<BoardEdge> made {
        teamsEdge(teamsFrontendID(), teamsReviewerID(), teamsEveryPermission()),
        teamsEdge(teamsReviewerID(), teamsFrontendID(), teamsEveryPermission()),
        teamsEdge(teamsBackendID(), teamsFrontendID(), teamsEveryPermission()),
        teamsEdge(teamsBackendID(), teamsReviewerID(), teamsEveryPermission()),
        teamsEdge(teamsReviewerID(), teamsDocsID(), { LinePermission::sendMessage }),
    };
    return made;
}

const PlatformTeam &release()
{
    // Built in a lambda called on the spot because savedFrom is assigned after construction, while
    // the finished team is const.
    static const PlatformTeam made = [] {
        const auto node = [](QStringView key, QStringView name, bool lead, double x, double y) {
            return TeamNode { .key = key.toString(), .profile = key.toString(), .name = name.toString(), .lead = lead,
                .x = x, .y = y };
        };
        const auto teamLine = [](QStringView from, QStringView to) {
            return teamsEdge(from.toString(), to.toString(), teamsEveryPermission());
        };
        // The lines join nodes by key, so each end must match a node's key exactly. They run as in
        // edges(), except that reviewer to docs writer carries every permission here. The backend
        // developer is the one lead.
        PlatformTeam team(u"release-team"_s, u"Release team"_s, u"Ships a pricing change end to end."_s,
            { node(u"frontend-developer", u"Frontend Developer", false, 0, 0),
                node(u"reviewer", u"Reviewer", false, 400, 0),
                node(u"backend-developer", u"Backend Developer", true, 0, 250),
                node(u"docs-writer", u"Docs writer", false, 400, 250) },
            { teamLine(u"frontend-developer", u"reviewer"), teamLine(u"reviewer", u"frontend-developer"),
                teamLine(u"backend-developer", u"frontend-developer"), teamLine(u"backend-developer", u"reviewer"),
                teamLine(u"reviewer", u"docs-writer") });
        // 86400 seconds is one day before the samples' fixed now.
        team.savedFrom = PlatformTeam::SavedFrom { .board = u"Launch week"_s, .at = BoardSamples::now().addSecs(-86400) };
        return team;
    }();
    return made;
}

const PlatformTeam &pair()
{
    // Two edges make the pair's line work both ways. Unlike release(), it has no description and
    // savedFrom is not set.
    static const PlatformTeam made(u"research-pair"_s, u"Research pair"_s, std::nullopt,
        { TeamNode { .key = u"data-analyst"_s, .profile = u"data-analyst"_s, .name = u"Data analyst"_s, .lead = true,
              .x = 0, .y = 0 },
            TeamNode { .key = u"docs-writer"_s, .profile = u"docs-writer"_s, .name = u"Docs writer"_s, .lead = false,
                .x = 360, .y = 0 } },
        { teamsEdge(u"data-analyst"_s, u"docs-writer"_s, teamsEveryPermission()),
            teamsEdge(u"docs-writer"_s, u"data-analyst"_s, teamsEveryPermission()) });
    return made;
}

const TeamRun &run()
{
    // Started three hours (10800 seconds) before the samples' now. The docs writer is pending
    // removal but still listed in agents, so platform() marks it as a member like the other three.
    static const TeamRun made { .id = releaseRunID.toString(),
        .team = u"release-team"_s,
        .board = sampleBoard.toString(),
        .name = u"Release team"_s,
        .agents = { teamsBackendID(), teamsFrontendID(), teamsReviewerID(), teamsDocsID() },
        .startedAt = BoardSamples::now().addSecs(-10800),
        .lead = teamsBackendID(),
        .folderWriter = std::nullopt,
        .members = {},
        .pending = TeamRunPending { .add = {}, .remove = { teamsDocsID() } } };
    return made;
}

const TeamRun &weeklyRun()
{
    // Started two days (172800 seconds) before the samples' now. Its pending additions are node
    // keys of release(), since those members have no agent yet, whereas the pending removal in
    // run() is an agent id.
    static const TeamRun made { .id = teamsWeeklyRunID.toString(),
        .team = u"release-team"_s,
        .board = teamsWeeklyBoard.toString(),
        .name = u"Release team"_s,
        .agents = { u"agt-0000000000c1"_s, u"agt-0000000000c2"_s },
        .startedAt = BoardSamples::now().addSecs(-172800),
        .lead = std::nullopt,
        .folderWriter = std::nullopt,
        .members = {},
        .pending = TeamRunPending { .add = { u"reviewer"_s, u"docs-writer"_s }, .remove = {} } };
    return made;
}

bool render(const QStringList &arguments)
{
    // A board request whose state is not drawn here falls through, so another renderer can take
    // it; the state is read only when there is a request.
    if (const std::optional<LaunchRender::Request> board = LaunchRender::request(arguments, boardLane.toString());
        board && drawsBoard(board->state))
        return teamsDrawBoard(*board);
    if (const std::optional<LaunchRender::Request> teams = LaunchRender::request(arguments, teamsLane.toString()))
        return teamsDrawTeams(*teams);
    return false;
}

} // namespace quenby::TeamsRenders
