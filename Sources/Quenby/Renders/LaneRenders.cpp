#include "LaneRenders.h"

#include "Account/Renders/AccountMenuSample.h"
#include "AppMode.h"
#include "Onboarding/GuidedTourStep.h"
#include "Onboarding/OnboardingTour.h"
#include "Settings/SettingsTab.h"
#include "Settings/Renders/SettingsRenders.h"
#include "Shell/AgentFiles/Renders/FilesRenders.h"
#include "Shell/Agents/Renders/AgentsRenders.h"
#include "Shell/Board/Renders/BoardRenders.h"
#include "Shell/Board/Renders/BoardsSidebarRenders.h"
#include "Shell/Credentials/Renders/ConnectRenders.h"
#include "Shell/Credentials/Renders/CredentialsRenders.h"
#include "Shell/Kit/Renders/KitRenders.h"
#include "Shell/Library/Renders/LibraryRenders.h"
#include "Shell/Library/Renders/LibraryViewsRenders.h"
#include "Shell/Marketplace/Renders/MarketplaceRenders.h"
#include "Shell/Renders/ConsistencyRenders.h"
#include "Shell/Renders/LocationRenders.h"
#include "Shell/Renders/ShellRender.h"
#include "Shell/Renders/WindowRenders.h"
#include "Shell/Teams/Renders/TeamsRenders.h"
#include "Shell/ThisMac/Renders/ThisMacRenders.h"
#include "Shell/ThisMac/Renders/ThisMacSamples.h"
#include "Shell/Tour/Renders/GuidedTourRenders.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::LaneRenders {

namespace {

// A request's name: the flag's word, and "-" and the state unless it is the word's own scene.
QString laneSceneName(QStringView word, QStringView state)
{
    return state.isEmpty() ? word.toString() : word + u'-' + state;
}

template<typename States> QStringList laneSceneNames(QStringView word, const States &states)
{
    QStringList names;
    for (const auto &state : states)
        names.append(laneSceneName(word, state));
    return names;
}

QStringList consistencyScenes()
{
    return laneSceneNames(ConsistencyRenders::lane, ConsistencyRenders::states);
}

QStringList kitScenes()
{
    return { KitRenders::lane.toString() };
}

QStringList windowScenes()
{
    return laneSceneNames(WindowRenders::lane, WindowRenders::states);
}

QStringList agentsScenes()
{
    return laneSceneNames(AgentsRenders::lane, AgentsRenders::states());
}

QStringList credentialsScenes()
{
    return QStringList { CredentialsRenders::lane.toString() }
    + laneSceneNames(CredentialsRenders::lane, CredentialsRenders::scenes);
}

QStringList skillsScenes()
{
    return laneSceneNames(LibraryRenders::skillsLane, LibraryRenders::skillsStates);
}

QStringList connectionsScenes()
{
    return laneSceneNames(LibraryRenders::connectionsLane, LibraryRenders::connectionsStates);
}

QStringList profilesScenes()
{
    return laneSceneNames(LibraryRenders::profilesLane, LibraryRenders::profilesStates);
}

QStringList marketplaceScenes()
{
    return laneSceneNames(MarketplaceRenders::lane, MarketplaceRenders::states);
}

QStringList libraryViewsScenes()
{
    QStringList names;
    for (const QStringView page : LibraryViewsRenders::pages) {
        for (const QStringView view : LibraryViewsRenders::views)
            names.append(laneSceneName(LibraryViewsRenders::lane, QString(page + u'-' + view)));
    }
    return names;
}

QStringList tourScenes()
{
    QStringList steps;
    for (const GuidedTourStep step : GuidedTourStep::allCases())
        steps.append(step.rawValue());
    return laneSceneNames(GuidedTourRenders::lane, steps);
}

QStringList connectScenes()
{
    return laneSceneNames(ConnectRenders::lane, ConnectRenders::flowScenes)
        + laneSceneNames(ConnectRenders::lane, ConnectRenders::windowScenes);
}

QStringList filesScenes()
{
    return QStringList { FilesRenders::lane.toString() } + laneSceneNames(FilesRenders::lane, FilesRenders::states);
}

QStringList settingsScenes()
{
    QStringList names;
    for (const SettingsRenders::Scene &scene : SettingsRenders::scenes())
        names.append(laneSceneName(SettingsRenders::lane, scene.name));
    return names;
}

QStringList teamsScenes()
{
    return laneSceneNames(TeamsRenders::teamsLane, TeamsRenders::teamsStates)
        + laneSceneNames(TeamsRenders::boardLane, TeamsRenders::boardStates);
}

QStringList boardsSidebarScenes()
{
    return laneSceneNames(BoardsSidebarRenders::lane, BoardsSidebarRenders::states);
}

QStringList boardScenes()
{
    return laneSceneNames(BoardRenders::lane, BoardRenders::states());
}

QStringList thisMacScenes()
{
    return laneSceneNames(
        ThisMacRenders::lane, QStringList { QString(), u"disconnect"_s } + ThisMacSamples::scenarioWords());
}

struct LaneDrawing
{
    QStringView lane;
    bool (*render)(const QStringList &arguments);
    // The names of the requests drawn for people to look at, without their look.
    QStringList (*scenes)();
};

// One row for each lane of RenderLane::inOrder(), by the same name.
const LaneDrawing laneDrawings[] = {
    { ConsistencyRenders::lane, &ConsistencyRenders::render, &consistencyScenes },
    { KitRenders::lane, &KitRenders::render, &kitScenes },
    { WindowRenders::lane, &WindowRenders::render, &windowScenes },
    { AgentsRenders::lane, &AgentsRenders::render, &agentsScenes },
    { CredentialsRenders::lane, &CredentialsRenders::render, &credentialsScenes },
    { LibraryRenders::skillsLane, &LibraryRenders::render, &skillsScenes },
    { LibraryRenders::connectionsLane, &LibraryRenders::render, &connectionsScenes },
    { LibraryRenders::profilesLane, &LibraryRenders::render, &profilesScenes },
    { MarketplaceRenders::lane, &MarketplaceRenders::render, &marketplaceScenes },
    { u"library-views", &LibraryViewsRenders::render, &libraryViewsScenes },
    { GuidedTourRenders::lane, &GuidedTourRenders::render, &tourScenes },
    { ConnectRenders::lane, &ConnectRenders::render, &connectScenes },
    { FilesRenders::lane, &FilesRenders::render, &filesScenes },
    { SettingsRenders::lane, &SettingsRenders::render, &settingsScenes },
    { u"teams", &TeamsRenders::render, &teamsScenes },
    { u"boards-sidebar", &BoardsSidebarRenders::render, &boardsSidebarScenes },
    { BoardRenders::lane, &BoardRenders::render, &boardScenes },
    { ThisMacRenders::lane, &ThisMacRenders::render, &thisMacScenes },
};

} // namespace

bool render(const QString &lane, const QStringList &arguments)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return drawing.render(arguments);
    }
    return false;
}

bool draws(const QString &lane)
{
    for (const LaneDrawing &drawing : laneDrawings) {
        if (drawing.lane == lane)
            return true;
    }
    return false;
}

namespace {

constexpr QStringView laneScenesFlag = u"--render-launch-";
constexpr QStringView laneScenesOtherFlag = u"--render-";

// A flag that takes its look as its last word, in both looks.
void laneScenesBothLooks(QList<Scene> &scenes, const QString &flag, const QString &file)
{
    for (const QStringView look : { u"light", u"dark" })
        scenes.append({ file + u'-' + look + u".png"_s, { flag + u'-' + look } });
}

// The flags beginning "--render-" outside the lanes, named after the rest of the flag.
void laneScenesOther(QList<Scene> &scenes, const QString &flag)
{
    laneScenesBothLooks(scenes, flag, flag.mid(laneScenesOtherFlag.size()));
}

} // namespace

QList<Scene> scenes()
{
    QList<Scene> all;
    for (const LaneDrawing &drawing : laneDrawings) {
        for (const QString &name : drawing.scenes())
            laneScenesBothLooks(all, laneScenesFlag + name, name);
    }
    // Where agents run and how they move; then the This Computer pieces, the page in each of
    // its situations; then the whole window over the samples.
    for (const QStringView scene : LocationRenders::scenes)
        laneScenesOther(all, LocationRenders::flagPrefix + scene);
    for (const ThisMacRenders::PieceFlag &piece : ThisMacRenders::pieceFlags) {
        laneScenesOther(all, piece.prefix.toString());
        if (piece.piece != ThisMacRenders::Piece::thisMac)
            continue;
        // "-devices" picks the "-commands" situation over the account's whole fleet.
        for (const QString &word : ThisMacSamples::scenarioWords() + QStringList { u"devices"_s })
            laneScenesOther(all, piece.prefix + u'-' + word);
    }
    for (const QString &flag : ShellRender::scenes())
        laneScenesOther(all, flag);
    // The fixed previews name their look themselves, and the account menu takes its state.
    for (const QString &flag : AppMode::previewFlags())
        all.append({ u"preview-"_s + flag.mid(laneScenesOtherFlag.size()) + u".png"_s, { flag } });
    for (const QString &state : AccountMenuSamples::names())
        all.append({ u"account-menu-"_s + state + u".png"_s, { u"--render-account-menu"_s, state } });
    // The first-run sheet: each step and the dictation step with dictation chosen, dark unless
    // the words say light, and a moment of the opening.
    QStringList tour;
    for (const OnboardingTour::Step step : OnboardingTour::steps)
        tour.append(OnboardingTour::raw(step));
    tour.append(u"dictation-on"_s);
    for (const QString &words : std::as_const(tour)) {
        all.append({ u"first-run-"_s + words + u"-dark.png"_s, { u"--render-tour-"_s + words } });
        all.append({ u"first-run-"_s + words + u"-light.png"_s, { u"--render-tour-"_s + words + u"-light"_s } });
    }
    // The opening is the same dark splash in either look.
    all.append({ u"first-run-opening-1500.png"_s, { u"--render-tour-opening-1500"_s } });
    // The settings pane, every tab narrow and wide; dark unless the flag says light.
    for (const SettingsTab tab : SettingsTabs::all()) {
        const QString flag = laneScenesOtherFlag + u"settings-pane-"_s + SettingsTabs::caseName(tab) + u'-';
        for (const QStringView width : { u"520", u"760" }) {
            const QString file = flag.mid(laneScenesOtherFlag.size()) + width;
            all.append({ file + u"-dark.png"_s, { flag, width.toString() } });
            all.append({ file + u"-light.png"_s, { flag + u"light"_s, width.toString() } });
        }
    }
    // The chat's Latest pill draws its four pictures into a folder of its own, and the
    // installer's background is a TIFF.
    all.append({ u"chat-latest/"_s, { u"--render-chat-latest"_s } });
    all.append({ u"dmg-background.tiff"_s, { u"--render-dmg-background"_s } });
    return all;
}

namespace {

// One pair in both looks, by the files' names without their look.
void laneAlikeBothLooks(QList<Alike> &pairs, const QString &first, const QString &second)
{
    for (const QStringView look : { u"light", u"dark" })
        pairs.append({ first + u'-' + look + u".png"_s, second + u'-' + look + u".png"_s });
}

} // namespace

QList<Alike> alikeScenes()
{
    QList<Alike> pairs;
    // The library views of the teams, skills and connections pages are the owning lane's own
    // scenes, drawn by it.
    for (const QString &name : libraryViewsScenes()) {
        const QString state = name.mid(LibraryViewsRenders::lane.size() + 1);
        const std::optional<LibraryViewsRenders::Scene> scene = LibraryViewsRenders::scene(state);
        if (!scene)
            continue;
        const std::optional<QStringList> handed = LibraryViewsRenders::handedOn(
            { QString(), laneScenesFlag + name + u"-light"_s, QString() }, *scene, false);
        if (handed)
            laneAlikeBothLooks(pairs, name, handed->at(1).mid(laneScenesFlag.size()).chopped(6));
    }
    // The menu offers an upgrade to neither plan; the listening row takes the card's text line,
    // the draft under it included; the choice of ways is the same whether or not the cloud is
    // offered once the tool is found here; the collapsed sidebar draws no rail, so neither
    // hover label.
    laneAlikeBothLooks(pairs, u"window-menu-plenty"_s, u"window-menu-out-max"_s);
    laneAlikeBothLooks(pairs, u"board-card-listening"_s, u"board-card-listening-written"_s);
    laneAlikeBothLooks(pairs, u"connect-choose"_s, u"connect-choose-no-cloud"_s);
    laneAlikeBothLooks(pairs, u"board-rail"_s, u"board-rail-hoverboard"_s);
    laneAlikeBothLooks(pairs, u"board-rail"_s, u"board-rail-hoveraccount"_s);
    laneAlikeBothLooks(pairs, u"board-rail-hoverboard"_s, u"board-rail-hoveraccount"_s);
    laneAlikeBothLooks(pairs, u"shell-platform-agents-rail"_s, u"shell-platform-agents-railhover"_s);
    // The overlay flags all draw the recording indicator (the desktop's look is light here),
    // and the writing and markdown previews the dictation settings.
    for (const auto &[first, second] : { std::pair { u"overlay-light", u"live-overlay-light" },
             std::pair { u"overlay-light", u"overlay-system" }, std::pair { u"live-overlay-light", u"overlay-system" },
             std::pair { u"overlay-dark", u"live-overlay-dark" }, std::pair { u"writing", u"markdown" } })
        pairs.append({ u"preview-"_s + first + u".png"_s, u"preview-"_s + second + u".png"_s });
    return pairs;
}

QString sceneLines()
{
    QString lines;
    for (const Scene &scene : scenes())
        lines += (QStringList { scene.file } + scene.arguments).join(u'\t') + u'\n';
    for (const Alike &pair : alikeScenes())
        lines += u"alike\t"_s + pair.first + u'\t' + pair.second + u'\n';
    return lines;
}

} // namespace quenby::LaneRenders
