/*
 * Draws one picture of the board feature for a state name found in the program's arguments.
 * Control runs from the arguments through a route (scene, card name, zoom) to one of two kinds of
 * drawing: a whole shell window over sample models, or a single piece such as a card, menu, toast
 * or dialog on a plain ground. Each drawing builds its own sample platform where it needs one, and
 * keeps it alive until the picture is written, because the widgets read from it. The launch sheet
 * scene also sets seeds that outlive the call, so it has to put them back after drawing.
 */
#include "Shell/Board/Renders/BoardRenders.h"

#include "Board/BoardCard.h"
#include "Board/BoardWords.h"
#include "Board/BoardsSidebar.h"
#include "Conversation/ConversationRefusal.h"
#include "Conversation/ConversationWords.h"
#include "Design/ScopedAppearance.h"
#include "Dictation/AppState.h"
#include "Dictation/Capture/AudioCapture.h"
#include "DictationClient.h"
#include "Dictation/Preferences.h"
#include "Platform/PlatformWords.h"
#include "Presentation/SidebarRail.h"
#include "Shell/Agents/Renders/AgentsRenderSeed.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/AgentCardContent.h"
#include "Shell/Board/AgentCardMenu.h"
#include "Shell/Board/BoardCanvasPage.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/Renders/BoardSamples.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitToast.h"
#include "Shell/Renders/LaunchRender.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/RailHover.h"
#include "Shell/Renders/SampleShell.h"
#include "Shell/ShellGround.h"

#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardRenders {

namespace {

// The window's smallest size: the scenes named for it, and the long add panel.
constexpr QSizeF boardRenderSmallest { 824, 640 };
constexpr CanvasPoint boardRenderOrigin { 300, 72 };
// The zoom scenes' first card starts below the Add button (which ends 56 points down the
// canvas), with the canvas's own 20-point gap, so the button never covers its title.
constexpr CanvasPoint boardRenderZoomOrigin { 40, 76 };
// View scale of the window scenes, including the rail; the zoom scenes pass their own factor and
// the cards drawn alone use 1.
constexpr double boardRenderZoom = 0.58;
constexpr QStringView boardRenderBoardName = u"Launch week";
// Used both as an agent's placement and as the id of the device added beside it; the two must stay
// equal for the card to find its computer.
constexpr QStringView boardRenderOtherMacID = u"dev-0000000000c1";
constexpr QStringView boardRenderLaunchProfile = u"backend-developer";
// The sample computer the launch sheet starts on.
constexpr QStringView boardRenderLaunchDevice = u"dev-0123456789ab";

// The states matched by their whole name. Both the router and the list of state names read this
// table, so an entry added here is routed and listed at once; a new scene still needs a drawing in
// the page switch or in render().
const QList<std::pair<QStringView, Scene>> &boardRenderExactStates()
{
    static const QList<std::pair<QStringView, Scene>> states {
        { u"", Scene::board },
        { u"needs", Scene::needs },
        { u"empty", Scene::empty },
        { u"add", Scene::add },
        { u"add-panel", Scene::addPanel },
        { u"add-panel-long", Scene::addPanelLong },
        { u"add-panel-many", Scene::addPanelMany },
        { u"add-panel-smallest", Scene::addPanelSmallest },
        { u"menu", Scene::menu },
        { u"selected", Scene::selected },
        { u"back", Scene::back },
        { u"toast", Scene::toast },
        { u"end", Scene::end },
    };
    return states;
}

// Builds an agent that sits on the sample board. The raw state text goes through the platform's
// own parser, and callers then override what their scene needs, such as placement, reason or lost
// time.
PlatformAgent boardRenderAgent(
    const QString &id, const QString &name, const QString &profile, const QString &runtime, const QString &state)
{
    PlatformAgent agent;
    agent.id = id;
    agent.name = name;
    agent.profileID = profile;
    agent.runtimeType = runtime;
    agent.runtimeVersion = u"latest"_s;
    agent.state = PlatformAgentState::fromRaw(state);
    agent.board = sampleBoard.toString();
    // Two minutes before the samples' fixed instant, not the wall clock, so any age shown on a
    // card is the same on each run.
    agent.updatedAt = BoardSamples::now().addSecs(-120);
    return agent;
}

// An agent without a sample conversation gets an empty list, so its card is drawn with no lines
// rather than failing.
QList<QByteArray> boardRenderLinesOf(const QString &agent)
{
    return BoardSamples::lines().value(agent);
}

// A clock reading counted from the start of the sample working turn: 134 gives a card 2 minutes 14
// seconds into the turn, 3900 gives 65 minutes.
QDateTime boardRenderClock(int seconds)
{
    return BoardSamples::workingStarted().addSecs(seconds);
}

PlatformDevice boardRenderOtherMac(const QString &name, bool online)
{
    PlatformDevice device;
    device.id = boardRenderOtherMacID.toString();
    device.name = name;
    device.online = online;
    device.lastSeen = BoardSamples::now();
    return device;
}

// The fourteen agents off the board that make the add panel's list longer than its window.
QList<PlatformAgent> boardRenderHelpers()
{
    QList<PlatformAgent> helpers;
    for (int i = 1; i <= 14; ++i) {
        PlatformAgent agent;
        // The number is written in hexadecimal: helper 1 is 225, so its id ends in "e1", and
        // helper 14 is 238, ending in "ee". Each helper needs its own id, since the platform lists
        // them side by side.
        agent.id = u"agt-0000000000"_s + QString::number(224 + i, 16).rightJustified(2, u'0');
        agent.name = u"Helper "_s + QString::number(i);
        agent.profileID = u"reviewer"_s;
        agent.runtimeType = u"codex"_s;
        agent.runtimeVersion = u"latest"_s;
        // Helpers 3, 6, 9 and 12 are suspended and the other ten idle, so the long list shows both
        // states. No board is set on them, which is what keeps them off the board.
        agent.state = PlatformAgentState::fromRaw(i % 3 == 0 ? u"suspended"_s : u"idle"_s);
        agent.updatedAt = BoardSamples::now().addSecs(-120);
        helpers.append(agent);
    }
    return helpers;
}

// The board world the window scenes stand on: every sample conversation seeded, the sample
// board's cards the launch-week agents, its view at `origin` and `zoom`, its writes dropped.
BoardModel &boardRenderWorld(PlatformModel &platform, double zoom, CanvasPoint origin)
{
    BoardSamples::seedStores(platform, BoardSamples::lines());
    // The model is handed back by reference and is not owned by the caller. A scene may still
    // change it, as the selected one does, provided that happens before the window is drawn.
    return BoardSamples::seedBoard(
        sampleBoard.toString(), platform, BoardSamples::launchWeekAgents(), zoom, origin, std::nullopt, false);
}

// The shared path of the window scenes. The scene's `configure` is held by reference and the
// sample computer is a local here, so both are good only while LaunchRender::shell runs; nothing
// may keep them for later.
bool boardRenderWindow(const LaunchRender::Request &request, const AppSection &section, PlatformModel &platform,
    QSizeF size, const QString &planText, const std::function<void(AppShell &)> &configure = {})
{
    const std::unique_ptr<ThisMacModel> thisMac = BoardSamples::thisMac();
    return LaunchRender::shell(
        request, section, platform, thisMac.get(), planText, std::nullopt, size, true, [&configure](AppShell &shell) {
            // The common seed goes in first and the scene's own settings after it, so a scene can
            // override what the seed put there. Swapping the two would let the seed overwrite the
            // scene.
            BoardSamples::seedShell(shell, hiddenBoard.toString());
            if (configure)
                configure(shell);
        });
}

// The state name is read twice over: its credits become the plan text given to the window, and its
// hover words decide which rail label is opened once the shell exists.
bool boardRenderRail(const LaunchRender::Request &request)
{
    const RailWords words = railWords(request.state);
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    boardRenderWorld(*platform, boardRenderZoom, boardRenderOrigin);
    return boardRenderWindow(request, AppSection::boardOf(sampleBoard.toString()), *platform, LaunchRender::window(),
        railPlan(words.credits), [&words, &platform](AppShell &shell) { railShell(shell, words, platform->agents()); });
}

// Scenes are split over two switches. The first holds those that need a different platform and
// returns from each case; what falls through shares the launch-week platform and board seeded
// between the switches.
bool boardRenderPage(const LaunchRender::Request &request, Scene scene)
{
    const QString board = sampleBoard.toString();
    const AppSection onBoard = AppSection::boardOf(board);
    switch (scene) {
    case Scene::empty: {
        // No board world is seeded here, because the scene is the new-board page itself, with a
        // name already typed into it.
        const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
        return boardRenderWindow(request, AppSection::newBoard(), *platform, LaunchRender::window(), plan.toString(),
            [](AppShell &shell) {
                shell.boards().setNaming(u"Release notes"_s);
                shell.setSection(AppSection::newBoard());
            });
    }
    case Scene::addPanel:
    case Scene::addPanelLong:
    case Scene::addPanelMany:
    case Scene::addPanelSmallest: {
        // The two flags behind these four scenes are list length and window size: "add-panel" is
        // short and normal, "add-panel-long" long and smallest, "add-panel-many" long and normal,
        // "add-panel-smallest" short and smallest.
        QList<PlatformAgent> agents { BoardSamples::analyst() };
        agents += BoardSamples::launchWeekAgents();
        agents += BoardSamples::others();
        if (scene == Scene::addPanelLong || scene == Scene::addPanelMany)
            agents += boardRenderHelpers();
        const std::unique_ptr<PlatformModel> platform = BoardSamples::platform(agents);
        boardRenderWorld(*platform, boardRenderZoom, boardRenderOrigin);
        const bool small = scene == Scene::addPanelLong || scene == Scene::addPanelSmallest;
        // The panel is opened through the shell, by naming the board it belongs to, so the page
        // comes up with it already showing.
        return boardRenderWindow(request, onBoard, *platform, small ? boardRenderSmallest : LaunchRender::window(),
            plan.toString(), [&board](AppShell &shell) { shell.setAddOnOpen(board); });
    }
    default:
        break;
    }

    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    BoardModel &model = boardRenderWorld(*platform, boardRenderZoom, boardRenderOrigin);
    switch (scene) {
    case Scene::needs:
        return boardRenderWindow(
            request, AppSection::of(AppSection::Page::needsYou), *platform, LaunchRender::window(), plan.toString());
    case Scene::add: {
        // The page opens the sheet as it appears; the seed is put back once drawn.
        BoardCanvasPage::renderLaunch() = boardRenderLaunchProfile.toString();
        // The sheet starts on the sample computer, in a copy of the folder.
        std::optional<AgentsRenderSeed::LaunchInitial> &initial = AgentsRenderSeed::current().launchInitial;
        // A copy, because `initial` is a reference into the shared seed and the next statement
        // overwrites what it refers to.
        const std::optional<AgentsRenderSeed::LaunchInitial> before = initial;
        initial = AgentsRenderSeed::LaunchInitial {
            .location = NewAgentLocation::Choice::mac(boardRenderLaunchDevice.toString()),
            .folder = NewAgentLocation::FolderChoice::copy(),
        };
        // The result is kept instead of returned at once, since the seeds have to stay set while
        // the window is drawn and be cleared afterwards.
        const bool written
            = boardRenderWindow(request, onBoard, *platform, LaunchRender::window(), plan.toString());
        // Both seeds live beyond this call. Left in place, they would open the launch sheet in the
        // next board page drawn by the same process.
        BoardCanvasPage::renderLaunch() = std::nullopt;
        initial = before;
        return written;
    }
    case Scene::selected: {
        const QList<BoardCard> &cards = model.layout().cards;
        QSet<QUuid> selection;
        // Takes the first two cards in layout order, or as many as there are, so a board with one
        // card or none does not read past the end of the list.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, cards.size()); ++i)
            selection.insert(cards.at(i).id);
        model.setSelection(selection);
        return boardRenderWindow(request, onBoard, *platform, LaunchRender::window(), plan.toString());
    }
    case Scene::back: {
        // The agent of the first card in layout order, opened from the board so the page
        // shows its way back.
        const QList<BoardCard> &cards = model.layout().cards;
        // Copied out as a string, and left empty when the board has no cards; the lambda below
        // then stays on the board page.
        const QString agent = cards.isEmpty() ? QString() : cards.first().agent;
        return boardRenderWindow(request, onBoard, *platform, LaunchRender::window(), plan.toString(),
            [&board, &agent](AppShell &shell) {
                // The shell has to be on the board before it moves to the agent, as the way back
                // leads to the section it came from. Going straight to the agent would leave the
                // page without it.
                shell.setSection(AppSection::boardOf(board));
                if (agent.isEmpty())
                    return;
                // The tab is chosen before the page is entered, so the page opens on it.
                shell.setAgentTab(agent, AgentPageTab::shell);
                shell.setSection(AppSection::agent(agent));
            });
    }
    // Reached by the plain board scene, which needs nothing beyond the shared world.
    default:
        return boardRenderWindow(request, onBoard, *platform, LaunchRender::window(), plan.toString());
    }
}

// Draws the normal window with only the board's view changed: "zoom-150" arrives here as 1.5. The
// first card starts at the zoom scenes' own origin rather than the usual one.
bool boardRenderZoomed(const LaunchRender::Request &request, double zoom)
{
    const std::unique_ptr<PlatformModel> platform = BoardSamples::platform();
    boardRenderWorld(*platform, zoom, boardRenderZoomOrigin);
    return boardRenderWindow(request, AppSection::boardOf(sampleBoard.toString()), *platform, LaunchRender::window(),
        plan.toString());
}

// A piece drawn alone: on the window's ground with the lane's margin, at its fitting size.
bool boardRenderPiece(const LaunchRender::Request &request, QWidget *piece)
{
    // Adding the piece to this layout makes the ground its parent, so the piece is deleted when
    // the ground goes out of scope. Callers therefore pass a widget made with new and must not
    // delete it or use it afterwards.
    ShellGround ground;
    auto *layout = new QVBoxLayout(&ground);
    layout->setContentsMargins(pieceMargin, pieceMargin, pieceMargin, pieceMargin);
    // The ground takes the size its layout asks for, which is the piece plus the margin on each
    // side. That is why no size is passed when the picture is written.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(piece);
    return LaunchRender::write(ground, request, std::nullopt);
}

// What one seeded card shows, worked out as the board page works it out.
struct BoardRenderCard
{
    // Holds the models a drawn card reads from, so it must outlive the card. The platform,
    // computer and store are kept alive here, while `board` is a borrowed pointer. Returning the
    // struct by value is fine: the models stay where they are on the heap.
    std::unique_ptr<PlatformModel> platform;
    std::unique_ptr<ThisMacModel> thisMac;
    std::shared_ptr<ConversationStore> store;
    BoardModel *board = nullptr;
    AgentCardContent content;
};

BoardRenderCard boardRenderCardOf(const PlatformAgent &agent, const QList<PlatformDevice> &devices,
    const QList<QByteArray> &lines, CreditsMeter::State credits, bool files)
{
    BoardRenderCard made;
    // A platform with just this one agent, so an id reused by another card scene cannot clash.
    made.platform = BoardSamples::platform(QList<PlatformAgent> { agent }, devices);
    made.thisMac = BoardSamples::thisMac();
    made.store
        = ConversationStore::seeded(ConversationStore::platformSource(agent.id, *made.platform), lines);
    // The menu is built with files as the scene has them; the board then says files can be
    // browsed, as a board whose agents have files does.
    made.board = &BoardSamples::seedBoard(
        sampleBoard.toString(), *made.platform, { agent }, 1, CanvasPoint { 0, 0 }, std::nullopt, files);
    // The samples' own instant, which their times are set from: a picture reads the same on
    // any day it is drawn.
    const QDateTime &now = BoardSamples::now();
    const std::optional<PlatformDevice> &device = made.thisMac->device();
    made.content = AgentCardContent::of(agent, *made.board, *made.platform, made.thisMac->status(), made.store.get(),
        { .boards = BoardSamples::boards(),
            .boardName = boardRenderBoardName.toString(),
            .credits = credits,
            .renews = std::nullopt,
            .thisDevice = device ? std::optional(device->id) : std::nullopt,
            .now = now,
            .menuNow = now });
    // Has to follow the content, which was worked out with the scene's own `files` value. Set
    // earlier, it would give each card's menu the files entries.
    made.board->setFilesSupported(true);
    return made;
}

// The reply box's render seeds; the menu's card has none.
struct BoardRenderSeeds
{
    std::optional<QDateTime> now;
    // Borrowed: the dictation owner must still be alive while the card is drawn.
    ChatDictation *dictation = nullptr;
    std::optional<double> listening;
    bool micHovered = false;
};

// Returns a card without a parent, which the caller must put into a layout or under another widget
// so that it gets deleted. Its action does nothing and it has no shell, so drawing it changes
// nothing. An empty layout gives a default card instead of an out-of-range read.
AgentCard *boardRenderAgentCard(const BoardRenderCard &made, bool menuShown, const BoardRenderSeeds &seeds = {})
{
    auto *card = new AgentCard({ .card = made.board->layout().cards.value(0),
        .content = made.content,
        .board = made.board,
        .platform = made.platform.get(),
        .shell = nullptr,
        .store = made.store,
        .selected = false,
        .act = [](BoardCardState::Action) {},
        .choose = {},
        .menuShown = menuShown,
        .waiting = 0,
        .now = seeds.now,
        .dictation = seeds.dictation,
        .listeningSeed = seeds.listening,
        .micHovered = seeds.micHovered });
    // On the canvas the page sizes a card; alone, it is held to the board's card size here.
    card->setFixedSize(int(BoardCard::size.w), int(BoardCard::size.h));
    return card;
}

// Expects the name without its "card-" prefix. What the scene says about refusal, draft and
// dictation is put in place before the card is made, so the first drawing already shows it.
bool boardRenderCardState(const LaunchRender::Request &request, const QString &name)
{
    const std::optional<CardScene> scene = cardScene(name, BoardSamples::now());
    if (!scene)
        return LaunchRender::placeholder(request, unknownCardOwner.toString());
    // Look and motion are held for this scope, and are set before any widget exists so that they
    // cover both building the card and writing the picture.
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);

    BoardRenderCard made = boardRenderCardOf(scene->agent, scene->devices, scene->lines, scene->credits, scene->files);
    if (scene->refusal) {
        made.store->setSendFailure(ConversationWords::refused(ConversationRefusal { .code = u"agent_unavailable"_s,
            .reason = *scene->refusal,
            .credential = u"GITHUB_TOKEN"_s,
            .location = u"mac"_s }));
    }
    if (scene->draft)
        made.store->setDraft(*scene->draft);
    // A dictation owner that asks the system about nothing and never starts: the microphone
    // and the dictation service are there (the reply box offers dictation only with both),
    // but nothing is recorded or sent.
    std::unique_ptr<Preferences> preferences;
    // Declared after the preferences it points to, so it is destroyed before them.
    std::unique_ptr<AppState> dictation;
    if (scene->dictation) {
        preferences = std::make_unique<Preferences>(nullptr);
        dictation = std::make_unique<AppState>(AppState::Options { .activateServices = false,
            .preferences = preferences.get(),
            .readsPermissions = false,
            .audio = std::make_shared<AudioCapture>(),
            .dictation = std::make_shared<DictationClient>() });
        // Set by hand because the owner was told not to read permissions; without these two the
        // reply box would have no microphone to offer.
        dictation->setAccessibilityGranted(true);
        dictation->setMicrophoneAllowed(true);
    }

    // Declared after the models and the dictation owner, so the ground and the card on it are
    // destroyed first, while what the card points to still exists.
    ShellGround ground;
    AgentCard *card = boardRenderAgentCard(made, false,
        { .now = scene->clock.value_or(BoardSamples::now()),
            .dictation = dictation ? dictation->chatDictation() : nullptr,
            .listening = scene->listening,
            .micHovered = scene->micHovered });
    // The card's size plus the margin on both sides, passed explicitly here instead of being left
    // to the layout.
    const QSizeF size(BoardCard::size.w + 2 * pieceMargin, BoardCard::size.h + 2 * pieceMargin);
    auto *layout = new QVBoxLayout(&ground);
    layout->setContentsMargins(pieceMargin, pieceMargin, pieceMargin, pieceMargin);
    layout->addWidget(card, 0, Qt::AlignCenter);
    const bool written = LaunchRender::write(ground, request, size);
    // Comes after the writing, because the card draws from this owner's dictation until then.
    if (dictation)
        dictation->shutdown();
    return written;
}

bool boardRenderMenu(const LaunchRender::Request &request)
{
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    const PlatformAgent &agent = BoardSamples::docs();
    // The menu is the card's without files, though the board says its agents have them.
    const BoardRenderCard made = boardRenderCardOf(
        agent, { BoardSamples::device() }, boardRenderLinesOf(agent.id), CreditsMeter::State::plenty, false);

    // The card's own menu rows, the second drawn as under the pointer.
    const QList<KitMenuWindow::Entry> entries = AgentCardMenu::entries(made.content.menu, {});
    // The pop-over keeps a band around its card for its shadow: the card and the menu are
    // placed by what shows, top edges level and 22 points apart, with the band in the margin.
    auto *piece = new QWidget;
    // Drawn as a card whose menu is open. Its models in `made` last until this function returns,
    // after the ground has already deleted the piece.
    AgentCard *card = boardRenderAgentCard(made, true);
    card->setParent(piece);
    KitPopover *menu = KitMenuWindow::card(
        entries, { .width = AgentCardMenu::width, .padding = AgentCardMenu::padding }, 1);
    menu->setParent(piece);
    const QSize menuSize = menu->sizeHint();
    const int band = KitPopover::band;
    // The card is lowered by one band because the menu's visible top lies one band below its
    // widget's top. Sideways the band is subtracted: with a card 300 wide and a band of 10, the
    // menu widget starts at 312 and its visible edge at 322, which is the 22-point gap.
    card->move(0, band);
    menu->setGeometry(card->width() + 22 - band, 0, menuSize.width(), menuSize.height());
    // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
    // the added 1. The height is that of the lower-reaching of the two, with the card's counted
    // from its lowered top.
    piece->setFixedSize(menu->geometry().right() + 1, std::max(menuSize.height(), band + card->height()));
    return boardRenderPiece(request, piece);
}

bool boardRenderToast(const LaunchRender::Request &request)
{
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    auto *toast = new KitToast({ .text = BoardWords::takenOff(BoardSamples::docs().name),
        .glyph = KitGlyph::check,
        .undo = BoardWords::undo.toString(),
        .action = [] {},
        .look = std::nullopt });
    // The ground shrinks to whatever the piece asks for, so the width is fixed here rather than
    // left to the text.
    toast->setFixedWidth(384);
    return boardRenderPiece(request, toast);
}

// The dialog alone, without the scrim that would cover a window behind it, and with buttons that
// do nothing.
bool boardRenderEnd(const LaunchRender::Request &request)
{
    const ScopedAppearance appearance(request.dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    auto *dialog = new KitDeleteDialog({ .words = PlatformWords::endDialog(BoardSamples::docs().name),
        .working = false,
        .scrim = false,
        .glyph = KitGlyph::stop,
        .cancel = [] {},
        .confirm = [] {} });
    return boardRenderPiece(request, dialog);
}

} // namespace

// Tries whole names first, then the "card-", "zoom-" and "rail" prefixes, and answers the unknown
// scene last. The zoom is 1 for every route except a zoom scene.
Route route(const QString &state)
{
    for (const auto &[name, scene] : boardRenderExactStates()) {
        if (state == name)
            return { scene, {}, 1 };
    }
    // "card-mic" gives the card "mic". A card name that is not listed gets its own scene, so its
    // placeholder can differ from that of a wholly unknown state.
    if (state.startsWith(u"card-"_s)) {
        const QString card = state.mid(5);
        return { cardStates().contains(card) ? Scene::card : Scene::unknownCard, card, 1 };
    }
    // "zoom-50" gives 0.5. A suffix that is not a usable percentage falls through the remaining
    // test and ends as an unknown state.
    if (state.startsWith(u"zoom-"_s)) {
        if (const std::optional<double> factor = zoomFactor(state.mid(5)))
            return { Scene::zoom, {}, *factor };
    }
    // Matched by prefix because the rest of the name carries options, which railWords reads from
    // the full state.
    if (state.startsWith(u"rail"_s))
        return { Scene::rail, {}, 1 };
    return { Scene::unknown, {}, 1 };
}

// Turns a percentage into a scale, so "150" becomes 1.5. Answers nothing for text that is not a
// number, for zero or less, and for anything above the largest zoom; the largest itself is
// accepted.
std::optional<double> zoomFactor(const QString &text)
{
    // QString::toDouble reads the C locale, the whole text, without spaces around it.
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool read = false;
    const double number = text.toDouble(&read);
    if (!read)
        return std::nullopt;
    const double factor = number / 100;
    if (!std::isfinite(factor) || factor <= 0 || factor > largestZoom)
        return std::nullopt;
    return factor;
}

// The words are looked for anywhere in the name, so they combine: "rail-low-hoverboard" gives
// credits of 0.15 and the board's label. If both "-low" and "-out" appear, low wins; with neither,
// the default credits stay.
RailWords railWords(const QString &state)
{
    RailWords words;
    if (state.contains(u"-low"_s))
        words.credits = 0.15;
    else if (state.contains(u"-out"_s))
        words.credits = 0;
    words.hoverBoard = state.contains(u"-hoverboard"_s);
    words.hoverAccount = state.contains(u"-hoveraccount"_s);
    return words;
}

void railShell(AppShell &shell, const RailWords &words, const QList<PlatformAgent> &agents)
{
    shell.setSidebar(true);
    if (words.hoverBoard) {
        // The label is built from the same rows the sidebar makes, so its detail agrees with the
        // tile. If the sample board is not among them, no label is shown.
        const QList<BoardsSidebar::Row> rows = BoardsSidebar::rows(shell.boards().support(), agents, {});
        for (const BoardsSidebar::Row &row : rows) {
            if (row.id != sampleBoard)
                continue;
            shell.railHover().show(
                { .id = u"board-"_s + row.id, .name = row.name, .detail = SidebarRail::boardDetail(row), .key = std::nullopt });
            break;
        }
    }
    if (words.hoverAccount) {
        // The label reads the plan's usual share whatever the tile shows.
        shell.railHover().show({ .id = u"account"_s,
            .name = SampleShell::personName.toString(),
            .detail = SidebarRail::accountDetail(u"Pro plan"_s, u"64%"_s),
            .key = std::nullopt });
    }
}

// Builds the plan as JSON text: 0.15 gives {"plan":"pro","credits":{"left":0.15}}. QString::number
// writes a point as the decimal sign in any locale, which JSON requires.
QString railPlan(double credits)
{
    return u"{\"plan\":\"pro\",\"credits\":{\"left\":"_s + QString::number(credits) + u"}}"_s;
}

// The gate for card names: both the router and cardScene refuse a name missing from this list. A
// new card needs an entry here and a branch in cardScene, as a listed name without a branch is
// drawn as the state after a finished turn.
const QStringList &cardStates()
{
    static const QStringList states { u"running"_s, u"files-button"_s, u"needs-you"_s, u"working"_s,
        u"working-long"_s, u"last-turn"_s, u"not-sent"_s, u"not-sent-long"_s, u"long-draft"_s, u"not-sent-task"_s,
        u"mic"_s, u"mic-hover"_s, u"listening"_s, u"listening-written"_s, u"mic-working"_s, u"listening-working"_s,
        u"moving"_s, u"asleep"_s, u"mac-offline"_s, u"long-place"_s, u"restarted"_s, u"starting"_s, u"failed"_s,
        u"archived"_s, u"ended"_s, u"out-of-credits"_s, u"out-of-credits-upgrade"_s };
    return states;
}

// The names in order: whole names, cards, then zooms and rails. It holds samples of the last two,
// not their full range, since the router also takes other percentages and combined rail words.
const QStringList &states()
{
    static const QStringList names = [] {
        QStringList all;
        for (const auto &[name, scene] : boardRenderExactStates())
            all.append(name.toString());
        for (const QString &card : cardStates())
            all.append(u"card-"_s + card);
        all += { u"zoom-50"_s, u"zoom-150"_s, u"rail"_s, u"rail-hoverboard"_s, u"rail-hoveraccount"_s, u"rail-low"_s,
            u"rail-out"_s };
        return all;
    }();
    return names;
}

// Only describes a card: agent, devices, lines, clock and extras, with no model touched. The chain
// of names picks the base scene, and the tests after it add what several scenes share, such as a
// refusal, a draft or dictation.
std::optional<CardScene> cardScene(const QString &name, const QDateTime &now)
{
    // Without this check the last branch of the chain would take any name at all and draw it as a
    // finished turn.
    if (!cardStates().contains(name))
        return std::nullopt;
    CardScene scene;
    scene.devices = { BoardSamples::device() };
    const PlatformAgent working = boardRenderAgent(
        u"agt-0000000000d8"_s, u"Board fixer"_s, u"frontend-developer"_s, u"claude-code"_s, u"running"_s);
    const PlatformAgent lastTurn = boardRenderAgent(
        u"agt-0000000000d9"_s, u"Pricing page"_s, u"frontend-developer"_s, u"codex"_s, u"idle"_s);
    const PlatformAgent designer = boardRenderAgent(
        u"agt-0000000000da"_s, u"Designer"_s, u"frontend-developer"_s, u"claude-code"_s, u"idle"_s);
    const auto fixture = [&scene](const PlatformAgent &agent) {
        scene.agent = agent;
        scene.lines = boardRenderLinesOf(agent.id);
    };
    // The clock stands two hours after the working turn began, well past the end of the turn.
    const auto afterTurn = [&scene, &lastTurn] {
        scene.agent = lastTurn;
        scene.lines = BoardSamples::lastTurnLines();
        scene.clock = boardRenderClock(7200);
    };
    const auto midTurn = [&scene, &working] {
        scene.agent = working;
        scene.lines = BoardSamples::workingLines();
        scene.clock = boardRenderClock(134);
    };

    if (name == u"running" || name == u"files-button") {
        fixture(BoardSamples::frontend());
        scene.files = name == u"files-button";
    } else if (name == u"needs-you") {
        fixture(BoardSamples::reviewer());
    } else if (name == u"moving") {
        fixture(BoardSamples::backend());
    } else if (name == u"asleep") {
        fixture(BoardSamples::docs());
    } else if (name == u"working" || name == u"mic-working" || name == u"listening-working") {
        midTurn();
    } else if (name == u"working-long") {
        scene.agent = working;
        scene.lines = BoardSamples::workingLongLines();
        scene.clock = boardRenderClock(3900);
    } else if (name == u"not-sent" || name == u"not-sent-long" || name == u"long-draft") {
        // No lines are set, so these cards show an empty conversation and differ only in the
        // refusal or draft added further down.
        scene.agent = designer;
    } else if (name == u"mac-offline") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d1"_s, u"Backend Developer"_s, u"backend-developer"_s, u"claude-code"_s, u"idle"_s);
        scene.agent.placement = PlatformPlacement::local(boardRenderOtherMacID.toString());
        scene.devices.append(boardRenderOtherMac(SampleShell::personName + u"\u2019s Mac"_s, false));
        // This agent's id is not the backend sample's, so the lines are borrowed from that sample
        // by its id, and only the first four are kept.
        scene.lines = boardRenderLinesOf(BoardSamples::backend().id).mid(0, 4);
    } else if (name == u"long-place") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d8"_s, u"Backend Engineer"_s, u"backend-developer"_s, u"claude-code"_s, u"idle"_s);
        scene.agent.placement = PlatformPlacement::local(boardRenderOtherMacID.toString());
        // Thirty-three characters: the place line has to give way somewhere.
        scene.devices.append(boardRenderOtherMac(u"MacBook Air 15-inch (Priya Menon)"_s, true));
        scene.files = true;
    } else if (name == u"restarted") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d2"_s, u"Data analyst"_s, u"data-analyst"_s, u"codex"_s, u"running"_s);
        // An hour before the given instant, so the loss lies in the past for the clock the card is
        // drawn with.
        scene.agent.lostAt = now.addSecs(-3600);
        scene.lines = BoardSamples::restartedLines();
    } else if (name == u"starting") {
        scene.agent = boardRenderAgent(u"agt-0000000000d3"_s, u"Backend Developer 2"_s, u"backend-developer"_s,
            u"claude-code"_s, u"starting"_s);
    } else if (name == u"failed") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d4"_s, u"Reviewer 2"_s, u"reviewer"_s, u"opencode"_s, u"failed"_s);
        scene.agent.reason = u"provision_unhealthy"_s;
        // Placed on the sample computer, which is already in the scene's device list, so no second
        // device is added.
        scene.agent.placement = PlatformPlacement::local(BoardSamples::device().id);
    } else if (name == u"archived") {
        scene.agent = boardRenderAgent(u"agt-0000000000d5"_s, u"Changelog writer"_s, u"changelog-writer"_s,
            u"claude-code"_s, u"archived"_s);
        scene.lines = BoardSamples::archivedLines();
    } else if (name == u"ended") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d7"_s, u"Prototype"_s, u"prototype"_s, u"claude-code"_s, u"terminated"_s);
        // Replaces the two minutes given by the agent builder, so the card reads as ended an hour
        // ago.
        scene.agent.updatedAt = now.addSecs(-3600);
        scene.lines = BoardSamples::archivedLines();
    } else if (name == u"out-of-credits" || name == u"out-of-credits-upgrade") {
        scene.agent = boardRenderAgent(
            u"agt-0000000000d6"_s, u"Frontend Developer"_s, u"frontend-developer"_s, u"codex"_s, u"idle"_s);
        scene.lines = boardRenderLinesOf(BoardSamples::frontend().id);
        scene.credits
            = name == u"out-of-credits" ? CreditsMeter::State::out : CreditsMeter::State::outUpgrade;
    } else {
        // The states after a finished turn: "last-turn", "not-sent-task" and the dictation ones.
        afterTurn();
    }

    // The prefix also covers "not-sent-task", which puts the refusal on top of a finished turn,
    // where the other two have an empty conversation. Only "not-sent-long" uses the missing
    // credential as its reason.
    if (name.startsWith(u"not-sent"_s))
        scene.refusal = name == u"not-sent-long" ? u"credential_missing"_s : u"unreachable"_s;
    if (name == u"long-draft") {
        QStringList draft;
        // Six lines joined by line breaks, enough text to make the reply box deal with a draft of
        // several lines.
        for (int n = 1; n <= 6; ++n)
            draft.append(u"Line "_s + QString::number(n) + u" of a message typed on the card"_s);
        scene.draft = draft.join(u'\n');
    } else if (name == u"listening-written") {
        scene.draft = u"Check the yearly prices too, and tell me what the tests say about the old plans"_s;
    }
    // Covers the six dictation names, whichever conversation they were given above: "mic-working"
    // keeps the running turn and "mic" the finished one. A listening level is set just for the
    // names that start with "listening".
    if (name.startsWith(u"mic"_s) || name.startsWith(u"listening"_s)) {
        scene.dictation = true;
        if (name.startsWith(u"listening"_s))
            scene.listening = 0.6;
        scene.micHovered = name == u"mic-hover";
    }
    return scene;
}

// Answers false when the arguments hold no request for this lane; otherwise it answers whether the
// picture was written. Unknown names still produce a picture, a placeholder.
bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    const Route to = route(request->state);
    switch (to.scene) {
    case Scene::card:
        return boardRenderCardState(*request, to.card);
    case Scene::unknownCard:
        return LaunchRender::placeholder(*request, unknownCardOwner.toString());
    case Scene::zoom:
        return boardRenderZoomed(*request, to.zoom);
    case Scene::rail:
        return boardRenderRail(*request);
    case Scene::menu:
        return boardRenderMenu(*request);
    case Scene::toast:
        return boardRenderToast(*request);
    case Scene::end:
        return boardRenderEnd(*request);
    case Scene::unknown:
        return LaunchRender::placeholder(*request, unknownOwner.toString());
    // The scenes not named above are drawn as whole windows, so a new piece drawn alone needs its
    // own case here.
    default:
        return boardRenderPage(*request, to.scene);
    }
}

} // namespace quenby::BoardRenders
