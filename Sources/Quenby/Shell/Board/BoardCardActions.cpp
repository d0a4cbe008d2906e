/*
 * Turns what is chosen on a board card into platform calls, shell navigation, or one of the
 * sheets, dialogs and the banner laid over the page. act() and choose() sort the choices; those
 * that need a surface store a value through a setter, and follow() then brings the widgets in line
 * with the stored values. The follow steps compare what is wanted with what they last showed, so
 * follow() can run again at no cost and rebuilds a surface when its value changes. Platform work
 * runs in coroutines that hold guarded pointers and test them again after waiting, since the page
 * can go in the meantime. A change of the agent list also runs follow(), which closes a move or
 * settings sheet whose agent is no longer listed.
 */
#include "Shell/Board/BoardCardActions.h"

#include "Account/LarkwellAccount.h"
#include "Platform/PlatformWords.h"
#include "Shell/Agent/AgentConfirmDialog.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Board/AgentCardContent.h"
#include "Shell/Board/BoardModel.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Testing/CanvasProbe.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The three hosts are made hidden and without a sheet; the follow steps fill them later. They have
// to exist before a setter can show anything, because follow() stops short of its widget steps
// when one of them is missing.
BoardCardActions::BoardCardActions(QWidget &page, Props props, QObject *parent)
    : QObject(parent)
    , m_page(&page)
    , m_props(std::move(props))
{
    m_endHost = new AgentsSheetHost(page, { .shown = false, .top = sheetTop, .centred = true, .sheet = {} });
    m_endHost->setObjectName(u"board-end-host"_s);
    // Of the three hosts, the end dialog's is the one whose scrim is wired here, so a click beside
    // that dialog can dismiss it.
    connect(m_endHost->scrim(), &KitScrim::clicked, this, &BoardCardActions::scrimClicked);
    m_moveHost = new AgentsSheetHost(page, { .shown = false, .top = sheetTop, .centred = true, .sheet = {} });
    m_moveHost->setObjectName(u"board-move-host"_s);
    m_deleteHost = new AgentsSheetHost(page, { .shown = false, .top = sheetTop, .centred = true, .sheet = {} });
    m_deleteHost->setObjectName(u"board-delete-host"_s);
    // The banner is placed by hand rather than by a layout, so the page's resizes have to be
    // watched to keep it centred.
    page.installEventFilter(this);
    // Without a platform there is no list to follow, and listed() finds no agent, so a move or
    // settings value is dropped again by the next follow().
    if (m_props.platform)
        connect(m_props.platform, &PlatformModel::agentsChanged, this, &BoardCardActions::agentsChanged);
}

BoardCardActions::~BoardCardActions()
{
    if (m_page)
        m_page->removeEventFilter(this);
}

// ---- What cards call -----------------------------------------------------------------------------

void BoardCardActions::act(BoardCardState::Action action, const PlatformAgent &agent)
{
    using Action = BoardCardState::Action;
    // There is no default case: an action added without a case of its own would pass through the
    // switch and do nothing.
    switch (action) {
    case Action::start:
    case Action::restore:
    case Action::tryAgain: {
        // QCoro starts a task at once and lets it run to its end after the handle is dropped, so
        // nothing waits here; the outcome arrives through the board's failure.
        QCoro::Task<void> task = starting(m_props.platform, m_props.board, agent.id);
        Q_UNUSED(task);
        return;
    }
    case Action::end:
        // This opens the dialog and ends nothing yet; the end runs once the dialog is confirmed.
        setEnding(agent);
        return;
    case Action::addCredits:
    case Action::choosePlan:
    case Action::upgrade:
        // The card's own table says which billing page each of them opens.
        if (m_props.account)
            m_props.account->openBilling(BoardCardState::billingLink(action));
        return;
    case Action::setUpThisMac:
        if (m_props.shell) {
            m_props.shell->setChosen(true);
            m_props.shell->setSection(AppSection::of(AppSection::Page::thisMac));
        }
        return;
    case Action::startEnded:
        // The first try does not ask for the cloud. If the refusal offers it, the banner's button
        // tries again with true.
        startEnded(agent, false);
        return;
    case Action::browseFiles:
        openAgent(agent, AgentPageTab::files);
        return;
    }
}

void BoardCardActions::choose(
    const BoardCardMenu::Item &item, const PlatformAgent &agent, const std::optional<PlatformBoard> &board)
{
    using Item = BoardCardMenu::Item;
    switch (item.value) {
    case Item::move:
        // A move that cannot start still opens the sheet, which says why.
        if (item.option)
            setMoving(Moving { agent.id, item.option->to });
        return;
    case Item::moveToBoard:
        // Needs both a target board and this page's board model; with either missing the choice
        // does nothing.
        if (board && m_props.board) {
            QCoro::Task<void> task = m_props.board->move(agent, board->id);
            Q_UNUSED(task);
        }
        return;
    case Item::open:
        openAgent(agent, AgentPageTab::chat);
        return;
    case Item::files:
    case Item::browseFiles:
    case Item::download:
        openAgent(agent, AgentPageTab::files);
        return;
    case Item::terminal:
        openAgent(agent, AgentPageTab::shell);
        return;
    case Item::web:
        openAgent(agent, AgentPageTab::web);
        return;
    case Item::settings:
        setSettingsFor(agent.id);
        return;
    case Item::takeOff:
    case Item::removeFromBoard:
        // The board model offers the undo.
        if (m_props.board) {
            // Taking a card off acts at once, while ending and deleting an agent go through a
            // dialog first.
            QCoro::Task<void> task = m_props.board->takeOff(agent);
            Q_UNUSED(task);
        }
        return;
    case Item::end:
        setEnding(agent);
        return;
    case Item::startEnded:
        startEnded(agent, false);
        return;
    case Item::remove:
        setDeleting(agent);
        return;
    }
}

void BoardCardActions::startEnded(const PlatformAgent &agent, bool cloud)
{
    // The task gets a guarded pointer to this object, because the answer may come after the page
    // has been closed.
    QCoro::Task<void> task = startingEnded(QPointer(this), m_props.platform, agent, cloud);
    Q_UNUSED(task);
}

// Builds the callback a card keeps. A card without content gets one that does nothing, so its
// caller need not test for that. Otherwise the callback holds a copy of the agent's record as it
// was when the callback was made, so a changed record reaches act() only through a newly made
// callback.
std::function<void(BoardCardState::Action)> BoardCardActions::actFor(const std::optional<AgentCardContent> &content)
{
    if (!content)
        return [](BoardCardState::Action) {};
    return [self = QPointer(this), agent = content->agent](BoardCardState::Action action) {
        if (self)
            self->act(action, agent);
    };
}

AgentCardMenu::Choose BoardCardActions::chooseFor(const std::optional<AgentCardContent> &content)
{
    if (!content)
        return [](const BoardCardMenu::Item &, const std::optional<PlatformBoard> &) {};
    // As in actFor(), the agent is a copy and this object is held weakly, so a menu that outlives
    // the page's actions chooses nothing.
    return [self = QPointer(this), agent = content->agent](
               const BoardCardMenu::Item &item, const std::optional<PlatformBoard> &board) {
        if (self)
            self->choose(item, agent, board);
    };
}

// ---- Tasks ---------------------------------------------------------------------------------------

QCoro::Task<void> BoardCardActions::starting(
    QPointer<PlatformModel> platform, QPointer<BoardModel> board, QString agent)
{
    if (!platform)
        co_return;
    // The platform is used before the wait and not after it, so one check is enough. The board is
    // used after the wait and is therefore tested there.
    QCoro::Task<std::optional<QString>> start = platform->start(std::move(agent));
    std::optional<QString> failure = co_await std::move(start);
    // Stored either way: a start that worked clears what an earlier one left on the board.
    if (board)
        board->setFailure(std::move(failure));
}

QCoro::Task<void> BoardCardActions::startingEnded(
    QPointer<BoardCardActions> self, QPointer<PlatformModel> platform, PlatformAgent agent, bool cloud)
{
    if (!platform)
        co_return;
    // The agent is passed on without being moved from, because a refusal still needs the record
    // for the banner and for its cloud retry.
    QCoro::Task<std::optional<EndedAgentStart::Refusal>> start = platform->startEnded(agent, cloud);
    const std::optional<EndedAgentStart::Refusal> refusal = co_await std::move(start);
    if (!self)
        co_return;
    // One refusal is kept at a time and the latest answer decides it: if A was refused and B then
    // starts, the banner about A goes.
    if (refusal)
        self->setStartRefused(StartRefused { std::move(agent), *refusal });
    else
        self->setStartRefused(std::nullopt);
}

// The confirm dialog's call. It answers with no failure on every path, because a failed end is
// reported by the board model and not in the dialog.
QCoro::Task<std::optional<QString>> BoardCardActions::endingAgent(
    QPointer<BoardCardActions> self, QPointer<BoardModel> board, PlatformAgent agent)
{
    // Kept apart because the record itself is moved into the board's end call, while the id is
    // still needed after the wait.
    const QString id = agent.id;
    if (self) {
        // Marked as running before the end is asked for, so endSaving() is already true when
        // follow() updates the dialog to its working state.
        self->m_endsRunning.insert(id);
        self->follow();
    }
    if (board) {
        // The board model reports a failed end in its own failure.
        QCoro::Task<void> ending = board->end(std::move(agent));
        co_await std::move(ending);
    }
    if (!self)
        co_return std::nullopt;
    // The mark goes and the dialog's value is cleared before the one follow() below. For example,
    // A's end is confirmed and cancelled out of view, then B's dialog is opened: when A's end
    // answers, A leaves the running set and m_ending still names B, so B's dialog stays.
    self->m_endsRunning.remove(id);
    // Only this end's dialog closes: another agent's, opened since a Cancel, stays.
    if (self->m_ending && self->m_ending->id == id)
        self->m_ending.reset();
    self->follow();
    co_return std::nullopt;
}

// ---- State ---------------------------------------------------------------------------------------

void BoardCardActions::setEnding(std::optional<PlatformAgent> agent)
{
    // The value is stored before follow() runs, since follow() reads nothing but the stored state;
    // the other setters keep the same order.
    m_ending = std::move(agent);
    follow();
}

bool BoardCardActions::endSaving() const
{
    // Tells about the agent in the open dialog and no other: with A's end running and B's dialog
    // open this is false.
    return m_ending && m_endsRunning.contains(m_ending->id);
}

void BoardCardActions::setDeleting(std::optional<PlatformAgent> agent)
{
    m_deleting = std::move(agent);
    follow();
}

void BoardCardActions::setStartRefused(std::optional<StartRefused> refused)
{
    m_startRefused = std::move(refused);
    follow();
}

void BoardCardActions::setMoving(std::optional<Moving> moving)
{
    m_moving = std::move(moving);
    follow();
}

void BoardCardActions::setSettingsFor(std::optional<QString> agent)
{
    m_settingsFor = std::move(agent);
    follow();
}

bool BoardCardActions::covering() const
{
    // The refusal banner is left out, as it covers just a strip of the board. An end still running
    // after its dialog was closed does not count either.
    return m_ending || m_moving || m_settingsFor || m_deleting;
}

void BoardCardActions::cancelEnd()
{
    // Closes the dialog without stopping an end already under way. Its id stays in m_endsRunning
    // until the answer, so reopening the dialog for the same agent shows it as saving.
    setEnding(std::nullopt);
}

void BoardCardActions::confirmEnd()
{
    // What the dialog's confirm button does; it is off while the end runs.
    if (AgentConfirmDialog *dialog = endDialog())
        dialog->confirm();
}

void BoardCardActions::scrimClicked()
{
    // A click beside the dialog is ignored while its agent's end runs, unlike cancelEnd(), which
    // closes it at any time.
    if (m_ending && !endSaving())
        setEnding(std::nullopt);
}

AgentsSheetHost *BoardCardActions::endHost() const
{
    return m_endHost.data();
}

AgentsSheetHost *BoardCardActions::deleteHost() const
{
    return m_deleteHost.data();
}

AgentsSheetHost *BoardCardActions::moveHost() const
{
    return m_moveHost.data();
}

AgentSettingsSheet *BoardCardActions::settingsSheet() const
{
    return m_settingsSheet.data();
}

KitBanner *BoardCardActions::refusedBanner() const
{
    return m_banner.data();
}

AgentConfirmDialog *BoardCardActions::endDialog() const
{
    // The cast gives null when the host holds no sheet, so callers have to test the result.
    return m_endHost ? qobject_cast<AgentConfirmDialog *>(m_endHost->sheet()) : nullptr;
}

AgentConfirmDialog *BoardCardActions::deleteDialog() const
{
    return m_deleteHost ? qobject_cast<AgentConfirmDialog *>(m_deleteHost->sheet()) : nullptr;
}

QWidget *BoardCardActions::moveSheet() const
{
    return m_moveHost ? m_moveHost->sheet() : nullptr;
}

// ---- Pieces --------------------------------------------------------------------------------------

std::optional<PlatformAgent> BoardCardActions::listed(const QString &id) const
{
    if (!m_props.platform)
        return std::nullopt;
    // The first record wins when the list carries an id twice.
    const QList<PlatformAgent> &agents = m_props.platform->agents();
    const auto found
        = std::find_if(agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
    if (found == agents.cend())
        return std::nullopt;
    // Returns a copy, which stays valid when the platform replaces its list.
    return *found;
}

std::optional<QString> BoardCardActions::thisDevice() const
{
    return m_props.shell ? m_props.shell->thisMac().status().device : std::nullopt;
}

void BoardCardActions::openAgent(const PlatformAgent &agent, AgentPageTab tab) const
{
    if (m_props.shell)
        m_props.shell->openAgent(agent.id, tab);
}

void BoardCardActions::agentsChanged()
{
    // Only the move and settings values are checked against the list. The end and delete values
    // hold a whole record, so those dialogs stay open when their agent leaves it.
    follow();
}

void BoardCardActions::follow()
{
    // A sheet shows only with its agent's record: one whose agent has gone closes, so no bare
    // scrim is left that nothing would dismiss.
    if (m_moving && !listed(m_moving->agent)) {
        // The id is copied because the reset destroys the value it lives in. Resetting before
        // forgetMove() also means that a follow() started from within that call finds no move left
        // to drop.
        const QString gone = m_moving->agent;
        m_moving.reset();
        if (m_props.platform)
            m_props.platform->forgetMove(gone);
    }
    if (m_settingsFor && !listed(*m_settingsFor))
        m_settingsFor.reset();
    // The page is taking its pieces down.
    if (!m_endHost || !m_moveHost || !m_deleteHost)
        return;
    // The steps come after the checks above, so they already see a vanished agent's value as empty
    // and take its sheet down.
    followEnd();
    followMove();
    followSettings();
    followDelete();
    followBanner();
    // Stacking comes last because a sheet or banner made by the steps above has to exist before it
    // can be raised.
    stack();
    const bool covering = this->covering();
    // Signalled on a change alone: going from A's dialog straight to B's keeps covering true and
    // sends nothing. The new state is stored before the signal, so a handler that leads back into
    // follow() does not send it twice.
    if (covering != m_covering) {
        m_covering = covering;
        Q_EMIT coveringChanged();
    }
}

void BoardCardActions::followEnd()
{
    // The dialog is identified by the agent's id, so setting a newer record of the same agent does
    // not rebuild it.
    const std::optional<QString> wanted = m_ending ? std::optional(m_ending->id) : std::nullopt;
    if (wanted == m_endShown) {
        // The same dialog stays and just its working state is brought up to date, which happens
        // when its end starts.
        if (AgentConfirmDialog *dialog = endDialog(); dialog && dialog->working() != endSaving())
            dialog->setWorking(endSaving());
        return;
    }
    // Recorded before the host is touched, so a nested follow() takes this change as handled.
    m_endShown = wanted;
    // The old dialog is put away first, also when another agent's follows: from A to B the host is
    // hidden and then given B's dialog.
    m_endHost->setShown(false);
    if (!m_ending)
        return;
    // The factory and its callbacks work on their own copies, since m_ending may be empty or name
    // another agent by the time they run.
    const PlatformAgent agent = *m_ending;
    const QPointer<BoardCardActions> self(this);
    const QPointer<BoardModel> board = m_props.board;
    const bool saving = endSaving();
    m_endHost->setProps({ .shown = true, .top = sheetTop, .centred = true, .sheet = [self, board, agent, saving] {
                             const QString id = agent.id;
                             auto *dialog = new AgentConfirmDialog({
                                 .words = PlatformWords::endDialog(agent.name),
                                 .workingTitle = PlatformWords::endSaving.toString(),
                                 .glyph = KitGlyph::stop,
                                 .call = [self, board, agent] { return endingAgent(self, board, agent); },
                                 // Cancel, and the end's own answer: either closes only its
                                 // own agent's dialog.
                                 .done =
                                     [self, id](const std::optional<QString> &) {
                                         if (self && self->m_ending && self->m_ending->id == id)
                                             self->setEnding(std::nullopt);
                                     },
                             });
                             KitIdentity::setIdentifier(*dialog, u"board-end-dialog"_s);
                             // Opened again while its end still runs: it reads as saving.
                             dialog->setWorking(saving);
                             return dialog;
                         } });
    // For the canvas probe alone: the dialog's rectangle is reported without its outset margins.
    if (QWidget *dialog = m_endHost->sheet(); dialog && CanvasProbe::enabled())
        CanvasProbe::probe(dialog, u"end-dialog"_s, dialog->rect().marginsRemoved(KitOutsetItem::margins(*dialog)));
}

void BoardCardActions::followDelete()
{
    const std::optional<QString> wanted = m_deleting ? std::optional(m_deleting->id) : std::nullopt;
    // Unlike the end dialog, this one has no running state to pass on, so the same id means there
    // is nothing to do.
    if (wanted == m_deleteShown)
        return;
    m_deleteShown = wanted;
    m_deleteHost->setShown(false);
    if (!m_deleting)
        return;
    const PlatformAgent agent = *m_deleting;
    const QPointer<BoardCardActions> self(this);
    const QPointer<BoardModel> board = m_props.board;
    PlatformModel *platform = m_props.platform;
    m_deleteHost->setProps({ .shown = true, .top = sheetTop, .centred = true, .sheet = [self, board, platform, agent] {
                                const QString id = agent.id;
                                return new DeleteAgentDialog({
                                    .agent = agent,
                                    .model = platform,
                                    // A cancel or a delete that worked clears an earlier
                                    // failure; a purge answering after a Cancel leaves a
                                    // dialog opened since for another agent open.
                                    .done =
                                        [self, board, id](std::optional<QString> failure) {
                                            // The outcome reaches the board even if this object is
                                            // gone or another agent's dialog is open; only the
                                            // closing below depends on the id.
                                            if (board)
                                                board->setFailure(std::move(failure));
                                            if (self && self->m_deleting && self->m_deleting->id == id)
                                                self->setDeleting(std::nullopt);
                                        },
                                });
                            } });
}

void BoardCardActions::followMove()
{
    if (m_moving == m_moveShown)
        return;
    m_moveShown = m_moving;
    m_moveHost->setShown(false);
    if (!m_moving)
        return;
    // The stored move holds just the agent's id, so the record is looked up now, which gives the
    // sheet the one currently listed.
    const std::optional<PlatformAgent> agent = listed(m_moving->agent);
    if (!agent)
        return;
    const QPointer<BoardCardActions> self(this);
    const QPointer<AppShell> shell = m_props.shell;
    PlatformModel *platform = m_props.platform;
    const std::optional<QString> device = thisDevice();
    const PlatformPlacement to = m_moving->to;
    m_moveHost->setProps(
        { .shown = true, .top = sheetTop, .centred = true, .sheet = [self, shell, platform, agent, device, to] {
             const QString id = agent->id;
             PlatformMoveSheet::Props props {
                 .model = platform,
                 .agent = *agent,
                 .thisDevice = device,
                 .shell = shell.data(),
                 .preselected = to,
                 .openMerge =
                     [shell, id](const QString &merge) {
                         if (shell)
                             shell->setSection(AppSection::mergeOf(id, merge));
                     },
                 .close =
                     [self, id] {
                         if (!self)
                             return;
                         // A late close from A's sheet must not take down a sheet opened since for
                         // B. The platform's memory of A's move is dropped below in either case,
                         // as that goes by A's own id.
                         if (self->m_moving && self->m_moving->agent == id)
                             self->setMoving(std::nullopt);
                         if (self->m_props.platform)
                             self->m_props.platform->forgetMove(id);
                     },
                 .copies = std::nullopt,
                 .lastSaved = std::nullopt,
                 .clock = platform ? platform->services().clock : nullptr,
             };
             AgentsSeedProps::moveSheet(props);
             return new PlatformMoveSheet(std::move(props));
         } });
}

void BoardCardActions::followSettings()
{
    if (m_settingsFor == m_settingsShown)
        return;
    // Noted before the old sheet is hidden and the new one shown, so a follow() that comes back
    // during either does not start the swap again.
    m_settingsShown = m_settingsFor;
    if (m_settingsSheet) {
        // It may be the sheet whose Cancel asked for this: it goes once that returns.
        m_settingsSheet->hide();
        m_settingsSheet->deleteLater();
        // Cleared at once, so settingsSheet() and stack() no longer see the sheet that waits to be
        // deleted.
        m_settingsSheet = nullptr;
    }
    if (!m_settingsFor || !m_page)
        return;
    const std::optional<PlatformAgent> agent = listed(*m_settingsFor);
    if (!agent)
        return;
    const QPointer<BoardCardActions> self(this);
    const QPointer<AppShell> shell = m_props.shell;
    const QString id = agent->id;
    AgentSettingsSheet::Props props {
        .agent = *agent,
        .model = m_props.platform,
        .openProfile =
            [shell](const QString &profile) {
                if (!shell)
                    return;
                shell->setSection(AppSection::of(AppSection::Page::profiles));
                QCoro::Task<void> opening = shell->profiles().open(profile);
                Q_UNUSED(opening);
            },
        .done =
            [self, id] {
                // Closes for its own agent alone: a late answer from A's sheet leaves the settings
                // of B open.
                if (self && self->m_settingsFor == id)
                    self->setSettingsFor(std::nullopt);
            },
        .top = int(sheetTop),
        .centred = false,
    };
    // Made before it joins the page: showing starts its reading, whose failure may come back
    // here before this returns, and must find the sheet already kept.
    m_settingsSheet = new AgentSettingsSheet(std::move(props), nullptr);
    m_settingsSheet->setParent(m_page);
    // A widget joining a page that is already on screen stays hidden until it is told to show.
    m_settingsSheet->show();
}

void BoardCardActions::followBanner()
{
    std::optional<std::pair<QString, EndedAgentStart::Refusal>> wanted;
    // The banner is identified by agent and refusal together: the same refusal again leaves it
    // alone, while a different one for the same agent, such as after a cloud retry, gives it new
    // words.
    if (m_startRefused)
        wanted = std::pair(m_startRefused->agent.id, m_startRefused->refusal);
    if (wanted == m_bannerShown)
        return;
    m_bannerShown = wanted;
    if (!m_startRefused) {
        if (m_banner) {
            // It may be the banner whose button asked for this.
            m_banner->hide();
            m_banner->deleteLater();
            m_banner = nullptr;
        }
        return;
    }
    // The button's action keeps its own copy of the agent, as m_startRefused can be replaced while
    // the banner stands.
    const StartRefused refused = *m_startRefused;
    KitBanner::Props props {
        .tone = KitTone::warn,
        .lead = std::nullopt,
        .text = refused.refusal.words,
        .button = std::nullopt,
        .buttonRole = KitRole::primary,
        .action = {},
        .size = bannerSize,
        .glyph = std::nullopt,
        .isInline = false,
    };
    // The button appears just for refusals that offer the cloud. Pressing it leaves the banner up
    // while the start is under way; the answer then changes or clears it.
    if (refused.refusal.offersCloud) {
        props.button = EndedAgentStart::cloudTitle.toString();
        props.action = [self = QPointer(this), agent = refused.agent] {
            if (self)
                self->startEnded(agent, true);
        };
    }
    if (m_banner) {
        // A banner already up is given the new content instead of being rebuilt.
        m_banner->setProps(std::move(props));
    } else if (m_page) {
        m_banner = new KitBanner(std::move(props), m_page);
        KitIdentity::setIdentifier(*m_banner, u"board-start-refused"_s);
        m_banner->show();
    }
    // Placed after every change of content, since longer words may need more height.
    placeBanner();
}

void BoardCardActions::placeBanner()
{
    if (!m_banner || !m_page)
        return;
    // On a page narrower than bannerWidth the banner takes the whole width: a page 300 wide then
    // gives a width of 300 and a left edge of 0.
    const int width = std::min(bannerWidth, m_page->width());
    // Wrapped text grows taller as the width shrinks, so the height is asked for at the width just
    // chosen, and below it is kept from falling under the banner's minimum.
    const int height = m_banner->hasHeightForWidth() ? m_banner->heightForWidth(width) : m_banner->sizeHint().height();
    m_banner->setGeometry(
        (m_page->width() - width) / 2, bannerTop, width, std::max(height, m_banner->minimumSizeHint().height()));
}

void BoardCardActions::stack()
{
    // Later pieces lie above earlier ones; the banner is above every sheet.
    for (QWidget *piece : std::initializer_list<QWidget *> {
             m_endHost.data(), m_moveHost.data(), m_settingsSheet.data(), m_deleteHost.data(), m_banner.data() }) {
        // Hidden pieces keep their place. Visibility is asked relative to the page, so the order
        // is also right when it is set while the page itself is off screen.
        if (piece && piece->isVisibleTo(m_page))
            piece->raise();
    }
}

bool BoardCardActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        placeBanner();
    // The resize is watched and not consumed, so the page still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace quenby
