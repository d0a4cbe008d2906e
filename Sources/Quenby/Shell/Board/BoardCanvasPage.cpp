#include "Shell/Board/BoardCanvasPage.h"

#include "Board/BoardsSupport.h"
#include "Platform/PlatformAgent.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Board/BoardSurfaceModel.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Board/AgentCard.h"
#include "Shell/Board/BoardCardActions.h"
#include "Shell/Board/BoardBottomColumn.h"
#include "Shell/Board/CanvasSurface.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/BoardLinesModel.h"
#include "Shell/Teams/LineEditPieces.h"
#include "Shell/Teams/BoardRunOutlines.h"
#include "Shell/Teams/BoardTeamSheets.h"
#include "Shell/Teams/LinesLayer.h"
#include "Shell/Teams/TeamAuras.h"
#include "Shell/Teams/TeamRunLabels.h"
#include "Shell/Teams/TeamRunDialogs.h"
#include "Support/Clock.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

BoardCanvasPage::BoardCanvasPage(const QString &board, AppShell &shell, LarkwellAccount *account, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
{
    KitIdentity::setIdentifier(*this, u"shell-page-board"_s);
    PlatformModel &platform = shell.platform();
    BoardModel &model = BoardModel::model(board, platform);
    m_board = &model;
    // A model made just now has only what this computer kept: give it the boards already read.
    const BoardsSupport &support = shell.boards().support();
    if (support.isPresent() && BoardModel::isLive(board, platform))
        model.boardListRead(support.boards(), platform.services().clock->now());
    m_model = new BoardSurfaceModel(model, this);
    // ---- The cards' actions and what they open (before the first card is built) ----
    m_cardActions = new BoardCardActions(
        *this, { .shell = &shell, .board = &model, .platform = &platform, .account = account }, this);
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
    m_surface = new CanvasSurface(*m_model, std::move(props), {}, this);
    // The lines over the cards; the scene owns the item. Escape, clicks and hovers on empty
    // board and the screen reader's lines go to it before the canvas.
    m_lines = new LinesLayer(*m_surface, BoardLinesModel::model(board, platform), &platform);
    CanvasSurface::Props wired = m_surface->props();
    const QPointer<LinesLayer> lines(m_lines);
    wired.escape = [lines] { return lines && lines->escape(); };
    wired.boardTap = [lines](CanvasPoint at) { return lines && lines->tap(at); };
    wired.boardTapTarget = [lines](CanvasPoint at) { return lines && lines->lineAt(at).has_value(); };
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
    // While a question or a team sheet shows, the board's keys and wheel leave it alone.
    BoardLinesModel &linesModel = BoardLinesModel::model(board, platform);
    const auto cover = [this, guardedLines = QPointer<BoardLinesModel>(&linesModel)] {
        if (m_board)
            m_board->setCovered(m_runDialogs->covering()
                || (guardedLines && (guardedLines->savingTeam() || guardedLines->adding()))
                || (m_cardActions && m_cardActions->covering()));
    };
    connect(m_runDialogs, &TeamRunDialogs::coveringChanged, this, cover);
    connect(m_cardActions, &BoardCardActions::coveringChanged, this, cover);
    connect(&linesModel, &BoardLinesModel::savingTeamChanged, this, cover);
    connect(&linesModel, &BoardLinesModel::addingChanged, this, cover);
    // A card's content follows what it is made from, never the cards' frames.
    for (const auto changed : { &PlatformModel::agentsChanged, &PlatformModel::devicesChanged,
             &PlatformModel::profilesChanged })
        connect(&platform, changed, this, [this] { refreshCards(true); });
    connect(&model, &BoardModel::statusesChanged, this, [this] { refreshCards(true); });
    connect(&model, &BoardModel::filesSupportedChanged, this, [this] { refreshCards(true); });
    connect(&model, &BoardModel::selectionChanged, this, [this] { refreshCards(false); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_surface);
    // The team sheets over the page (save the board as a team, add a team to it), shown while
    // the lines model asks for them; the page owns them.
    new BoardTeamSheets(*this, shell, BoardLinesModel::model(board, platform), model);
}

BoardCanvasPage::~BoardCanvasPage()
{
    setWatching(false);
}

BoardModel *BoardCanvasPage::board() const
{
    return m_board;
}

void BoardCanvasPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setWatching(true);
    if (m_lines)
        m_lines->setShown(true);
    // The board's keys work from the start.
    m_surface->setFocus(Qt::OtherFocusReason);
}

void BoardCanvasPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setWatching(false);
    if (m_lines)
        m_lines->setShown(false);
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
    if (m_shell) {
        PlatformModel &platform = m_shell->platform();
        props.platform = &platform;
        if (m_board && card.kind == BoardCard::agentKind) {
            for (const PlatformAgent &listed : platform.agents()) {
                if (listed.id != card.agent)
                    continue;
                props.store = ConversationStore::store(listed.id, platform);
                const BoardsSupport &support = m_shell->boards().support();
                props.content = AgentCardContent::of(listed, *m_board, platform,
                    support.isPresent() ? support.boards() : m_board->knownBoards(), props.store.get(),
                    platform.services().clock->now());
                break;
            }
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
    m_watching = watching;
    if (watching)
        m_shell->platform().watch();
    else
        m_shell->platform().unwatch();
}

} // namespace quenby
