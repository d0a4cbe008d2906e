/*
 * Builds the still scenes of the agent sheets, choosing sample data by the state name in the
 * request. Each entry point stores its models in the scene before it builds a view, because the
 * views are given plain pointers to them. Seed values likewise have to be in place before the view
 * or props that read them. `launch` and `board` show a whole window, while `repository`, `move`
 * and `end` show a single piece. A state name that no branch tests for gets the last branch's
 * scene and no error.
 */
#include "Shell/Agents/Renders/AgentsSheetRenders.h"

#include "Credentials/GitHubAccess.h"
#include "Files/PlatformGitHubRepoList.h"
#include "Files/PlatformGitHubStatus.h"
#include "Placement/MoveCapability.h"
#include "Shell/Agent/AgentRepositoriesPanel.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agents/Renders/AgentsRenderScene.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Sheets/RepositoryPickerList.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsSheetRenders {

namespace {

// The sample computer's id, and the other computer the several-computers sheet starts on.
constexpr QStringView sheetRenderThisDevice = u"dev-0123456789ab";
// Grant ids are used in pairs with a device id: this one goes with `sheetRenderThisDevice`, and
// the studio grant below with the studio device. Change them together.
constexpr QStringView sheetRenderThisGrant = u"fld-00000000000a";
constexpr QStringView sheetRenderStudioDevice = u"dev-00000000000c";
constexpr QStringView sheetRenderStudioGrant = u"fld-00000000000b";
// How long before the clock the unreachable agent was last saved.
constexpr qint64 sheetRenderUnreachableSaved = 780;

QList<PlatformDevice> sheetRenderFirstMac()
{
    // `mid` returns a new list of at most one computer, and an empty one if the samples were
    // empty, so no index can go out of range.
    return AgentsSamples::macs().mid(0, 1);
}

// The window's boards are the samples', and the "Launch week" board was opened last, so a
// sheet that offers boards preselects it.
std::function<void(AppShell &)> sheetRenderLaunchConfigure()
{
    return [](AppShell &shell) {
        // The boards go in first, so that the id marked as opened next belongs to a board the
        // model already has.
        shell.boards().seed(AgentsSamples::boardList());
        shell.boards().opened(AgentsSamples::launchWeek().id);
    };
}

// The sample platform of the repository step: one computer, the detail fleet, the account's
// six repositories, GitHub connected or not, and for `githubOff` a first profile that keeps
// GitHub out.
std::unique_ptr<PlatformModel> sheetRenderRepositoryPlatform(bool connected, bool githubOff)
{
    // A copy of the shared sample list. Turning GitHub off in its first profile detaches the copy,
    // so other scenes still see the profile unchanged.
    QList<PlatformDocument> profiles = AgentsSamples::profiles();
    if (githubOff && !profiles.isEmpty())
        profiles.first().setCredentials({ GitHubAccess::off() });
    std::unique_ptr<PlatformModel> platform = PlatformSamples::seed({
        .devices = sheetRenderFirstMac(),
        .moves = MoveCapability { { MoveCapability::Support(u"managed"_s), MoveCapability::Support(u"folder"_s) }, {} },
        .agents = AgentsSamples::detailFleet(),
        .credentials = AgentsSamples::connected(),
        .github = connected ? PlatformGitHubStatus(true, AgentsSamples::githubLogin.toString(), std::nullopt)
                            : PlatformGitHubStatus(false, std::nullopt, std::nullopt),
        .profileDocuments = profiles,
    });
    // The repositories are given whether or not GitHub is connected, so the connected and
    // unconnected scenes differ in the GitHub status alone.
    PlatformModel::Context(*platform).setGithubRepos(PlatformGitHubRepoList { AgentsRenders::repositories(), false });
    return platform;
}

// Called by the sheet host through the closure in `board`. The sheet receives plain pointers to
// the scene's model, shell and account, so the scene has to outlive it.
LaunchSheet *sheetRenderBoardSheet(AgentsRenderScene &scene)
{
    AppShell &shell = scene.shell->shell();
    LaunchSheet::Props props { .model = scene.platform.get(),
        .shell = &shell,
        .thisMac = scene.thisMac.get(),
        .done = [] {},
        .board = boardID.toString(),
        .profile = AgentsSamples::backend().id(),
        .initial = std::nullopt,
        .account = &scene.shell->account() };
    // The profile is already set above, so a seeded one would not replace it. `initial` is empty,
    // so the place and folder that `board` seeded fill it.
    AgentsSeedProps::launchSheet(props);
    return new LaunchSheet(std::move(props));
}

} // namespace

void launch(AgentsRenderScene &scene, const LaunchRender::Request &request, QSizeF size)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    const QString &state = request.state;
    // This flag makes `AgentsSeedProps::agentsPage` open the new-agent sheet on the page. The
    // branches below only decide what the sheet starts with.
    seed.launching = true;
    const AgentsRenderSeed::LaunchInitial inCloud {
        .location = NewAgentLocation::Choice::cloud(),
        .folder = NewAgentLocation::FolderChoice::copy(),
    };
    // Matches the plain name and its longer forms, such as "new-repository-connect" and
    // "new-repository-off", which share profile and place.
    if (state.startsWith(u"new-repository"_s)) {
        // The backend profile is the first in `profiles()`, which is the one
        // `sheetRenderRepositoryPlatform` keeps GitHub out of. Another profile here would make
        // "new-repository-off" look like an ordinary connected scene.
        seed.profile = AgentsSamples::backend().id();
        seed.launchInitial = inCloud;
        // Only the exact name preselects a repository. The connect and off forms start with none
        // chosen.
        if (state == u"new-repository")
            seed.launchRepository = AgentsRenders::repositories().at(0).fullName;
        // The two flags are independent: "new-repository-connect" gives not connected with
        // profiles untouched, "new-repository-off" gives connected with the first profile's GitHub
        // off, and the plain name gives connected with profiles untouched.
        scene.platform
            = sheetRenderRepositoryPlatform(state != u"new-repository-connect", state == u"new-repository-off");
        scene.thisMac = AgentsSamples::thisMac(sheetRenderFirstMac());
    } else if (state == u"new-unset") {
        // No place or folder is seeded in this branch, and the platform has no computers, to agree
        // with the model that is not set up.
        seed.profile = AgentsSamples::frontend().id();
        scene.platform
            = AgentsSamples::platform(AgentsSamples::detailFleet(), {}, {}, std::nullopt, AgentsSamples::connected());
        scene.thisMac = AgentsSamples::unsetMac();
    } else {
        // Local copies, because the last branch adds the studio's agents and swaps in the full
        // list of computers.
        QList<PlatformAgent> agents = AgentsSamples::detailFleet();
        QList<PlatformDevice> macs = sheetRenderFirstMac();
        if (state == u"new-cloud") {
            seed.profile = AgentsSamples::frontend().id();
            seed.launchInitial = inCloud;
        } else if (state == u"new-mac-folder") {
            seed.profile = AgentsSamples::backend().id();
            seed.launchInitial = AgentsRenderSeed::LaunchInitial {
                .location = NewAgentLocation::Choice::mac(sheetRenderThisDevice.toString()),
                .folder = NewAgentLocation::FolderChoice::grant(sheetRenderThisGrant.toString()),
            };
        } else {
            // "new-macs" and its smallest form: another computer's folder, read-only.
            seed.profile = AgentsSamples::reviewer().id();
            seed.launchInitial = AgentsRenderSeed::LaunchInitial {
                .location = NewAgentLocation::Choice::mac(sheetRenderStudioDevice.toString()),
                .folder = NewAgentLocation::FolderChoice::grant(sheetRenderStudioGrant.toString()),
            };
            seed.launchReadOnly = true;
            // The seeded place is on the studio computer, so the single-computer list would not do
            // here.
            macs = AgentsSamples::macs();
            agents += AgentsSamples::studioAgents();
        }
        scene.platform = AgentsSamples::platform(agents, macs, {}, std::nullopt, AgentsSamples::connected());
        // Also writes the This Computer status into the render seed, so it has to run before the
        // window is shown. It gets the same list as the platform, so both agree on which computer
        // comes first.
        scene.thisMac = AgentsSamples::thisMac(macs);
    }
    scene.showShell(request.dark, AppSection::of(AppSection::Page::platformAgents), AgentsRenders::plan(), size,
        sheetRenderLaunchConfigure());
}

void board(AgentsRenderScene &scene, const LaunchRender::Request &request, const QString &plan)
{
    const QList<PlatformDevice> macs = sheetRenderFirstMac();
    scene.platform
        = AgentsSamples::platform(AgentsSamples::detailFleet(), macs, {}, std::nullopt, AgentsSamples::connected());
    scene.thisMac = AgentsSamples::thisMac(macs);
    AgentsRenderSeed::current().launchInitial = AgentsRenderSeed::LaunchInitial {
        .location = NewAgentLocation::Choice::mac(sheetRenderThisDevice.toString()),
        .folder = NewAgentLocation::FolderChoice::grant(sheetRenderThisGrant.toString()),
    };
    // The window and the sheet area below are measured from this one size, so the area ends at the
    // window's right and bottom edges.
    const QSizeF window = LaunchRender::window();
    // The page shown, the board marked as opened and the board given to the sheet all use
    // `boardID`; they have to stay the same for the scene to make sense.
    scene.showShell(request.dark, AppSection::boardOf(boardID.toString()), plan, window, [](AppShell &shell) {
        shell.boards().seed(AgentsSamples::boardList());
        shell.boards().opened(boardID.toString());
    });

    // The sheet covers the window's content right of the sidebar and below the title bar, as
    // the board page's own sheet would, and hangs from the top of that area.
    auto *area = new QWidget(&scene.shell->view());
    KitIdentity::setIdentifier(*area, boardSheetArea.toString());
    area->setGeometry(
        QRectF(boardSheetLeft, boardSheetTop, window.width() - boardSheetLeft, window.height() - boardSheetTop)
            .toRect());
    // The closure holds the scene by reference and builds the sheet when the host asks for it, so
    // the models and the seeded place have to be set by now.
    AgentsSheetHost::agentsSheet(
        *area, true, boardSheetMargin, false, [&scene]() -> QWidget * { return sheetRenderBoardSheet(scene); });
    // Puts the area above its sibling widgets in the shell's view, which would otherwise be able
    // to cover the sheet.
    area->raise();
}

void repository(AgentsRenderScene &scene, const LaunchRender::Request &request)
{
    const QString &state = request.state;
    if (state == u"repository-panel") {
        scene.platform = AgentsSamples::platform(AgentsSamples::detailFleet(), AgentsSamples::macs(), {},
            PlatformGitHubStatus(true, AgentsSamples::githubLogin.toString(), std::nullopt),
            AgentsSamples::connected());
        // The panel reads GitHub status from the model but gets its repositories directly, so the
        // two samples are chosen separately.
        auto *panel = new AgentRepositoriesPanel({ .agent = AgentsSamples::pageAgent(),
            .model = scene.platform.get(),
            .repositories = AgentsSamples::workspaceRepositories() });
        scene.showPiece(new KitPopover({ .width = panelWidth, .padding = panelPadding }, panel));
        return;
    }
    // In this state the list stays empty and nothing is marked as chosen, since there would be no
    // second repository to choose.
    const bool none = state == u"repository-picker-app-none";
    PlatformGitHubRepoList list;
    if (state == u"repository-picker-many")
        list = { AgentsRenders::manyRepositories(), true };
    else if (!none)
        list = { AgentsRenders::repositories(), false };
    // Text for the search field. The picker's getter captures it by value, as it can be called
    // after this function has returned, and the setter ignores input, so the text stays fixed.
    const QString typed = state == u"repository-picker-search" ? u"api"_s : QString();
    // The management link depends on the name's prefix. "repository-picker-app-none" therefore has
    // the link with an empty list, while "repository-picker-search" has no link, the usual list,
    // "api" typed and the second repository chosen.
    auto *picker = new RepositoryPickerList({ .list = list,
        .failure = std::nullopt,
        .chosen = none ? std::nullopt : std::optional(AgentsRenders::repositories().at(1).fullName),
        .manage
        = state.startsWith(u"repository-picker-app"_s) ? std::optional(QUrl(appInstall.toString())) : std::nullopt,
        .typed = { [typed] { return typed; }, [](const QString &) {} },
        .choose = [](const std::optional<QString> &) {},
        .again = {},
        .opener = nullptr });
    scene.showPiece(new KitPopover({ .width = pickerWidth, .padding = pickerPadding }, picker));
}

void move(AgentsRenderScene &scene, const LaunchRender::Request &request)
{
    AgentsRenderSeed::Values &seed = AgentsRenderSeed::current();
    const QString &state = request.state;
    PlatformAgent agent;
    std::function<void(QString)> openMerge;
    // Both merge scenes use the location samples in place of the agent samples, and differ only in
    // the move they follow.
    if (state == u"move-folder-merge" || state == u"move-conflicts") {
        // The clock has to come from the same samples as the move, or times shown relative to it
        // would not fit. The other states leave the seeded time alone.
        seed.now = LocationSamples::now();
        const PlatformMove &move
            = state == u"move-conflicts" ? LocationSamples::mergedWithConflicts() : LocationSamples::merging();
        // `value(1)` takes the second agent, or a default-made one if the list is shorter, where
        // `at(1)` would fail an assertion. The lines below rework this copy into a cloud agent
        // whose local base is a folder on this computer.
        agent = LocationSamples::agents().value(1);
        agent.placement = PlatformPlacement::cloud();
        agent.notices.clear();
        agent.localBase = PlatformLocalBase { sheetRenderThisDevice.toString(),
            PlatformPlacement::FolderRef { sheetRenderThisGrant.toString(), false } };
        // Followed moves are keyed by agent id, so the key has to be the id of the agent passed to
        // the sheet.
        scene.platform = LocationSamples::platform({ { agent.id, move } });
        openMerge = [](const QString &) {};
    } else if (state == u"move-unreachable") {
        agent = AgentsSamples::unreachable();
        seed.copies.insert(agent.id, AgentsSamples::keptOnStudio());
        // 780 seconds is 13 minutes, so with the sample clock at 11:27 the agent was last saved at
        // 11:14.
        seed.lastSaved.insert(
            agent.id, { AgentsSamples::now().addSecs(-sheetRenderUnreachableSaved), u"turn-ended"_s });
        scene.platform = AgentsSamples::platform({ agent }, AgentsSamples::macsDown());
    } else {
        // Either a failed move or kept copies, not both: "move-failed" gives the model a move to
        // follow, and other names seed the copies the sheet lists.
        agent = AgentsSamples::turning();
        QMap<QString, PlatformMove> following;
        if (state == u"move-failed")
            following.insert(agent.id, AgentsSamples::failedMove());
        else
            seed.copies.insert(agent.id, AgentsSamples::keptOnStudio());
        scene.platform = AgentsSamples::platform({ agent }, AgentsSamples::macs(), following);
    }
    // `openMerge` has a target only in the merge scenes and is an empty function otherwise.
    PlatformMoveSheet::Props props { .model = scene.platform.get(),
        .agent = agent,
        .thisDevice = sheetRenderThisDevice.toString(),
        .shell = nullptr,
        .preselected = std::nullopt,
        .openMerge = std::move(openMerge),
        .close = [] {} };
    // Has to come after the branches above, which fill the seed, and before the sheet is made,
    // because the props are moved into it.
    AgentsSeedProps::moveSheet(props);
    scene.showPiece(new PlatformMoveSheet(std::move(props)));
}

void end(AgentsRenderScene &scene, const LaunchRender::Request &request)
{
    scene.platform = AgentsSamples::platform(AgentsSamples::detailFleet(), AgentsSamples::macs());
    auto *dialog = new EndAgentDialog(
        { .agent = AgentsSamples::writer(), .model = scene.platform.get(), .done = [](std::optional<QString>) {} });
    // The ending look is forced on the dialog before it is shown, so "end-saving" needs no real
    // end in progress. Other names show the dialog at rest.
    dialog->setEnding(request.state == u"end-saving");
    scene.showPiece(dialog);
}

} // namespace quenby::AgentsSheetRenders
