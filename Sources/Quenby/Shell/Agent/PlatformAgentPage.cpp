/*
 * Runs one agent's page from a single state: an action changes m_state, often after awaiting the
 * model, and refresh() then brings the header, chat column, side panel, sheets and alerts into
 * line and lays them out. The agent's record is looked up by id in the model's list at each
 * redraw, so every step has to cope with its absence. Coming into view starts a visit with its own
 * stop token, which takes the model's watch and asks about file support; leaving ends both. The
 * coroutines check a guarded pointer after their waits, because the page may be gone by then.
 */
#include "PlatformAgentPage.h"

#include "AgentPageLayout.h"
#include "Shell/Agents/AgentsPanelFullAsked.h"
#include "AgentPagePanel.h"
#include "Conversation/ConversationModel.h"
#include "Account/LarkwellAccount.h"
#include "Conversation/ConversationOutgoing.h"
#include "Files/PlatformFiles.h"
#include "Placement/PlatformLocation.h"
#include "Presentation/AgentPageTabs.h"
#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Support/TextRules.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkMerge.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppShell.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimeZone>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {

namespace {

// The terminal question: the agent's name, or "The agent" while its record is missing.
QString agentPageTerminalTitle(const std::optional<PlatformAgent> &agent)
{
    // The name comes from the platform, so it is asked by the rule for texts from elsewhere.
    return (agent ? TextRules::decidingLine(agent->name) : u"The agent"_s) + u" is working. Switch anyway? The turn stops."_s;
}

} // namespace

// The growing waits that askFiles() hands over for repeating its question while no answer has
// come.
const QList<std::chrono::milliseconds> PlatformAgentPage::filesDelays { 5s, 15s, 30s, 60s };

// Builds the parts that live as long as the page; the header bar, the terminal, the tab layers and
// the sheets are made later, by refresh(). The merge, the sheet hosts, the panel and the animation
// must all exist before the refresh() at the end, which uses them without a null check.
PlatformAgentPage::PlatformAgentPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // The model is required: the store lookup, the connections and agent() use it unchecked.
    Q_ASSERT(m_props.model);
    // A store handed in wins; otherwise the one for this agent's id and model is fetched.
    m_store = m_props.store ? m_props.store : ConversationStore::store(m_props.id, *m_props.model);
    m_state.files = m_props.files;
    KitIdentity::setIdentifier(*this, u"shell-page-"_s + AppSection::agent(m_props.id).key());
    // A click on a part of the page that takes no focus itself moves the keyboard out of the field
    // that had it.
    setFocusPolicy(Qt::ClickFocus);

    m_column = new QWidget(this);
    KitIdentity::setIdentifier(*m_column, u"agent-page-column"_s);
    m_chat = new AgentChatView(
        AgentChatView::Props {
            .id = m_props.id,
            .model = m_props.model,
            .style = ConversationStyle::page(),
            .store = m_store,
            .thisMac = thisMac(),
            .failure = m_state.failure,
            .waiting = 0,
            .topInset = m_state.headerHeight,
            .now = m_props.seed.now,
            .lastSaved = m_props.seed.lastSaved,
            .listeningSeed = m_props.seed.listening,
            .micHovered = m_props.seed.micHovered,
        },
        m_props.deps.chat, m_column);
    {
        // The chat view gets this callback after it is made, through a copy of its props. It holds
        // a guarded pointer, so a call that comes after the page has gone does nothing.
        const QPointer<PlatformAgentPage> page(this);
        AgentChatView::Props chat = m_chat->props();
        chat.startEnded = [page](bool cloud) {
            if (page) {
                // Dropping the task does not stop the work: a QCoro task starts at once and runs
                // on when its handle is destroyed. The other tasks in this code that are stored in
                // a local and left rely on the same rule.
                QCoro::Task<void> starting = page->startEnded(cloud);
            }
        };
        m_chat->setProps(std::move(chat));
    }

    m_panel = new AgentPagePanel(this);
    m_panel->hide();
    const QPointer<PlatformAgentPage> self(this);
    // The close key goes through choose() and not straight to m_state, so it also ends full size,
    // tells the shell and redraws.
    PanelCloseKey::set(*m_panel, [self] {
        if (self)
            self->choose(AgentPageTab::chat);
    });

    m_headerRow = new QWidget(this);
    KitIdentity::setIdentifier(*m_headerRow, u"agent-page-header"_s);
    auto *row = new QHBoxLayout(m_headerRow);
    // The bar pads its own row.
    row->setContentsMargins(0, 0, 0, 0);

    m_motion = new QVariantAnimation(this);
    // Each step moves the panel alone. The column underneath already got its final width in
    // place(), so the chat is not laid out again for every step of the slide.
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_frameWidth = value.toInt();
        placePanel();
    });

    // The merge asks for the agent at the time of each call, so it works on the current record and
    // not on the one from when the page was built. Its failure and its news land in m_state, from
    // where refreshColumn() passes them to the chat.
    m_merge = new ForkMerge(
        ForkMerge::Props {
            .model = m_props.model,
            .shell = m_props.shell,
            .agent = [self]() -> std::optional<PlatformAgent> { return self ? self->agent() : std::nullopt; },
            .failure =
                [self](std::optional<QString> failure) {
                    if (!self)
                        return;
                    self->m_state.failure = std::move(failure);
                    self->refresh();
                },
            .news =
                [self](std::optional<QString> news) {
                    if (!self)
                        return;
                    self->m_state.news = std::move(news);
                    self->refresh();
                },
            .page = this,
        },
        this);
    // Both signals need a full redraw: the menu loses its merge entry while a merge runs, and a
    // confirmation that has just opened must be raised over the header and the panel.
    connect(m_merge, &ForkMerge::mergingChanged, this, &PlatformAgentPage::refresh);
    connect(m_merge, &ForkMerge::runningChanged, this, &PlatformAgentPage::refresh);

    // refreshSheets() hands the same placement over again with each setProps() call, so a value
    // changed here has to be changed there too.
    m_moveHost = new AgentsSheetHost(*this, { .top = 30, .centred = true });
    m_endHost = new AgentsSheetHost(*this, { .top = 30, .centred = true });
    m_forkHost = new AgentsSheetHost(*this, { .top = 30, .centred = false });

    // The list's change has a handler of its own because the old and the new state must be
    // compared before the redraw.
    connect(m_props.model, &PlatformModel::agentsChanged, this, &PlatformAgentPage::agentsChanged);
    connect(m_props.model, &PlatformModel::restartsUnderWayChanged, this, &PlatformAgentPage::refresh);
    // A render or a check asks the page on show for its panel full size or beside the chat.
    connect(&AgentsPanelFullAsked::channel(), &AgentsPanelFullAsked::asked, this, [this](bool full) {
        // Every page built listens to this one channel, so a page out of view must not answer.
        if (isVisible())
            setPanelFull(full);
    });
    if (m_props.shell) {
        connect(m_props.shell, &AppShell::agentTabChanged, this, &PlatformAgentPage::followShell);
        connect(m_props.shell, &AppShell::agentChatChanged, this, &PlatformAgentPage::followShell);
    }
    // The baseline for agentsChanged(): without it the first change of the list could not be told
    // from the first sight of the agent. An agent that is not listed yet leaves it empty.
    const std::optional<PlatformAgent> found = agent();
    m_lastState = found ? std::optional<PlatformAgentState>(found->state) : std::nullopt;
    refresh();
}

// A page can be destroyed while it is shown. By the time QWidget's destructor hides it, this
// class's hideEvent() can no longer be reached, so the end of the visit is repeated here. After an
// ordinary hide, m_shown and m_watched are already false and nothing is undone twice.
PlatformAgentPage::~PlatformAgentPage()
{
    // Ends a question about files that is still waiting; its coroutine may outlive the page.
    if (m_visit)
        m_visit->request_stop();
    if (m_shown && m_props.model && m_props.model->inFront() == m_props.id)
        m_props.model->setInFront(std::nullopt);
    release();
}

// ---- State ---------------------------------------------------------------------------------

void PlatformAgentPage::setState(State state)
{
    change([&] { m_state = std::move(state); });
}

// Several fields can be changed in one call and are then drawn once, together.
void PlatformAgentPage::change(const std::function<void()> &change)
{
    change();
    refresh();
}

ConversationStore *PlatformAgentPage::store() const
{
    return m_store.get();
}

// The model handed in comes first, then the shell's, then the shared one, so callers such as
// thisDevice() need no null check.
ThisMacModel *PlatformAgentPage::thisMac() const
{
    if (m_props.thisMac)
        return m_props.thisMac;
    if (m_props.shell)
        return &m_props.shell->thisMac();
    return &ThisMacModel::shared();
}

std::optional<QString> PlatformAgentPage::thisDevice() const
{
    return thisMac()->status().device;
}

bool PlatformAgentPage::seeded() const
{
    return m_props.model->seeded();
}

// ---- Derived values ------------------------------------------------------------------------

std::optional<PlatformAgent> PlatformAgentPage::agent() const
{
    // Returns a copy, so a record taken before a co_await stays whole when the list changes during
    // the wait. An agent that is not in the list gives nullopt.
    for (const PlatformAgent &listed : m_props.model->agents()) {
        if (listed.id == m_props.id)
            return listed;
    }
    return std::nullopt;
}

bool PlatformAgentPage::sharesConversation() const
{
    // A missing record counts as not sharing.
    const std::optional<PlatformAgent> found = agent();
    return found && AgentPageHeaderRules::sharesConversation(*found);
}

// An ended agent shows its chat whatever was chosen, and the choice itself is kept: with chatMode
// at terminal, an agent that ends shows the chat, and one that comes back from having ended shows
// the terminal again.
AgentChatMode PlatformAgentPage::mode() const
{
    const std::optional<PlatformAgent> found = agent();
    if (found && found->state.isEnded())
        return AgentChatMode::chat;
    return m_state.chatMode;
}

// The offered tabs depend on the answer about file support, which is empty until askFiles() has
// one, and on whether the agent has ended. A missing record counts as not ended.
QList<AgentPageTab> PlatformAgentPage::tabs() const
{
    const std::optional<PlatformAgent> found = agent();
    return AgentPageTabs::visible(m_state.files, found && found->state.isEnded());
}

// The tab really shown, which can differ from localTab. If Files was chosen and tabs() does not
// list it, this gives the chat; once Files is listed, it comes back without a new choice. Code
// that draws must therefore ask tab() and not localTab.
AgentPageTab PlatformAgentPage::tab() const
{
    return tabs().contains(m_state.localTab) ? m_state.localTab : AgentPageTab(AgentPageTab::chat);
}

std::optional<PlatformAgent> PlatformAgentPage::parentAgent() const
{
    return ForkMerge::parentOf(agent(), m_props.model->agents());
}

bool PlatformAgentPage::merging() const
{
    return m_merge->merging();
}

// ---- Tabs and modes --------------------------------------------------------------------------

void PlatformAgentPage::clearFocus()
{
    // Nothing inside keeps the keyboard: the page itself takes it.
    setFocus(Qt::OtherFocusReason);
}

// Picking the tab that is already shown closes the panel. From Web, picking Web again goes to the
// chat and ends full size, while picking Files changes the panel's content and leaves panelFull as
// it was. Picking the chat while it is shown does nothing.
void PlatformAgentPage::choose(AgentPageTab picked)
{
    if (picked == tab()) {
        if (picked == AgentPageTab::chat)
            return;
        m_state.panelFull = false;
        showTab(AgentPageTab::chat);
        return;
    }
    if (picked == AgentPageTab::chat) {
        m_state.panelFull = false;
        showTab(AgentPageTab::chat);
        return;
    }
    showTab(picked);
}

void PlatformAgentPage::showTab(AgentPageTab shown)
{
    // The focus leaves before the redraw, which may hide or delete the layer that holds it.
    clearFocus();
    // Set before the shell is told: when the shell's signal brings followShell() round, the values
    // already agree and no second redraw follows.
    m_state.localTab = shown;
    if (m_props.shell)
        m_props.shell->setAgentTab(m_props.id, shown);
    refresh();
}

void PlatformAgentPage::showMode(AgentChatMode shown)
{
    // The redraw below hides and disables the chat or drops the terminal, so the keyboard is taken
    // out of them first.
    clearFocus();
    m_state.chatMode = shown;
    if (m_props.shell)
        m_props.shell->setAgentChat(m_props.id, shown);
    refresh();
}

// Only gathers the facts; the rules decide and step() carries the decision out. Without a
// hasTerminal dependency no terminal session is taken to exist.
void PlatformAgentPage::chooseMode(AgentChatMode picked)
{
    const bool session = m_props.deps.hasTerminal && m_props.deps.hasTerminal(m_props.id);
    const ConversationModel::Status status = store()->model().status();
    step(AgentPageHeaderRules::chooseMode(picked, mode(), sharesConversation(), status, session));
}

// Takes the same kind of decision from the sharing and the conversation's status alone, then goes
// through step() as well.
void PlatformAgentPage::askTerminal()
{
    step(AgentPageHeaderRules::askTerminal(sharesConversation(), store()->model().status()));
}

void PlatformAgentPage::step(AgentPageHeaderRules::ModeStep step)
{
    using Step = AgentPageHeaderRules::ModeStep;
    switch (step) {
    case Step::nothing:
        return;
    case Step::ask:
        // Only the flag is set here. refreshAlerts() opens the question, and its confirming button
        // leads to the same showMode() as the direct way.
        m_state.confirmingTerminal = true;
        refresh();
        return;
    case Step::showTerminal:
        showMode(AgentChatMode::terminal);
        return;
    case Step::reclaimThenChat:
        // The chat takes the conversation back before the terminal's session ends.
        store()->sendNow(ConversationOutgoing::hold(u"chat"_s));
        if (m_props.deps.closeTerminal)
            m_props.deps.closeTerminal(m_props.id);
        showMode(AgentChatMode::chat);
        return;
    case Step::showChat:
        showMode(AgentChatMode::chat);
        return;
    }
}

void PlatformAgentPage::togglePanelFull()
{
    setPanelFull(!m_state.panelFull);
}

void PlatformAgentPage::setPanelFull(bool full)
{
    // The request can come from the outside channel, which may ask for the size the panel already
    // has; that costs no redraw.
    if (m_state.panelFull == full)
        return;
    m_state.panelFull = full;
    refresh();
}

// Puts back the tab and the mode for a new showing. A seed wins over what the shell remembers for
// this agent, and with neither the page keeps its own last choice. Tab and mode are decided
// separately, so one can come from the seed and the other from the shell. It does not redraw:
// showEvent() starts appearing() next, which does.
void PlatformAgentPage::restore()
{
    if (m_props.seed.tab)
        m_state.localTab = *m_props.seed.tab;
    else if (m_props.shell && m_props.shell->agentTab().contains(m_props.id))
        m_state.localTab = m_props.shell->agentTab().value(m_props.id, AgentPageTab::chat);
    if (m_props.seed.chatMode)
        m_state.chatMode = *m_props.seed.chatMode;
    else if (m_props.shell && m_props.shell->agentChat().contains(m_props.id))
        m_state.chatMode = m_props.shell->agentChat().value(m_props.id, AgentChatMode::chat);
}

void PlatformAgentPage::followShell()
{
    // A hidden page ignores the shell's changes, since restore() reads them when it is shown
    // again.
    if (!m_shown || !m_props.shell)
        return;
    // Both values are compared first, so a change of tab and mode together makes one redraw.
    bool changed = false;
    const auto tabs = m_props.shell->agentTab();
    if (const auto found = tabs.constFind(m_props.id); found != tabs.constEnd() && *found != m_state.localTab) {
        m_state.localTab = *found;
        changed = true;
    }
    const auto modes = m_props.shell->agentChat();
    if (const auto found = modes.constFind(m_props.id); found != modes.constEnd() && *found != m_state.chatMode) {
        m_state.chatMode = *found;
        changed = true;
    }
    if (changed)
        refresh();
}

// ---- Actions of the header and the more menu ---------------------------------------------------

QCoro::Task<void> PlatformAgentPage::start()
{
    // What the call needs is copied before the wait, and the page is reached only through self
    // afterwards, because it can be closed while the platform answers.
    const QPointer<PlatformAgentPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    const QString id = m_props.id;
    // The header's start callback looks at this flag, so a second press during the wait starts
    // nothing.
    m_state.starting = true;
    refresh();
    const std::optional<QString> failure = co_await model->start(id);
    if (!self)
        co_return;
    // Written on success too: an empty failure clears the sentence of an earlier try.
    self->m_state.failure = failure;
    self->m_state.starting = false;
    self->refresh();
}

QCoro::Task<void> PlatformAgentPage::startEnded(bool cloud)
{
    const std::optional<PlatformAgent> found = agent();
    // One start at a time; a second press while the first waits ends here.
    if (!found || m_state.startingEnded)
        co_return;
    const QPointer<PlatformAgentPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    m_state.startingEnded = true;
    // The old sentence goes at once, so it cannot be taken for the answer to this try.
    m_state.failure.reset();
    refresh();
    const std::optional<EndedAgentStart::Refusal> refusal = co_await model->startEnded(*found, cloud);
    if (!self)
        co_return;
    self->m_state.startingEnded = false;
    self->m_state.failure = refusal ? std::optional(refusal->words) : std::nullopt;
    // Recomputed from each answer: only a refusal that offers the cloud turns it on, while a
    // success or a refusal without the offer turns it off again.
    self->m_state.offersCloudStart = refusal && refusal->offersCloud;
    self->refresh();
}

void PlatformAgentPage::askRestart()
{
    const std::optional<PlatformAgent> found = agent();
    if (!found)
        return;
    // Nothing to confirm means the restart begins at once. Otherwise the question is kept in the
    // state and refreshAlerts() asks it.
    const std::optional<AgentRestart::Confirm> confirm = AgentRestart::confirm(*found);
    if (!confirm) {
        QCoro::Task<void> restarting = restartNow();
        return;
    }
    m_state.confirmingRestart = confirm;
    refresh();
}

QCoro::Task<void> PlatformAgentPage::restartNow()
{
    const QPointer<PlatformAgentPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    const AgentRestartOutcome outcome = co_await model->restart(m_props.id);
    // Only a failed outcome writes the failure text; the other kinds leave what is shown.
    if (!self || outcome.kind() != AgentRestartOutcome::failed)
        co_return;
    self->m_state.failure = outcome.reason();
    self->refresh();
}

QCoro::Task<void> PlatformAgentPage::setPresync(bool on)
{
    const std::optional<PlatformAgent> found = agent();
    if (!found)
        co_return;
    const QPointer<PlatformAgentPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    // Without a clock handed in, the system's time is used, in UTC.
    const QDateTime now = m_props.clock ? m_props.clock->now() : QDateTime::currentDateTimeUtc();
    // The rules work out the device from the record, the moves, the devices, the profiles and the
    // credentials as they are now. When they give no toggle, the request goes out without a
    // device.
    const std::optional<PresyncToggle> toggle = AgentPageHeaderRules::presyncToggle(
        *found, model->moves(), model->devices(), model->profileDocuments(), model->credentials(), thisDevice(), now);
    const std::optional<QString> device = toggle ? toggle->device : std::nullopt;
    const std::optional<QString> failure = co_await model->setPresync(*found, on, device);
    if (!self)
        co_return;
    // Kept apart from the general failure: this text goes to the header through its props, not to
    // the chat. A success clears it.
    self->m_state.presyncFailure = failure;
    self->refresh();
}

QCoro::Task<void> PlatformAgentPage::setBoard(QString board)
{
    // Both are needed: without a shell the board is not changed even when the dependency is there.
    if (!m_props.shell || !m_props.deps.setBoard)
        co_return;
    const QPointer<PlatformAgentPage> self(this);
    const std::optional<QString> failure = co_await m_props.deps.setBoard(m_props.id, std::move(board));
    // A board move that worked leaves the failure text as it was.
    if (!self || !failure)
        co_return;
    self->m_state.failure = failure;
    self->refresh();
}

void PlatformAgentPage::openMove(std::optional<PlatformPlacement> to)
{
    // A merge's news is about where the agent was; a move starts another story.
    m_state.news.reset();
    m_state.moveTo = std::move(to);
    m_state.moving = true;
    refresh();
}

void PlatformAgentPage::openEnd()
{
    const std::optional<PlatformAgent> found = agent();
    if (!found)
        return;
    // A new opening: an answer of an earlier one, cancelled but still running, must not
    // close this one.
    ++m_endOpening;
    // The record is copied, so the dialog stays tied to the agent as it was when End was chosen.
    m_state.ending = found;
    refresh();
}

// Like the other openers, it only notes the wish; refreshSheets() makes the sheet, and makes none
// while the agent's record is missing.
void PlatformAgentPage::openFork()
{
    m_state.forking = true;
    refresh();
}

void PlatformAgentPage::openSettings()
{
    m_state.settingsOpen = true;
    refresh();
}

void PlatformAgentPage::openMerge()
{
    // One merge at a time: the confirmation is not offered again while one runs.
    if (m_merge->running())
        return;
    // No refresh() here: the merge's mergingChanged signal is connected to it.
    m_merge->setMerging(true);
}

// ---- Drawing ---------------------------------------------------------------------------------

void PlatformAgentPage::agentsChanged()
{
    const std::optional<PlatformAgent> found = agent();
    const std::optional<PlatformAgentState> now = found ? std::optional<PlatformAgentState>(found->state) : std::nullopt;
    // An agent that leaves the list counts as a change, and the store is told nullopt. One that
    // was not listed before does not: going from working to missing calls follow(), going from
    // missing to working does not.
    if (m_lastState && *m_lastState != now) {
        // Reconnects when the agent can talk again, records the state, connects.
        store()->follow(now);
    }
    m_lastState = now;
    // However the move began (here, elsewhere or from the command line), the merge's news is
    // about the place the agent is leaving.
    if (found && found->move)
        m_state.news.reset();
    refresh();
}

// Can be called at any time and as often as needed: each step compares what is there with what the
// state asks for. The visited tabs are noted before the panel is drawn, because refreshPanel()
// reads them. place() comes last, because it measures the header that refreshHeader() makes on the
// first call.
void PlatformAgentPage::refresh()
{
    const std::optional<PlatformAgent> found = agent();
    const QString label = found ? found->name : m_props.id;
    if (accessibleName() != label)
        KitIdentity::setLabel(*this, label);
    const AgentPageTab current = tab();
    // Notes the tab being left, not the one entered. Going from Files to Web adds Files to
    // visited, and only the chat and Files are noted.
    if (current != m_lastTab) {
        if (m_lastTab == AgentPageTab::files || m_lastTab == AgentPageTab::chat)
            m_state.visited.insert(m_lastTab);
        m_lastTab = current;
    }
    refreshHeader();
    refreshColumn();
    refreshPanel();
    refreshSheets();
    refreshAlerts();
    place();
}

AgentPageHeaderBar::Props PlatformAgentPage::headerProps()
{
    const QPointer<PlatformAgentPage> self(this);
    // Wraps a method without arguments into a callback that does nothing once the page has gone.
    // self.data() is needed because QPointer has no operator for pointers to members.
    const auto call = [self](auto method) {
        return [self, method] {
            if (self)
                (self.data()->*method)();
        };
    };
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::nullopt;
    const QDateTime now = m_props.clock ? m_props.clock->now() : QDateTime::currentDateTimeUtc();
    // The props are built anew for each redraw, so the bar gets current values, while the
    // callbacks look up the page and its record only when they run.
    AgentPageHeaderBar::Props props {
        .id = m_props.id,
        .agent = agent(),
        .model = m_props.model,
        .store = store(),
        .thisMac = thisMac(),
        .shell = m_props.shell,
        .clock = m_props.clock,
        .credits = CreditsMeter::of(plan, now, QTimeZone::systemTimeZone()).state,
        .tabs = tabs(),
        .tab = tab(),
        .mode = mode(),
        .panelFull = m_state.panelFull,
        .starting = m_state.starting,
        .presyncFailure = m_state.presyncFailure,
        // While a merge runs the menu offers no second one.
        .parent = m_merge->running() ? std::nullopt : parentAgent(),
        .keyHost = this,
        .back =
            [self] {
                if (self && self->m_props.shell)
                    self->m_props.shell->goBack();
            },
        .start =
            [self] {
                // Guards start() against a second press, since start() itself does not check.
                if (self && !self->m_state.starting)
                    QCoro::Task<void> starting = self->start();
            },
        .chooseMode =
            [self](AgentChatMode picked) {
                if (self)
                    self->chooseMode(picked);
            },
        .choose =
            [self](AgentPageTab picked) {
                if (self)
                    self->choose(picked);
            },
        .togglePanelFull = call(&PlatformAgentPage::togglePanelFull),
        .more = {
            .move =
                [self](const PlatformPlacement &to) {
                    if (self)
                        self->openMove(to);
                },
            .presync =
                [self](bool on) {
                    if (self)
                        QCoro::Task<void> changing = self->setPresync(on);
                },
            .board =
                [self](const QString &board) {
                    if (self)
                        QCoro::Task<void> moving = self->setBoard(board);
                },
            .settings = call(&PlatformAgentPage::openSettings),
            .restart = call(&PlatformAgentPage::askRestart),
            .fork = call(&PlatformAgentPage::openFork),
            .merge = call(&PlatformAgentPage::openMerge),
            .resolveConflicts =
                [self] {
                    if (!self || !self->m_props.shell)
                        return;
                    // Looked up again at the click: the merge may have been resolved since the
                    // menu was drawn, and then nothing opens.
                    const std::optional<PlatformAgent> found = self->agent();
                    if (found && found->unresolvedMerge)
                        self->m_props.shell->setSection(AppSection::mergeOf(found->id, *found->unresolvedMerge));
                },
            .showOnBoard =
                [self] {
                    if (!self || !self->m_props.shell)
                        return;
                    const std::optional<PlatformAgent> found = self->agent();
                    if (found && found->board)
                        self->m_props.shell->openBoard(*found->board, found->id, false);
                },
            .end = call(&PlatformAgentPage::openEnd),
        },
    };
    return props;
}

void PlatformAgentPage::refreshHeader()
{
    // The bar is made once and only gets new props afterwards, so it stays the same widget for the
    // page's life.
    if (!m_header) {
        m_header = new AgentPageHeaderBar(headerProps());
        m_headerRow->layout()->addWidget(m_header);
        return;
    }
    m_header->setProps(headerProps());
}

void PlatformAgentPage::refreshColumn()
{
    const std::optional<PlatformAgent> found = agent();
    const bool terminalMode = mode() == AgentChatMode::terminal;

    AgentChatView::Props chat = m_chat->props();
    // Redraws come with every change of the agents' list, so the chat gets new props only when one
    // of these five values differs. A value that refreshColumn() is to pass on has to be added
    // both to this comparison and to the copies below.
    if (chat.failure != m_state.failure || chat.news != m_state.news || chat.topInset != m_state.headerHeight
        || chat.startingEnded != m_state.startingEnded || chat.offersCloudStart != m_state.offersCloudStart) {
        chat.failure = m_state.failure;
        chat.news = m_state.news;
        chat.topInset = m_state.headerHeight;
        chat.startingEnded = m_state.startingEnded;
        chat.offersCloudStart = m_state.offersCloudStart;
        m_chat->setProps(std::move(chat));
    }
    // Terminal mode keeps the conversation built, out of sight and out of reach.
    m_chat->setVisible(!terminalMode);
    m_chat->setEnabled(!terminalMode);

    // Needs the record as well as the factory: a page whose agent leaves the list loses its
    // terminal here.
    const bool wantsTerminal = terminalMode && found && m_props.deps.terminalTab;
    if (!wantsTerminal && m_terminal) {
        m_terminal->hide();
        // Deleted later and not at once, so a call that comes out of the terminal's own event
        // handling can still return into it.
        m_terminal->deleteLater();
        m_terminal = nullptr;
    }
    if (wantsTerminal && !m_terminal) {
        // The terminal is live only when the props allow it and the model is not a seeded one.
        m_terminal = m_props.deps.terminalTab(*found, m_props.liveTerminal && !seeded());
        // The factory may give nothing; the pointer then stays null and the next redraw asks
        // again.
        if (m_terminal) {
            KitIdentity::setIdentifier(*m_terminal, u"agent-page-terminal"_s);
            m_terminal->setParent(m_column);
            // setParent() leaves a widget hidden, so it has to be shown explicitly.
            m_terminal->show();
        }
    }
}

void PlatformAgentPage::refreshPanel()
{
    const std::optional<PlatformAgent> found = agent();
    const AgentPageTab current = tab();
    // Brings one layer into line with whether it is wanted. make() runs only for a wanted layer
    // that does not exist, which is why the factories below may dereference found: the condition
    // handed in with them already includes it. A factory that gives nothing is asked again at the
    // next redraw.
    const auto keep = [this](QPointer<QWidget> &layer, bool wanted, const std::function<QWidget *()> &make,
                          const QString &identifier) {
        if (!wanted && layer) {
            layer->hide();
            layer->deleteLater();
            layer = nullptr;
        }
        if (wanted && !layer) {
            layer = make();
            if (layer) {
                KitIdentity::setIdentifier(*layer, identifier);
                layer->setParent(m_panel->content());
                layer->show();
            }
        }
    };
    const bool live = !seeded();
    // A new record of the same agent keeps the layers; only a layer no longer wanted goes.
    keep(m_shellLayer, current == AgentPageTab::shell && found && m_props.deps.terminalsTab,
        [&] { return m_props.deps.terminalsTab(*found, m_props.liveTerminal && live); }, u"agent-page-layer-shell"_s);
    keep(m_webLayer, current == AgentPageTab::web && found && m_props.deps.webTab,
        [&] { return m_props.deps.webTab(*found, live); }, u"agent-page-layer-web"_s);
    // Files is built when first shown or when it was visited before, while the shell and web
    // layers exist only as long as their tab is the current one. Going from Files to Web keeps the
    // Files layer hidden; going from Web to Files deletes the web layer.
    const bool files = (current == AgentPageTab::files || m_state.visited.contains(AgentPageTab::files))
        && m_props.shell && m_props.deps.filesTab;
    // Once built the Files layer stays for the page's life, so its state survives tab changes.
    keep(m_filesLayer, files || m_filesLayer, [&] { return m_props.deps.filesTab(m_props.id); },
        u"agent-page-layer-files"_s);
    if (m_filesLayer) {
        // Hidden and disabled together, so the layer takes no keys or clicks while another tab
        // shows.
        const bool onFiles = current == AgentPageTab::files;
        m_filesLayer->setVisible(onFiles);
        m_filesLayer->setEnabled(onFiles);
    }
}

// For each sheet, what the state asks for is compared with what is up. A sheet already up is left
// alone, so a redraw does not throw away what was typed in it. When the agent's record goes
// missing, the sheets close although their flags stay set.
void PlatformAgentPage::refreshSheets()
{
    const QPointer<PlatformAgentPage> self(this);
    const std::optional<PlatformAgent> found = agent();
    PlatformModel *model = m_props.model;
    AppShell *shell = m_props.shell;

    // The move sheet.
    const bool moveShown = m_state.moving && found && m_props.deps.moveSheet;
    if (!moveShown && m_moveHost->sheet())
        m_moveHost->setProps({ .shown = false, .top = 30, .centred = true });
    if (moveShown && !m_moveHost->sheet()) {
        // A snapshot taken as the sheet is made: the record, the device and the target are those
        // of this moment, and later redraws do not replace them.
        MoveInputs inputs {
            .model = model,
            .shell = shell,
            .agent = *found,
            .device = thisDevice(),
            .to = m_state.moveTo,
            .openMerge =
                [self](QString merge) {
                    if (self && self->m_props.shell)
                        self->m_props.shell->setSection(AppSection::mergeOf(self->m_props.id, std::move(merge)));
                },
            .close =
                [self] {
                    if (!self)
                        return;
                    // The flags are cleared before the model is told to forget the move, so a
                    // redraw that call may set off already finds the sheet unwanted.
                    self->m_state.moving = false;
                    self->m_state.moveTo.reset();
                    self->m_props.model->forgetMove(self->m_props.id);
                    self->refresh();
                },
        };
        // The host gets a function that makes the sheet. The factory and the inputs are copied
        // into it, so it does not reach back into the page.
        m_moveHost->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [make = m_props.deps.moveSheet, inputs] {
                                  return make(inputs);
                              } });
    }

    // The end dialog, made for the record it runs for and closed only by its own answer.
    const bool endShown = m_state.ending.has_value() && found;
    const quint64 opening = m_endOpening;
    // Each dialog carries the number of the opening it was made for. If the dialog of opening 3 is
    // up and openEnd() has counted on to 4, the numbers differ: the old dialog is taken down and a
    // new one is made with 4 on it.
    const bool endCurrent = m_endHost->sheet() && m_endHost->sheet()->property("opening").toULongLong() == opening;
    if (!endShown || !endCurrent)
        m_endHost->setProps({ .shown = false, .top = 30, .centred = true });
    if (endShown && !endCurrent) {
        const PlatformAgent ending = *m_state.ending;
        m_endHost->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [self, model, ending, opening] {
                                 auto *dialog = new EndAgentDialog({ .agent = ending,
                                     .model = model,
                                     .done = [self, id = ending.id, opening](std::optional<QString> failure) {
                                         if (!self)
                                             return;
                                         // The failure is written whichever opening the answer
                                         // belongs to; only the closing below depends on the
                                         // agent's id and the opening's number.
                                         self->m_state.failure = std::move(failure);
                                         if (self->m_state.ending && self->m_state.ending->id == id
                                             && self->m_endOpening == opening)
                                             self->m_state.ending.reset();
                                         self->refresh();
                                     } });
                                 dialog->setProperty("opening", QVariant::fromValue(opening));
                                 return dialog;
                             } });
    }

    // The fork sheet.
    const bool forkShown = m_state.forking && found;
    if (!forkShown && m_forkHost->sheet())
        m_forkHost->setProps({ .shown = false, .top = 30, .centred = false });
    if (forkShown && !m_forkHost->sheet()) {
        // The source is copied as the sheet opens, so the name it shows and the id it sends do not
        // change under the user.
        m_forkHost->setProps({ .shown = true, .top = 30, .centred = false, .sheet = [self, model, shell, source = *found] {
                                  return new ForkSheet({ .model = model,
                                      .shell = shell,
                                      .source = source,
                                      .done = [self] {
                                          // The sheet can call this twice: once when it is
                                          // cancelled and again when a fork already sent succeeds.
                                          // With forking already false, the second call does
                                          // nothing.
                                          if (!self || !self->m_state.forking)
                                              return;
                                          self->m_state.forking = false;
                                          self->refresh();
                                      } });
                              } });
    }

    // The settings sheet lays its own dimming layer over the page.
    const bool settingsShown = m_state.settingsOpen && found;
    if (!settingsShown && m_settingsSheet) {
        // It may be the sheet whose Cancel asked for this: it goes once that returns.
        m_settingsSheet->hide();
        m_settingsSheet->deleteLater();
        m_settingsSheet = nullptr;
    }
    if (settingsShown && !m_settingsSheet) {
        std::function<void(QString)> openProfile;
        if (shell) {
            // The shell is held by a guarded pointer of its own, since this callback does not go
            // through the page.
            const QPointer<AppShell> guarded(shell);
            openProfile = [guarded](QString profile) {
                if (!guarded)
                    return;
                // The section is changed first, so the profiles page is the chosen one by the time
                // the profile is opened.
                guarded->setSection(AppSection::of(AppSection::Page::profiles));
                QCoro::Task<void> opening = guarded->profiles().open(std::move(profile));
            };
        }
        AgentSettingsSheet::Props props {
            .agent = *found,
            .model = model,
            .openProfile = openProfile,
            .done =
                [self] {
                    if (!self || !self->m_state.settingsOpen)
                        return;
                    self->m_state.settingsOpen = false;
                    self->refresh();
                },
            .top = 30,
            .centred = false,
        };
        props.seed = AgentsSeedProps::settingsSheet();
        // Kept before it shows: its reading may redraw this page, which must find it made.
        m_settingsSheet = new AgentSettingsSheet(std::move(props), nullptr);
        m_settingsSheet->setParent(this);
        m_settingsSheet->raise();
        m_settingsSheet->show();
    }
}

QMessageBox *PlatformAgentPage::terminalAlert() const
{
    return m_terminalAlert.data();
}

QMessageBox *PlatformAgentPage::restartAlert() const
{
    return m_restartAlert.data();
}

AgentSettingsSheet *PlatformAgentPage::settingsSheet() const
{
    return m_settingsSheet.data();
}

void PlatformAgentPage::refreshAlerts()
{
    if (!m_state.confirmingTerminal && m_terminalAlert) {
        // Taken out of the member and cut off from the page before it is hidden, so nothing the
        // box still emits can run the handler below for a question that the state has already
        // withdrawn.
        QMessageBox *closing = m_terminalAlert;
        m_terminalAlert = nullptr;
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
    }
    if (m_state.confirmingTerminal && !m_terminalAlert) {
        const QString title = agentPageTerminalTitle(agent());
        auto *box = new QMessageBox(this);
        KitIdentity::set(*box, u"agent-terminal-alert"_s, title);
        // The title holds a name from the platform, which must not be read as markup.
        box->setTextFormat(Qt::PlainText);
        box->setIcon(QMessageBox::NoIcon);
        box->setWindowTitle(title);
        box->setText(title);
        QPushButton *cancel = box->addButton(u"Cancel"_s, QMessageBox::RejectRole);
        KitIdentity::set(*cancel, u"agent-terminal-alert-cancel"_s, u"Cancel"_s);
        QPushButton *switching = box->addButton(u"Switch to Terminal"_s, QMessageBox::DestructiveRole);
        KitIdentity::set(*switching, u"agent-terminal-alert-confirm"_s, u"Switch to Terminal"_s);
        // An auto-default button presses itself on Return when it has the focus; this one must
        // not.
        switching->setAutoDefault(false);
        // Return and Escape only dismiss it: the turn stops only from the button itself.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        // Kept before it opens, so a redraw set off by the opening finds it and does not make a
        // second one.
        m_terminalAlert = box;
        connect(box, &QMessageBox::finished, this, [this, box, switching] {
            // The clicked button is read first. Then the flag falls, and the redraw in either
            // branch takes the box down. The box is still emitting finished at that point, which
            // is why it is removed with deleteLater().
            const bool confirmed = box->clickedButton() == switching;
            m_state.confirmingTerminal = false;
            if (confirmed)
                showMode(AgentChatMode::terminal);
            else
                refresh();
        });
        // open() returns at once, so the answer arrives only through finished.
        box->open();
    }

    if (!m_state.confirmingRestart && m_restartAlert) {
        QMessageBox *closing = m_restartAlert;
        m_restartAlert = nullptr;
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
    }
    if (m_state.confirmingRestart && !m_restartAlert) {
        QMessageBox *box = AgentRestartAlert::make(*m_state.confirmingRestart, this);
        m_restartAlert = box;
        // However the question goes, the value is gone; only its confirming button restarts.
        connect(box, &QMessageBox::finished, this, [this, box] {
            // The confirming button is recognised by its object name, because the box is built
            // elsewhere. A dismissal without a clicked button counts as no.
            const bool confirmed
                = box->clickedButton() && box->clickedButton()->objectName() == u"agent-restart-alert-confirm"_s;
            // The question is cleared and its box taken down before the restart, whose first part
            // runs straight away within this handler.
            m_state.confirmingRestart.reset();
            refresh();
            if (confirmed)
                QCoro::Task<void> restarting = restartNow();
        });
        box->open();
    }
}

// Gives null for the chat, which is no layer of the panel, and for a layer that has not been
// built.
QWidget *PlatformAgentPage::layer(AgentPageTab which) const
{
    switch (which.value()) {
    case AgentPageTab::shell:
        return m_shellLayer.data();
    case AgentPageTab::web:
        return m_webLayer.data();
    case AgentPageTab::files:
        return m_filesLayer.data();
    case AgentPageTab::chat:
        break;
    }
    return nullptr;
}

// ---- Layout ----------------------------------------------------------------------------------

void PlatformAgentPage::place()
{
    const int w = width();
    const int h = height();
    // A header whose height depends on its width is measured at the page's width, so a narrower
    // page can get a taller header.
    const int measured = m_headerRow->hasHeightForWidth() ? m_headerRow->heightForWidth(w)
                                                          : m_headerRow->sizeHint().height();
    // Until the bar exists the height already in the state stands. An invalid size hint of -1
    // becomes 0.
    const double headerHeight = m_header ? double(std::max(measured, 0)) : m_state.headerHeight;
    if (headerHeight != m_state.headerHeight) {
        m_state.headerHeight = headerHeight;
        // Given to the chat here as well, because refreshColumn() ran before the header was
        // measured, and a resize does not run it at all.
        AgentChatView::Props chat = m_chat->props();
        chat.topInset = headerHeight;
        m_chat->setProps(std::move(chat));
    }
    const int top = int(std::round(m_state.headerHeight));
    m_headerRow->setGeometry(0, 0, w, top);

    const AgentPageLayout::Frames frames = AgentPageLayout::of(w, tab(), m_state.panelFull);
    // The column and the chat reach up under the header, and topInset tells the chat how much is
    // covered; the terminal starts below it. With a header of 50 and a page 800 high, the chat
    // gets all 800 with an inset of 50, and the terminal lies at 50 with a height of 750.
    m_column->setGeometry(0, 0, frames.column, h);
    m_chat->setGeometry(0, 0, frames.column, h);
    if (m_terminal)
        m_terminal->setGeometry(0, top, frames.column, std::max(0, h - top));

    // A panel on its way out keeps the card width it last had, so its content is not squeezed
    // while the frame narrows to nothing.
    if (frames.shown)
        m_cardWidth = AgentPageLayout::cardWidth(frames.panel);
    m_panel->setProps({ .tab = tab(), .full = frames.full, .headerHeight = m_state.headerHeight, .cardWidth = m_cardWidth });
    animateTo(frames.panel);
    m_headerRow->raise();
    keepSheetOnTop();
}

void PlatformAgentPage::animateTo(int target)
{
    // place() runs with every redraw. A slide already heading for this width goes on undisturbed
    // instead of being restarted each time.
    const bool moving = m_motion->state() == QAbstractAnimation::Running;
    if (moving && m_motion->endValue().toInt() == target)
        return;
    // Only showing, hiding and going full width move; a page that only changed its width
    // takes the new frame at once.
    const bool shownChanged = (m_frameWidth > 0) != (target > 0);
    // Compares whether the frame fills the page before and after. On a page 1000 wide, going from
    // 400 to 1000 changes that and slides; going from 400 to 360 changes neither this nor
    // shownChanged, and is taken at once.
    const bool fullChanged = m_frameWidth > 0 && target > 0 && (m_frameWidth == width()) != (target == width());
    m_motion->stop();
    const int duration = KitMotion::duration(AgentPageLayout::motionMs);
    // A slide under way that gets a new target stays a slide. Without a duration, or on a page out
    // of view, the width is simply set.
    if (duration <= 0 || !isVisible() || !(shownChanged || fullChanged || moving)) {
        m_frameWidth = target;
        placePanel();
        return;
    }
    // Starts from the width of this moment: a panel closed when it has opened to 250 of 400 turns
    // back from 250 and does not jump.
    m_motion->setStartValue(m_frameWidth);
    m_motion->setEndValue(target);
    m_motion->setDuration(duration);
    m_motion->setEasingCurve(KitMotion::easeOut());
    m_motion->start();
}

void PlatformAgentPage::placePanel()
{
    if (m_frameWidth <= 0) {
        // Out of sight, out of reach and out of the accessibility tree.
        m_panel->hide();
        return;
    }
    // The panel hangs on the right edge, so it slides in from there: 400 wide on a page of 1000,
    // it starts at 600.
    m_panel->setGeometry(width() - m_frameWidth, 0, m_frameWidth, height());
    m_panel->show();
    // The order of these calls is the stacking order: the panel over the column, the header over
    // the panel, and open sheets over both.
    m_panel->raise();
    m_headerRow->raise();
    keepSheetOnTop();
}

void PlatformAgentPage::keepSheetOnTop()
{
    // The header and the panel are raised over the column whenever they are placed; the
    // own-settings sheet and the more menu's dialogs dim all of the page, so they stay above
    // them (a terminal sliding in under the move sheet would otherwise cover half of it, and
    // the header would stand undimmed over the merge's question as it opens).
    if (m_settingsSheet)
        m_settingsSheet->raise();
    for (AgentsSheetHost *host : { m_moveHost, m_endHost, m_forkHost, m_merge->host() }) {
        // The merge's host does not exist until its confirmation was first shown, hence the null
        // check.
        if (host && !host->isHidden())
            host->raise();
    }
}

void PlatformAgentPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

QSize PlatformAgentPage::minimumSizeHint() const
{
    // Every width gets a frame (the panel covers a narrow page), so the least is what the
    // header and the part the tab shows cannot do without.
    int least = m_headerRow->minimumSizeHint().width();
    // The largest least width counts and not the sum, since the panel can lie over the column.
    least = std::max(least, m_chat->minimumSizeHint().width());
    if (m_terminal)
        least = std::max(least, m_terminal->minimumSizeHint().width());
    if (tab() != AgentPageTab::chat)
        least = std::max(least, m_panel->minimumSizeHint().width());
    return { least, m_headerRow->minimumSizeHint().height() };
}

void PlatformAgentPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
}

// ---- Coming into view and leaving -------------------------------------------------------------

void PlatformAgentPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Further show events during the same visit, such as a window coming back from being
    // minimised, must not start a second one.
    if (m_shown)
        return;
    m_shown = true;
    // A stop source cannot be reset once stopped, so each visit gets a new one.
    m_visit.emplace();
    if (m_props.seed.settingsOpen)
        m_state.settingsOpen = true;
    restore();
    // Runs inside this event up to its first wait, so the restored tab and mode are drawn before
    // showEvent() returns.
    QCoro::Task<void> appear = appearing(QPointer<PlatformAgentPage>(this), m_visit->get_token());
}

void PlatformAgentPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window sends hide events although neither the page nor a parent was hidden;
    // isVisibleTo(nullptr) is then still true, and the visit goes on. It ends only when the page
    // or something that holds it is really hidden.
    if (!m_shown || isVisibleTo(nullptr))
        return;
    m_shown = false;
    if (m_visit) {
        m_visit->request_stop();
        m_visit.reset();
    }
    // Cleared here because askFiles(), once stopped, returns before it gets to its own clearing.
    m_askingFiles = false;
    // Another agent's page may be in front by now: that one stays.
    if (m_props.model->inFront() == m_props.id)
        m_props.model->setInFront(std::nullopt);
    release();
}

// Can be called twice: the flag falls with the first call, so a hide followed by the destructor
// gives back one watch.
void PlatformAgentPage::release()
{
    // Only a watch this page took is given back, so a page that left before it took one
    // cannot stop the poll another page holds.
    if (!m_watched)
        return;
    m_watched = false;
    m_props.model->unwatch();
}

QCoro::Task<void> PlatformAgentPage::appearing(QPointer<PlatformAgentPage> self, std::stop_token stop)
{
    // self needs no check up to the wait at the end: this part runs straight from showEvent(),
    // while the page is there.
    PlatformModel *model = self->m_props.model;
    model->setInFront(self->m_props.id);
    // A seeded model is not watched. The flag pairs each watch() with one unwatch() in release().
    if (!model->seeded() && !self->m_watched) {
        model->watch();
        self->m_watched = true;
    }
    const std::optional<PlatformAgent> found = self->agent();
    // The store is told the state at each showing, since agentsChanged() reports only changes.
    self->store()->follow(found ? std::optional<PlatformAgentState>(found->state) : std::nullopt);
    // A move already under way when the page appears is followed, and its sheet opens without
    // being asked for.
    if (found && found->move) {
        model->follow(self->m_props.id, found->move->id);
        self->m_state.moving = true;
    }
    self->refresh();
    // Asked only while the answer is unknown. A known "no" is an answer too and is not asked
    // again.
    if (!self->m_state.files)
        co_await askFiles(self, std::move(stop));
}

QCoro::Task<void> PlatformAgentPage::askFiles(QPointer<PlatformAgentPage> self, std::stop_token stop)
{
    // The dependency comes first; without it the model is asked, through a guarded pointer,
    // because the question may be repeated after long waits.
    std::function<QCoro::Task<std::optional<bool>>(QString, std::stop_token)> ask = self->m_props.deps.filesSupported;
    if (!ask) {
        const QPointer<PlatformModel> model(self->m_props.model);
        ask = [model](QString agent, std::stop_token token) { return PlatformModel::filesSupported(model, std::move(agent), std::move(token)); };
    }
    // The pause comes from the dependencies, then from the model's services, then from pauseFor,
    // so there is always one to call.
    Sleep sleep = self->m_props.deps.sleep ? self->m_props.deps.sleep : self->m_props.model->services().sleep;
    if (!sleep)
        sleep = pauseFor;
    // The same stop token goes into each question and into the repeating itself, so the end of the
    // visit reaches both.
    PlatformFiles::FilesQuestion question = [ask, id = self->m_props.id, stop] { return ask(id, stop); };
    self->m_askingFiles = true;
    const std::optional<bool> answer = co_await PlatformFiles::keepAsking(filesDelays, sleep, question, stop);
    // A visit that ended leaves the page to the next one (leaving clears the flag).
    if (!self || stop.stop_requested())
        co_return;
    self->m_askingFiles = false;
    // Without an answer files stays unknown, and the next visit asks again.
    if (!answer)
        co_return;
    // The redraw works out the tabs anew, so a Files tab that was chosen earlier can show now.
    self->m_state.files = answer;
    self->refresh();
}

} // namespace quenby
