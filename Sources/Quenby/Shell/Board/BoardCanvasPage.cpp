#include "Shell/Board/BoardCanvasPage.h"

#include "Account/LarkwellAccount.h"
#include "AgentWorkspace.h"
#include "Board/BoardAddList.h"
#include "Board/BoardConversations.h"
#include "Board/BoardSummary.h"
#include "Board/BoardsSupport.h"
#include "Design/WorkspaceTheme.h"
#include "Files/PlatformFiles.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppShell.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/BoardAddSlot.h"
#include "Shell/Board/BoardEmptyPanel.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardOpenings.h"
#include "Shell/Board/BoardPageBanners.h"
#include "Shell/Board/BoardPageContents.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/BoardCardActions.h"
#include "Shell/Board/BoardBottomColumn.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/BoardTeamSheets.h"
#include "Shell/Teams/Lines/LineEditPieces.h"
#include "Shell/Teams/Lines/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamRunDialogs.h"
#include "Shell/Teams/TeamRunLabels.h"
#include "Support/Clock.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
const QList<std::chrono::milliseconds> BoardCanvasPage::filesDelays { 5s, 15s, 30s, 60s };

std::optional<QString> &BoardCanvasPage::renderLaunch()
{
    static std::optional<QString> profile;
    return profile;
}

BoardCanvasPage::BoardCanvasPage(const QString &board, AppShell &shell, QWidget *parent)
    : BoardCanvasPage(board, shell, Inputs {}, parent)
{ }

BoardCanvasPage::BoardCanvasPage(const QString &board, AppShell &shell, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_id(board)
    , m_inputs(std::move(inputs))
    , m_shell(&shell)
{
    KitIdentity::setIdentifier(*this, u"board-"_s + board);
    PlatformModel &platform = shell.platform();
    BoardModel &model = BoardModel::model(board, platform);
    m_board = &model;
    // A model made just now has only what this computer kept: give it the boards already read.
    const BoardsSupport &support = shell.boards().support();
    if (support.isPresent() && BoardModel::isLive(board, platform))
        model.boardListRead(support.boards(), platform.services().clock->now());
    m_contents = new BoardPageContents(board, shell, model, m_inputs.account,
        { .now = m_inputs.now, .credits = m_inputs.credits, .renews = m_inputs.renews }, this);
    m_model = new BoardSurfaceModel(model, this);
    // ---- The cards' actions and what they open (before the first card is built) ----
    m_cardActions = new BoardCardActions(
        *this, { .shell = &shell, .board = &model, .platform = &platform, .account = m_inputs.account }, this);
    // ----
    CanvasSurface::Props props;
    // Each card is built once, when it comes into view; a move only places it again.
    props.card = [this](const BoardCard &card) { return agentCard(card); };
    const QPointer<AppShell> shellGuard(&shell);
    props.open = [shellGuard](const BoardCard &card) {
        if (shellGuard && !card.agent.isEmpty())
            shellGuard->openAgent(card.agent, AgentPageTab::chat);
    };
    // ---- The bottom column: the toast, the composer, the team run's box, the selection bar or
    // the hint; it keeps their view state for the page's life.
    props.bottom = [board, &model, &platform, boards = &shell.boards()] {
        return new BoardBottomColumn({ .id = board,
            .board = &model,
            .lines = &BoardLinesModel::model(board, platform),
            .boards = boards,
            .platform = &platform });
    };
    // ---- End of the bottom column.
    // The add panel or its button; made once, it follows the board's add flag itself.
    props.topLeft = [this]() -> QWidget * {
        m_addSlot = new BoardAddSlot({});
        return m_addSlot;
    };
    props.showMe = [this] {
        if (m_board)
            m_board->showAsking(m_contents->asking());
    };
    // Scrolls, pinches and keys belong to the board only while it is the shell's page.
    props.active = shell.section() == AppSection::boardOf(board);
    m_surface = new CanvasSurface(*m_model, std::move(props), {}, this);
    // The lines over the cards; the scene owns the item. Escape, clicks and hovers on empty
    // board and the screen reader's lines go to it before the canvas.
    m_lines = new LinesLayer(*m_surface, BoardLinesModel::model(board, platform), &platform);
    CanvasSurface::Props wired = m_surface->props();
    const QPointer<LinesLayer> lines(m_lines);
    wired.escape = [lines] { return lines && lines->escape(); };
    wired.escapes = [lines] { return lines && lines->escapes(); };
    // A click that selects a line leaves no card selected; the selection is cleared without
    // counting as a click on empty board, which would close the line's popover again.
    wired.boardTap = [this, lines](CanvasPoint at) {
        if (!lines || !lines->tap(at))
            return false;
        if (m_board)
            m_board->setSelection({});
        return true;
    };
    wired.boardHover = [lines](std::optional<CanvasPoint> at) {
        if (lines)
            lines->hover(at);
    };
    wired.accessibleExtras = [lines] { return lines ? lines->accessibleLines() : QList<QAccessibleInterface *>(); };
    m_surface->setProps(std::move(wired));
    // Drawing and editing lines: the catcher and banner while connecting, the selected line's
    // popover and the Escape button, over the view; the canvas owns them.
    new LineEditPieces(*m_surface, *m_lines, BoardLinesModel::model(board, platform), &platform);
    // The team runs: halos under the cards (the scene owns them) and the pills and lead tabs
    // over the view. The run questions below build and send a run's changes to its team.
    new BoardRunOutlines(*m_surface, BoardLinesModel::model(board, platform), TeamAuras::shared());
    TeamRunLabels::Hooks runHooks;
    runHooks.openTeam = [shellGuard](const QString &team) {
        if (shellGuard)
            shellGuard->openTeam(team);
    };
    runHooks.saveChanges = [this](const PlatformTeam &team, const TeamRun &run) {
        if (m_runDialogs)
            m_runDialogs->saveChanges(team, run);
    };
    runHooks.current = [this](const PlatformTeam &team, const TeamRun &run) -> std::optional<PlatformTeam> {
        return m_runDialogs ? m_runDialogs->changed(team, run) : std::nullopt;
    };
    m_runLabels = new TeamRunLabels(*m_surface, *m_lines, BoardLinesModel::model(board, platform), model, &platform,
        TeamAuras::shared(), std::move(runHooks));
    // The team runs' questions and sheets, over the canvas and its overlays while the lines
    // layer asks.
    m_runDialogs = new TeamRunDialogs(*m_lines, *m_surface,
        { .platform = &platform, .lines = &BoardLinesModel::model(board, platform), .board = &model }, this);
    // While a question, sheet, the search palette or the guided tour shows, the board's keys
    // and wheel leave it alone.
    BoardLinesModel &linesModel = BoardLinesModel::model(board, platform);
    const auto cover = [this] { updateCovering(); };
    connect(m_runDialogs, &TeamRunDialogs::coveringChanged, this, cover);
    connect(m_cardActions, &BoardCardActions::coveringChanged, this, cover);
    connect(&linesModel, &BoardLinesModel::savingTeamChanged, this, cover);
    connect(&linesModel, &BoardLinesModel::addingChanged, this, cover);
    connect(&shell, &AppShell::searchingChanged, this, cover);
    connect(&shell.workspace(), &AgentWorkspace::guidedTourRunningChanged, this, cover);
    connect(this, &BoardCanvasPage::launchingChanged, this, cover);
    // A card's content follows the page's table, which follows what it is made from and never
    // the cards' frames.
    connect(m_contents, &BoardPageContents::changed, this, [this] {
        refreshCards(true);
        refreshPage();
    });
    connect(&model, &BoardModel::selectionChanged, this, [this] { refreshCards(false); });

    // ---- The page column, its watches and its add pieces --------------------------------------
    m_banners = new BoardPageBanners({});
    m_openings = new BoardOpenings({ .open =
                                         [this](const QStringList &agents) {
                                             if (!m_shell || !m_board)
                                                 return;
                                             PlatformModel &platform = m_shell->platform();
                                             for (const QString &agent : agents) {
                                                 const auto held = m_held.constFind(agent);
                                                 ConversationStore::store(agent, platform)
                                                     ->follow(held != m_held.cend() ? std::optional(*held) : std::nullopt);
                                             }
                                         },
                                        .order = [this](QStringList agents) { return inViewFirst(std::move(agents)); } },
        this);
    connect(m_openings, &BoardOpenings::changed, this, [this] {
        if (!m_shell || !m_board)
            return;
        // The board watches the conversations open so far.
        BoardModel::Stores stores;
        for (const QString &agent : m_openings->opened())
            stores.insert(agent, ConversationStore::store(agent, m_shell->platform()));
        m_board->watch(stores);
        if (m_openings->waiting() == 0)
            m_openingDismissed = false;
        refreshPage();
    });
    // The cards brought into view open before the others still waiting.
    connect(&model, &BoardModel::viewChanged, m_openings, &BoardOpenings::reorder);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_banners);
    column->addWidget(m_surface, 1);
    for (const auto changed : { &BoardLinesModel::noticeChanged, &BoardLinesModel::failureChanged,
             &BoardLinesModel::partlyChanged, &BoardLinesModel::connectingChanged })
        connect(&linesModel, changed, this, &BoardCanvasPage::refreshPage);
    connect(&model, &BoardModel::failureChanged, this, &BoardCanvasPage::refreshPage);
    if (m_inputs.account)
        connect(m_inputs.account, &LarkwellAccount::planChanged, this, &BoardCanvasPage::refreshPage);
    // Over the canvas, centred: the empty board's call to action.
    m_empty = new BoardEmptyPanel({ .add = [this] { add(); } }, m_surface);
    m_surface->installEventFilter(this);
    connect(&model, &BoardModel::layoutChanged, this, [this] {
        // Only the step from no cards to some (or back) changes what shows.
        if (m_empty && m_board
            && m_empty->isVisibleTo(m_surface) != (m_board->layout().cards.isEmpty() && m_board->addOpen() != true))
            refreshPage();
    });
    // The add panel follows the board's flag, the platform's profiles, agents and teams, the
    // boards and the lines' connect switch.
    const auto addChanged = [this] {
        refreshAdd();
        refreshPage();
    };
    connect(&model, &BoardModel::addOpenChanged, this, addChanged);
    for (const auto changed : { &PlatformModel::profilesChanged, &PlatformModel::profileDocumentsChanged,
             &PlatformModel::agentsChanged, &PlatformModel::teamsChanged })
        connect(&platform, changed, this, &BoardCanvasPage::refreshAdd);
    connect(&shell.boards(), &BoardsModel::supportChanged, this, &BoardCanvasPage::refreshAdd);
    connect(&linesModel, &BoardLinesModel::connectingChanged, this, &BoardCanvasPage::refreshAdd);
    // The shell's requests for this board, and the models the board follows while shown.
    connect(&shell, &AppShell::addOnOpenChanged, this, [this] {
        if (m_appeared)
            openAdd();
    });
    connect(&shell, &AppShell::boardFocusChanged, this, [this] {
        if (m_appeared)
            focus();
    });
    connect(&shell.boards(), &BoardsModel::supportChanged, this, [this] {
        if (m_appeared && m_contents->serverBoard() != m_synced)
            sync();
    });
    connect(&shell, &AppShell::sectionChanged, this, [this] {
        const bool active = m_shell && m_shell->section() == AppSection::boardOf(m_id);
        if (m_surface->props().active == active)
            return;
        CanvasSurface::Props next = m_surface->props();
        next.active = active;
        m_surface->setProps(std::move(next));
    });
    connect(&platform, &PlatformModel::agentsChanged, this, [this] {
        if (!m_appeared)
            return;
        sync();
        connectConversations();
    });

    // The team sheets over the page (save the board as a team, add a team to it), shown while
    // the lines model asks for them; the page owns them.
    new BoardTeamSheets(*this, shell, BoardLinesModel::model(board, platform), model);
    // Outermost: the launch sheet, over every other sheet.
    m_launchHost = new AgentsSheetHost(*this, { .shown = false, .top = launchTop, .centred = false, .sheet = {} });
    KitIdentity::setIdentifier(*m_launchHost, u"board-launch-host"_s);
    refreshAdd();
    refreshPage();
}

BoardCanvasPage::~BoardCanvasPage()
{
    if (m_task)
        m_task->request_stop();
    setWatching(false);
}

BoardModel *BoardCanvasPage::board() const
{
    return m_board;
}

BoardAddSlot *BoardCanvasPage::addSlot() const
{
    return m_addSlot;
}

void BoardCanvasPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_lines)
        m_lines->setShown(true);
    appear();
    // The board's keys work from the start.
    m_surface->setFocus(Qt::OtherFocusReason);
}

void BoardCanvasPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_appeared = false;
    if (m_task) {
        m_task->request_stop();
        m_task.reset();
    }
    setWatching(false);
    if (m_lines)
        m_lines->setShown(false);
}

bool BoardCanvasPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Resize)
        placeEmpty();
    return QWidget::eventFilter(watched, event);
}

void BoardCanvasPage::paintEvent(QPaintEvent *)
{
    // The board's own colour runs under the banners too, so column and canvas read as one.
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::board());
}

QWidget *BoardCanvasPage::agentCard(const BoardCard &card)
{
    return new AgentCard(cardProps(card));
}

AgentCard::Props BoardCanvasPage::cardProps(const BoardCard &card) const
{
    AgentCard::Props props;
    props.card = card;
    props.board = m_board;
    props.shell = m_shell;
    props.selected = m_board && m_board->selection().contains(card.id);
    props.dictation = m_inputs.dictation;
    if (m_shell) {
        PlatformModel &platform = m_shell->platform();
        props.platform = &platform;
        const auto content = m_contents->table().constFind(card.id);
        if (content != m_contents->table().cend()) {
            props.content = *content;
            props.store = ConversationStore::store(content->agent.id, platform);
        }
    }
    // A card without content acts on nothing; its open still works, from the card's own id.
    if (m_cardActions) {
        props.act = m_cardActions->actFor(props.content);
        props.choose = m_cardActions->chooseFor(props.content);
    }
    return props;
}

void BoardCanvasPage::refreshCards(bool content)
{
    if (!m_surface || !m_board)
        return;
    for (QWidget *widget : m_surface->cardWidgets()) {
        auto *card = qobject_cast<AgentCard *>(widget);
        if (!card)
            continue;
        AgentCard::Props props = card->props();
        props.selected = m_board->selection().contains(props.card.id);
        if (content) {
            AgentCard::Props made = cardProps(props.card);
            props.content = std::move(made.content);
            props.store = made.store;
            // The callbacks act on the agent as the content now has it.
            props.act = std::move(made.act);
            props.choose = std::move(made.choose);
        }
        card->setProps(std::move(props));
    }
}

void BoardCanvasPage::setWatching(bool watching)
{
    if (watching == m_watching || !m_shell)
        return;
    // A seeded model keeps no count: the watch is only taken (and so given back) on a live one.
    if (watching && m_shell->platform().seeded())
        return;
    m_watching = watching;
    if (watching)
        m_shell->platform().watch();
    else
        m_shell->platform().unwatch();
}

void BoardCanvasPage::setLaunching(std::optional<LaunchTarget> launching)
{
    if (m_launching == launching)
        return;
    m_launching = std::move(launching);
    if (!m_launching) {
        m_launchHost->setProps({ .shown = false, .top = launchTop, .centred = false, .sheet = {} });
    } else {
        const QPointer<BoardCanvasPage> self(this);
        const QPointer<AppShell> shell = m_shell;
        LarkwellAccount *account = m_inputs.account;
        const QString board = m_id;
        const std::optional<QString> profile = m_launching->profile;
        const QUuid launch = m_launching->id;
        // A fresh sheet for every launch: hide the last one first.
        m_launchHost->setProps({ .shown = false, .top = launchTop, .centred = false, .sheet = {} });
        m_launchHost->setProps({ .shown = true, .top = launchTop, .centred = false, .sheet = [=]() -> QWidget * {
                                    if (!shell)
                                        return nullptr;
                                    // This computer's card is titled with the name the This
                                    // Computer model holds (the host's, or a seeded one),
                                    // never read from the machine behind the model's back.
                                    LaunchSheet::Props props { .model = &shell->platform(),
                                        .shell = shell,
                                        .thisMac = &shell->thisMac(),
                                        .done =
                                            [self, launch] {
                                                // A late answer of an earlier launch leaves a newer sheet open.
                                                if (self && self->m_launching && self->m_launching->id == launch)
                                                    self->setLaunching(std::nullopt);
                                            },
                                        .board = board,
                                        .profile = profile,
                                        .initial = std::nullopt,
                                        .account = account,
                                        .connectSheet = ConnectSheetHost::overWindow(
                                            ConnectSheetHost::presenter(shell->platform(), shell->thisMac())) };
                                    props.thisMacName = shell->thisMac().macName();
                                    AgentsSeedProps::launchSheet(props);
                                    return new LaunchSheet(std::move(props));
                                } });
    }
    Q_EMIT launchingChanged();
}

// ---- The page's operations ---------------------------------------------------------------------

void BoardCanvasPage::sync()
{
    if (!m_shell || !m_board)
        return;
    PlatformModel &platform = m_shell->platform();
    BoardLinesModel &lines = BoardLinesModel::model(m_id, platform);
    const std::optional<PlatformBoard> server = m_contents->serverBoard();
    m_synced = server;
    if (server)
        m_board->received(*server, platform.services().clock->now());
    lines.received(server ? server : m_board->board());
    const bool read = platform.seeded() || platform.listedAgentIDs().has_value();
    m_board->reconcile(platform.agents(), platform.listedAgentIDs(), read);
}

void BoardCanvasPage::connectConversations()
{
    if (!m_shell || !m_board)
        return;
    PlatformModel &platform = m_shell->platform();
    const QList<PlatformAgent> agents = platform.agents();
    // Agents that cannot talk keep their stores (and whatever link they hold); the stores
    // only learn the state.
    for (const PlatformAgent &agent : agents) {
        if (!BoardConversations::reachable(agent.state))
            ConversationStore::note(agent.id, agent.state);
    }
    BoardModel::Stores stores;
    QStringList held;
    m_held.clear();
    for (const PlatformAgent &agent : m_board->connections(agents)) {
        held.append(agent.id);
        m_held.insert(agent.id, agent.state);
        if (!m_openings->opened(agent.id))
            continue;
        const std::shared_ptr<ConversationStore> store = ConversationStore::store(agent.id, platform);
        // A return to a talkable state rebuilds the link, then the store connects.
        store->follow(agent.state);
        stores.insert(agent.id, store);
    }
    // Also when empty: the board stops watching agents that left.
    m_board->watch(stores);
    // The ones not open yet open a few at a time, the cards in view first; each step has the
    // board watch them.
    m_openings->hold(held);
}

QStringList BoardCanvasPage::inViewFirst(QStringList agents) const
{
    if (!m_board || agents.size() < 2)
        return agents;
    const CanvasRect seen = m_board->visibleRect();
    const CanvasPoint middle = seen.center();
    QHash<QString, CanvasRect> frames;
    for (const BoardCard &card : m_board->layout().cards) {
        if (!frames.contains(card.agent))
            frames.insert(card.agent, card.frame);
    }
    const auto far = [&](const QString &agent) {
        const auto found = frames.constFind(agent);
        if (found == frames.cend())
            return std::numeric_limits<double>::infinity();
        const CanvasRect &r = *found;
        if (r.x <= seen.maxX() && r.maxX() >= seen.x && r.y <= seen.maxY() && r.maxY() >= seen.y)
            return 0.0;
        const CanvasPoint at = r.center();
        return std::hypot(at.x - middle.x, at.y - middle.y);
    };
    QList<std::pair<double, qsizetype>> keyed;
    keyed.reserve(agents.size());
    for (qsizetype n = 0; n < agents.size(); ++n)
        keyed.append({ far(agents.at(n)), n });
    std::stable_sort(keyed.begin(), keyed.end());
    QStringList ordered;
    ordered.reserve(agents.size());
    for (const auto &[distance, n] : keyed)
        ordered.append(agents.at(n));
    return ordered;
}

void BoardCanvasPage::focus()
{
    if (!m_shell || !m_board)
        return;
    const std::optional<BoardFocus> request = m_shell->boardFocus();
    if (!request || request->board != m_id)
        return;
    if (request->launched) {
        m_board->placed(request->agent);
    } else if (const std::optional<BoardCard> card = m_board->agentCard(request->agent)) {
        m_board->show(card->id);
    }
    m_shell->setBoardFocus(std::nullopt);
}

void BoardCanvasPage::openAdd()
{
    if (!m_shell || !m_board)
        return;
    if (m_shell->addOnOpen() != m_id)
        return;
    m_shell->setAddOnOpen(std::nullopt);
    m_board->setAddOpen(true);
}

bool BoardCanvasPage::covering() const
{
    if (!m_shell)
        return false;
    const BoardLinesModel &lines = BoardLinesModel::model(m_id, m_shell->platform());
    // The card actions' dialogs and sheets (ending, moving, settings, deleting) join here.
    const bool cardActions = m_cardActions && m_cardActions->covering();
    return m_shell->searching() || m_shell->workspace().guidedTourRunning() || m_launching.has_value() || cardActions
        || lines.savingTeam()
        || lines.adding().has_value() || (m_runDialogs && m_runDialogs->covering());
}

void BoardCanvasPage::add()
{
    if (!m_shell || !m_board)
        return;
    if (m_id != AppSection::newBoardID) {
        m_board->setAddOpen(true);
        return;
    }
    // The board being created has no model of its own yet: the shell makes the board and
    // opens it with its add panel.
    QCoro::Task<void> adding = m_shell->addToNewBoard();
}

void BoardCanvasPage::updateCovering()
{
    const bool now = covering();
    if (m_board)
        m_board->setCovered(now);
    if (now == m_covering)
        return;
    m_covering = now;
    Q_EMIT coveringChanged();
}

void BoardCanvasPage::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    sync();
    connectConversations();
    focus();
    openAdd();
    updateCovering();
    if (const std::optional<QString> &profile = renderLaunch()) {
        if (m_board)
            m_board->setAddOpen(false);
        setLaunching(LaunchTarget { QUuid::createUuid(), *profile });
    }
    // The page's task: the agent-list watch, then the files question, until the page goes.
    setWatching(true);
    m_task.emplace();
    QCoro::Task<void> task = pageTask(QPointer<BoardCanvasPage>(this), m_task->get_token());
}

QCoro::Task<void> BoardCanvasPage::pageTask(QPointer<BoardCanvasPage> self, std::stop_token stop)
{
    QCoro::Task<void> checking = checkFiles(self, std::move(stop));
    co_await std::move(checking);
}

QCoro::Task<void> BoardCanvasPage::checkFiles(QPointer<BoardCanvasPage> self, std::stop_token stop)
{
    if (!self || !self->m_shell || !self->m_board || stop.stop_requested())
        co_return;
    BoardModel *board = self->m_board;
    PlatformModel &platform = self->m_shell->platform();
    if (board->filesSupported().has_value() || platform.seeded() || board->layout().cards.isEmpty())
        co_return;
    const QString agent = board->layout().cards.first().agent;
    FilesAsk ask = self->m_inputs.filesSupported;
    if (!ask) {
        const QPointer<PlatformModel> model(&platform);
        ask = [model](QString asked, std::stop_token token) {
            return PlatformModel::filesSupported(model, std::move(asked), std::move(token));
        };
    }
    Sleep sleep = self->m_inputs.sleep ? self->m_inputs.sleep : platform.services().sleep;
    if (!sleep)
        sleep = pauseFor;
    PlatformFiles::FilesQuestion question = [ask, agent, stop] { return ask(agent, stop); };
    const QPointer<BoardModel> guarded(board);
    QCoro::Task<std::optional<bool>> asking = PlatformFiles::keepAsking(filesDelays, sleep, question, stop);
    const std::optional<bool> answer = co_await std::move(asking);
    // A page that left stops asking and stores nothing; the next visit asks again.
    if (!self || !guarded || stop.stop_requested() || !answer)
        co_return;
    guarded->setFilesSupported(answer);
}

// ---- The column, the add pieces and the empty board ------------------------------------------

void BoardCanvasPage::refreshPage()
{
    if (!m_shell || !m_board || !m_banners || !m_empty)
        return;
    BoardLinesModel &lines = BoardLinesModel::model(m_id, m_shell->platform());
    const QPointer<BoardLinesModel> guardedLines(&lines);
    const QPointer<BoardModel> board = m_board;
    BoardPageBanners::Props banners;
    banners.messages = { {
        { lines.notice(),
            [guardedLines] {
                if (guardedLines)
                    guardedLines->setNotice(std::nullopt);
            } },
        { lines.failure(),
            [guardedLines] {
                if (guardedLines)
                    guardedLines->setFailure(std::nullopt);
            } },
        { lines.partly(),
            [guardedLines] {
                if (guardedLines)
                    guardedLines->setPartly(std::nullopt);
            } },
        { m_board->failure(),
            [board] {
                if (board)
                    board->clearFailure();
            } },
        { m_openingDismissed ? std::nullopt : BoardOpenings::words(m_openings->waiting()),
            [self = QPointer<BoardCanvasPage>(this)] {
                if (!self)
                    return;
                self->m_openingDismissed = true;
                self->refreshPage();
            } },
    } };
    banners.usesCredits = m_contents->usesCredits();
    banners.account = m_inputs.account;
    banners.now = m_inputs.now;
    m_banners->setProps(std::move(banners));

    const QSet<QUuid> asking = m_contents->asking();
    // While a line is being drawn the canvas says nothing of who asks.
    const std::optional<QString> words = lines.connecting() ? std::nullopt : BoardSummary::asking(int(asking.size()));
    const CanvasSurface::Props &shown = m_surface->props();
    if (shown.asking != asking || shown.askingWords != words) {
        CanvasSurface::Props next = shown;
        next.asking = asking;
        next.askingWords = words;
        m_surface->setProps(std::move(next));
    }
    const bool empty = m_board->layout().cards.isEmpty() && m_board->addOpen() != true;
    m_empty->setVisible(empty);
    if (empty)
        placeEmpty();
}

void BoardCanvasPage::refreshAdd()
{
    if (!m_addSlot || !m_shell || !m_board)
        return;
    PlatformModel &platform = m_shell->platform();
    BoardLinesModel &lines = BoardLinesModel::model(m_id, platform);
    QList<BoardAddList::Profile> profiles;
    profiles.reserve(platform.profiles().size());
    for (const PlatformProfileSummary &summary : platform.profiles()) {
        const std::optional<PlatformDocument> document = platform.document(summary.id);
        profiles.append({ .id = summary.id,
            .name = summary.name,
            .runtime = document ? document->runtimeType() : std::nullopt,
            .note = std::nullopt });
    }
    const QPointer<BoardCanvasPage> self(this);
    const QPointer<BoardModel> board = m_board;
    const QPointer<BoardLinesModel> guardedLines(&lines);
    BoardAddSlot::Props props;
    props.open = m_board->addOpen() == true;
    props.add = [self] {
        if (self)
            self->add();
    };
    props.panel.profiles = BoardAddList::profiles(profiles, platform.agents(), m_id, BoardAddList::panelLimit);
    props.panel.notOnABoard = BoardAddList::notOnABoard(platform.agents(), m_contents->listedBoards());
    props.panel.newAgent = [self, board](const std::optional<QString> &profile) {
        if (board)
            board->setAddOpen(false);
        if (self)
            self->setLaunching(LaunchTarget { QUuid::createUuid(), profile });
    };
    props.panel.bring = [board](const PlatformAgent &agent) {
        // The card is placed at once; the board model writes the assignment in the agent's
        // order and takes the card back on a failure. The panel stays open.
        if (board)
            QCoro::Task<void> bringing = board->bring(agent);
    };
    props.panel.close = [board] {
        if (board)
            board->setAddOpen(false);
    };
    props.panel.team = BoardAddTeam { .connecting = lines.connecting(),
        .setConnecting =
            [board, guardedLines](bool on) {
                if (guardedLines)
                    guardedLines->setConnecting(on);
                if (on && board)
                    board->setAddOpen(false);
            },
        .saveAsTeam =
            [board, guardedLines] {
                if (board)
                    board->setAddOpen(false);
                if (guardedLines)
                    guardedLines->setSavingTeam(true);
            },
        .teams = platform.teams(),
        .add =
            [board, guardedLines](const PlatformTeam &team) {
                if (board)
                    board->setAddOpen(false);
                if (guardedLines)
                    guardedLines->setAdding(team);
            } };
    m_addSlot->setProps(std::move(props));
}

void BoardCanvasPage::placeEmpty()
{
    if (!m_empty || !m_empty->isVisibleTo(m_surface))
        return;
    const QSize size = m_empty->sizeHint().boundedTo(m_surface->size());
    const QPoint centre = m_surface->rect().center();
    m_empty->setGeometry(
        QRect(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2 - BoardEmptyPanel::raise), size));
    m_empty->QWidget::raise();
}

} // namespace quenby
