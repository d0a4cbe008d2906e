/*
 * Draws one named scene of where agents run to a PNG: `render` parses the flag, sets the
 * application's appearance, has `scene` build the view and hands it to the quiet writer. A scene
 * seeds its sample models first, then makes a page or sheet that holds raw pointers to them, then
 * the ground widget that owns that page. The models sit in `Scene::Parts` beside the view and must
 * outlive it, so the `Scene` has to stay alive until the picture is written.
 */
#include "Shell/Renders/LocationRenders.h"

#include "AgentWorkspace.h"
#include "Design/WorkspaceTheme.h"
#include "Placement/PlatformMove.h"
#include "Shell/Agent/PlatformAgentPage.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/AppShell.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Renders/LocationSamples.h"
#include "Shell/Renders/PlatformSamples.h"
#include "Shell/Renders/ShellSamples.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/ShellGround.h"
#include "Support/Clock.h"

#include <QDir>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LocationRenders {

// What a scene's view stands on, in the order it is made; it goes after the view.
struct Scene::Parts
{
    // Members are destroyed from the last to the first, so the shell goes before the workspace it
    // refers to and the two models whose raw pointers it was given.
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ThisMacModel> thisMac;
    std::unique_ptr<AgentWorkspace> workspace;
    std::unique_ptr<AppShell> shell;
};

namespace {

// The computer and the read-only "papers" folder the new-agent sheet starts on.
constexpr QStringView locationDevice = u"dev-0123456789ab";
constexpr QStringView locationPapers = u"fld-00000000000e";
// The shared folder the reshaped "site-fix" started from.
constexpr QStringView locationSiteFolder = u"fld-00000000000a";

// A scene's view centred, or filling, on the window's ground.
std::unique_ptr<QWidget> locationOnGround(QWidget *view, bool fill)
{
    // The layout makes the view a child of the ground, so the ground owns it and the caller keeps
    // a single pointer.
    auto ground = std::make_unique<ShellGround>();
    auto *layout = new QVBoxLayout(ground.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (fill)
        layout->addWidget(view, 1);
    else
        layout->addWidget(view, 0, Qt::AlignCenter);
    return ground;
}

// The samples' own instant, which their times are set from: a picture reads "12 s", not the
// days since, on whatever day it is drawn.
std::shared_ptr<Clock> locationClock()
{
    return Clock::still(LocationSamples::now());
}

// Both models must already be in `parts`: the shell receives their pointers as they stand at this
// call, so one made later would reach it as null.
void locationShell(Scene::Parts &parts)
{
    parts.workspace = std::make_unique<AgentWorkspace>();
    parts.shell = std::make_unique<AppShell>(*parts.workspace,
        AppShell::Services { .platform = parts.platform.get(),
            .thisMac = parts.thisMac.get(),
            .defaults = {},
            .remembersSidebar = false });
}

const PlatformMove &locationMove(QStringView name)
{
    // The table holds functions rather than moves, so only the asked scene's sample is built. A
    // name added to `scenes` without a branch in `scene` or a row here is drawn as the restored
    // move.
    const std::pair<QStringView, const PlatformMove &(*)()> moves[] = {
        { u"move", &LocationSamples::restored },
        { u"move-waiting", &LocationSamples::waiting },
        { u"move-failed", &LocationSamples::failed },
        { u"move-unknown", &LocationSamples::unknownStep },
        { u"move-folder", &LocationSamples::merging },
        { u"move-folder-conflicts", &LocationSamples::mergedWithConflicts },
    };
    for (const auto &[scene, move] : moves) {
        if (scene == name)
            return move();
    }
    return LocationSamples::restored();
}

// Finishes a scene whose platform model is already seeded; the page and its conversation source
// both use that model, and this computer is shown as ready.
Scene locationAgentPage(Scene scene, const PlatformAgent &agent)
{
    const std::shared_ptr<ConversationStore> store = ConversationStore::seeded(
        ConversationStore::platformSource(agent.id, *scene.parts->platform), ShellSamples::conversation());
    scene.parts->thisMac = LocationSamples::thisMac(LocationSamples::ready());
    auto *page = new PlatformAgentPage({ .id = agent.id,
        .model = scene.parts->platform.get(),
        .store = store,
        .shell = nullptr,
        .thisMac = scene.parts->thisMac.get(),
        .files = AgentsRenderSeed::current().files,
        .liveTerminal = true,
        .clock = locationClock() });
    scene.view = locationOnGround(page, true);
    scene.size = pageSize;
    return scene;
}

// Leaves `size` empty, so the sheet is written at its fitting size, measured again once it has
// settled. An empty std::function tests as false; with `merge` set, `openMerge` is callable but
// does nothing.
Scene locationMoveSheet(Scene scene, PlatformAgent agent, std::optional<QString> thisDevice, bool merge)
{
    auto *sheet = new PlatformMoveSheet({ .model = scene.parts->platform.get(),
        .agent = std::move(agent),
        .thisDevice = std::move(thisDevice),
        .shell = nullptr,
        .preselected = std::nullopt,
        .openMerge = merge ? std::function<void(QString)>([](const QString &) {}) : std::function<void(QString)>(),
        .close = [] {},
        .clock = locationClock() });
    scene.view = locationOnGround(sheet, true);
    return scene;
}

} // namespace

// Defined here and not in the header because deleting a `Parts` needs its full definition, which
// the header only declares.
Scene::Scene() = default;
Scene::Scene(Scene &&) noexcept = default;
Scene &Scene::operator=(Scene &&) noexcept = default;
Scene::~Scene()
{
    // The view reads the models while it goes.
    view.reset();
}

std::optional<Request> request(const QStringList &arguments)
{
    if (arguments.size() != 3 || !arguments.at(1).startsWith(flagPrefix))
        return std::nullopt;
    // For "--render-shell-platform-move-folder-dark" the rest is "move-folder-dark", which gives
    // the scene "move-folder" in the dark look. For "--render-shell-platform-dark" it is just
    // "dark", without the hyphen, so there is no request.
    QString rest = arguments.at(1).mid(flagPrefix.size());
    Request made;
    if (rest.endsWith(u"-dark"_s)) {
        made.dark = true;
        rest.chop(5);
    } else if (rest.endsWith(u"-light"_s)) {
        rest.chop(6);
    } else {
        return std::nullopt;
    }
    made.scene = rest;
    made.output = QDir::current().absoluteFilePath(arguments.at(2));
    return made;
}

bool draws(QStringView scene)
{
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

Scene scene(QStringView name)
{
    if (!draws(name))
        return {};
    Scene made;
    made.parts = std::make_unique<Scene::Parts>();
    Scene::Parts &parts = *made.parts;
    const QList<PlatformAgent> &agents = LocationSamples::agents();

    if (name == u"agents-local") {
        parts.platform = LocationSamples::platform();
        parts.thisMac = LocationSamples::thisMac(LocationSamples::ready());
        locationShell(parts);
        auto *page = new PlatformAgentsPage(
            { .model = &parts.shell->platform(), .shell = parts.shell.get(), .clock = locationClock() });
        made.view = locationOnGround(page, true);
        made.size = agentsSize;
        return made;
    }
    if (name == u"location") {
        parts.platform = LocationSamples::platform();
        return locationAgentPage(std::move(made), agents.at(1));
    }
    if (name == u"presync") {
        parts.platform = PlatformSamples::presyncModel(false);
        return locationAgentPage(std::move(made), PlatformSamples::presyncAgent());
    }
    if (name == u"new-agent" || name == u"new-agent-unset") {
        const bool ready = name == u"new-agent";
        parts.thisMac = LocationSamples::thisMac(ready ? LocationSamples::ready() : LocationSamples::unset());
        parts.platform = LocationSamples::platform();
        locationShell(parts);
        std::optional<LaunchSheet::Initial> initial;
        // The preset ids name the first sample device and its read-only "papers" folder, which the
        // ready model also lists as a grant; the unset scene starts with no preset.
        if (ready)
            initial = LaunchSheet::Initial { .location = NewAgentLocation::Choice::mac(locationDevice.toString()),
                .folder = NewAgentLocation::FolderChoice::grant(locationPapers.toString()) };
        auto *sheet = new LaunchSheet({ .model = &parts.shell->platform(),
            .shell = parts.shell.get(),
            .thisMac = parts.thisMac.get(),
            .done = [] {},
            .board = std::nullopt,
            .profile = std::nullopt,
            .initial = initial,
            .clock = locationClock() });
        made.view = locationOnGround(sheet, true);
        return made;
    }
    if (name == u"presync-move") {
        parts.platform = PlatformSamples::presyncModel(true);
        return locationMoveSheet(
            std::move(made), PlatformSamples::presyncMovedAgent(), locationDevice.toString(), false);
    }
    // The move sheets.
    const bool folder = name.startsWith(u"move-folder");
    PlatformAgent agent = folder ? agents.at(1) : agents.at(2);
    // Works on a copy, since the sample list is shared. For the folder scenes "site-fix" is set in
    // the cloud, where its move starts, with the folder the move goes to as its base. The model
    // seeded below still lists the agent in its folder, since only the sheet gets this copy.
    if (folder) {
        agent.placement = PlatformPlacement::cloud();
        agent.notices = {};
        agent.localBase = PlatformLocalBase { .device = locationDevice.toString(),
            .folder = PlatformPlacement::FolderRef { .id = locationSiteFolder.toString(), .readOnly = false } };
    }
    QMap<QString, PlatformMove> following;
    // The key must be the id of the agent the sheet shows. Folder moves carry "agt-000000000012"
    // and the others "agt-000000000013", the second and third sample agents, so reordering the
    // samples breaks the match.
    following.insert(agent.id, locationMove(name));
    parts.platform = LocationSamples::platform(following);
    return locationMoveSheet(std::move(made), std::move(agent), std::nullopt, folder);
}

bool render(const QStringList &arguments)
{
    const std::optional<Request> asked = request(arguments);
    if (!asked)
        return false;
    // The application's appearance, also for a scene that turns out not to be drawn here.
    WorkspaceTheme::setAppearanceOverride(asked->dark ? Appearance::dark : Appearance::light);
    Scene made = scene(asked->scene);
    if (!made.view)
        return false;
    // `made` stays in scope through the write, which runs the event loop while the view reads its
    // models. A failure ends the process inside the call, so returning means the file was written.
    LaunchRender::writeQuietly(
        *made.view, made.size ? std::optional<QSizeF>(QSizeF(*made.size)) : std::nullopt, asked->dark, asked->output);
    return true;
}

} // namespace quenby::LocationRenders
