#include "PlatformAgentsPage.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/PlatformDevice.h"
#include "AgentsCells.h"
#include "AgentsLayoutChoice.h"
#include "AgentsPanelSlot.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/RowAction.h"
#include "Presentation/ThisMacPausedBanner.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/TourTarget.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/AgentsSeedProps.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Board/AgentBoardMenu.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The table's row at `row`, none past its end (a table on its way out may still ask).
const AgentsTableRow *agentsPageRowAt(const QList<AgentsTableRow> &rows, int row)
{
    return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr;
}

// The board filter as the Board menu's value: "any", "none", or ":" and the board's id.
QString boardKey(const AgentsPage::BoardFilter &filter)
{
    switch (filter.value) {
    case AgentsPage::BoardFilter::Case::any:
        return u"any"_s;
    case AgentsPage::BoardFilter::Case::none:
        return u"none"_s;
    case AgentsPage::BoardFilter::Case::board:
        break;
    }
    return u":"_s + filter.id;
}

AgentsPage::BoardFilter boardFilterOf(const QString &key)
{
    if (key == u"none"_s)
        return AgentsPage::BoardFilter::none();
    if (key.startsWith(u':'))
        return AgentsPage::BoardFilter::board(key.mid(1));
    return AgentsPage::BoardFilter::any();
}

QStringList idsOf(const QList<PlatformAgent> &agents)
{
    QStringList ids;
    ids.reserve(agents.size());
    for (const PlatformAgent &agent : agents)
        ids.append(agent.id);
    return ids;
}

// The page's own background, behind the head, the list and the side panel.
class AgentsPageBackground final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::background());
    }
};

} // namespace

PlatformAgentsPage::PlatformAgentsPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    Q_ASSERT(m_props.model && m_props.shell);
    KitIdentity::set(*this, u"shell-page-"_s + AppSection::of(AppSection::Page::platformAgents).key(), u"Agents"_s);
    setAutoFillBackground(false);

    auto *background = new AgentsPageBackground(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_head = new PageHead({ .title = u"Agents"_s });
    column->addWidget(m_head);

    KitEmptyPanel::Props empty {
        .glyph = KitGlyph::agents,
        .words = EmptyWords::agents(),
        .primaryGlyph = KitGlyph::plus,
        .primaryRole = KitRole::pageAdd,
        .primary =
            [shell = QPointer<AppShell>(m_props.shell)] {
                if (shell)
                    shell->setLaunchRequested(true);
            },
    };
    m_emptyPage = new KitEmptyPage(std::move(empty));
    column->addWidget(m_emptyPage, 1);

    m_body = new QWidget;
    column->addWidget(m_body, 1);
    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    bodyRow->addWidget(m_scroll, 1);

    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    // The list paints nothing of its own and grows and shrinks with the table: a change of its
    // height repaints what it uncovers, not the banners, tools and pills that stay put.
    list->setAttribute(Qt::WA_StaticContents);
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(listMargins);
    listColumn->setSpacing(listSpacing);

    // The credits banner shows and hides itself as the account's plan says.
    m_credits = new CreditsBanner(m_props.account);
    listColumn->addWidget(m_credits);

    m_banners = new QWidget;
    m_bannerColumn = new QVBoxLayout(m_banners);
    m_bannerColumn->setContentsMargins(0, 0, 0, 0);
    m_bannerColumn->setSpacing(listSpacing);
    listColumn->addWidget(m_banners);

    m_toolsSlot = new QWidget;
    (new QVBoxLayout(m_toolsSlot))->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_toolsSlot);

    m_pills = new LibraryPills({ .selection = {
                                     [this] { return QVariant::fromValue(m_state.pill); },
                                     [this](const QVariant &value) { setPill(value.value<AgentsPage::Pill>()); },
                                 } });
    listColumn->addWidget(m_pills);

    m_area = new QWidget;
    m_area->setAttribute(Qt::WA_StaticContents);
    m_area->installEventFilter(this);
    m_areaColumn = new QVBoxLayout(m_area);
    // The area sits 2 points below the pills or the tools, not the list's full spacing.
    m_areaColumn->setContentsMargins(0, 2 - listSpacing, 0, 0);
    m_areaColumn->setSpacing(0);
    listColumn->addWidget(m_area);
    listColumn->addStretch(1);
    m_scroll->setWidget(list);
    // The desktop's bar with its arrows would stand between the list and the side panel.
    KitScroll::showThrough(*m_scroll);

    // Given the model once the page follows it (below).
    m_inspector = new AgentInspectorPanel({ .shell = m_props.shell });
    // Not in the row: the page stands it at the trailing edge itself (placePanel), leaving the
    // list its width beside it, or all of it when the panel lies over the list.
    m_panelSlot = new AgentsPanelSlot(m_inspector, m_body);
    tourTarget(m_panelSlot, TourTarget::agentPanel);
    m_body->installEventFilter(this);
    m_panelSlot->installEventFilter(this);

    // Stacked as the sheets lie over one another: the launch sheet lowest, then the move
    // sheet, under the dialogs.
    m_launchHost = new AgentsSheetHost(*this, { .top = LaunchSheet::top, .centred = false });
    m_moveHost = new AgentsSheetHost(*this, { .top = 30, .centred = true });
    m_endHost = new AgentsSheetHost(*this, { .top = 30, .centred = true });
    m_deleteHost = new AgentsSheetHost(*this, { .top = 30, .centred = true });
    m_forkHost = new AgentsSheetHost(*this, { .top = 30, .centred = false });

    m_layout = AgentsLayoutChoice::read(defaults());

    PlatformModel *model = m_props.model;
    // What the rows are made from besides the agents' own records; connected before the
    // redraw, so the redraw makes its rows anew.
    const auto surroundings = [this] { ++m_surroundings; };
    for (auto signal : { &PlatformModel::profilesChanged, &PlatformModel::devicesChanged, &PlatformModel::teamsChanged })
        connect(model, signal, this, surroundings);
    connect(&m_props.shell->boards(), &BoardsModel::supportChanged, this, surroundings);
    connect(&m_props.shell->thisMac(), &ThisMacModel::statusChanged, this, surroundings);
    if (m_props.account)
        connect(m_props.account, &LarkwellAccount::planChanged, this, surroundings);
    connect(model, &PlatformModel::agentsChanged, this, [this] {
        ++m_recordsVersion;
        refresh();
    });
    const auto records = [this] {
        ++m_recordsVersion;
        ++m_othersVersion;
        refresh();
    };
    for (auto signal : { &PlatformModel::profilesChanged, &PlatformModel::devicesChanged, &PlatformModel::teamsChanged,
             &PlatformModel::dismissalsChanged, &PlatformModel::ownSettingsChanged,
             &PlatformModel::restartsUnderWayChanged })
        connect(model, signal, this, records);
    connect(model, &PlatformModel::failureChanged, this, &PlatformAgentsPage::refresh);
    connect(&m_props.shell->boards(), &BoardsModel::supportChanged, this, records);
    connect(&m_props.shell->thisMac(), &ThisMacModel::statusChanged, this, records);
    connect(m_props.shell, &AppShell::launchRequestedChanged, this, [this] {
        if (m_shown)
            takeLaunchRequest();
    });
    if (m_props.account)
        connect(m_props.account, &LarkwellAccount::planChanged, this, records);
    // The side panel follows the model after the page does: when the chosen agent goes, the
    // page gives the panel the agent chosen next before the panel hears of the change, so the
    // panel never draws the gone agent's empty card and its buttons in between.
    AgentInspectorPanel::Props panel = m_inspector->props();
    panel.model = model;
    m_inspector->setProps(std::move(panel));

    refresh();
}

PlatformAgentsPage::~PlatformAgentsPage()
{
    release();
}

// ---- State ---------------------------------------------------------------------------------

void PlatformAgentsPage::setState(AgentsPageState state)
{
    change([&] { m_state = std::move(state); });
}

void PlatformAgentsPage::setTab(AgentsPage::Tab tab)
{
    change([&] { m_state.tab = tab; });
}

void PlatformAgentsPage::setPill(AgentsPage::Pill pill)
{
    change([&] { m_state.pill = pill; });
}

void PlatformAgentsPage::setPlace(AgentsPage::Where place)
{
    change([&] { m_state.place = place; });
}

void PlatformAgentsPage::setBoardFilter(AgentsPage::BoardFilter filter)
{
    change([&] { m_state.boardFilter = std::move(filter); });
}

void PlatformAgentsPage::setSort(AgentsPage::Sort sort)
{
    change([&] { m_state.sort = sort; });
}

void PlatformAgentsPage::setEndedSort(AgentsPage::EndedSort sort)
{
    change([&] { m_state.endedSort = sort; });
}

void PlatformAgentsPage::setSearch(const QString &search)
{
    if (search == m_state.search)
        return;
    change([&] { m_state.search = search; });
}

void PlatformAgentsPage::select(const QString &id)
{
    change([&] { m_state.selected = id; });
}

LibraryViews::Layout PlatformAgentsPage::layout() const
{
    return defaults() ? AgentsLayoutChoice::read(defaults()) : m_layout;
}

void PlatformAgentsPage::setLayout(LibraryViews::Layout layout)
{
    m_layout = layout;
    AgentsLayoutChoice::write(defaults(), layout);
    refresh();
    // The head keeps its controls while its shape holds, so the switch there learns of a
    // layout chosen elsewhere (a stored choice, a forced state) only from here.
    if (auto *views = m_head->findChild<LibraryViewSwitch *>())
        views->refresh();
}

void PlatformAgentsPage::setPointerInside(bool inside)
{
    if (inside) {
        // A freeze already held keeps its order.
        m_state.heldOrder = idsOf(displayed());
        return;
    }
    if (!m_state.heldOrder)
        return;
    m_state.heldOrder.reset();
    refresh();
}

void PlatformAgentsPage::setLaunching(bool launching)
{
    if (m_launching == launching)
        return;
    m_launching = launching;
    refresh();
}

void PlatformAgentsPage::change(const std::function<void()> &change)
{
    const QStringList key = m_state.filterKey();
    change();
    if (m_state.heldOrder && m_state.filterKey() != key)
        m_state.heldOrder = idsOf(sorted());
    refresh();
}

void PlatformAgentsPage::takeLaunchRequest()
{
    if (!m_props.shell->launchRequested())
        return;
    m_props.shell->setLaunchRequested(false);
    setLaunching(true);
}

// ---- Computed values --------------------------------------------------------------------------

DefaultsStore *PlatformAgentsPage::defaults() const
{
    if (m_props.defaults)
        return m_props.defaults.get();
    return m_props.model->localDefaults().get();
}

QDateTime PlatformAgentsPage::now() const
{
    return m_props.clock ? m_props.clock->now() : QDateTime::currentDateTimeUtc();
}

std::optional<QString> PlatformAgentsPage::thisDevice() const
{
    return m_props.shell->thisMac().status().device;
}

std::optional<QString> PlatformAgentsPage::profileName(const PlatformAgent &agent) const
{
    return AgentsTable::profileName(agent, m_props.model->profiles());
}

bool PlatformAgentsPage::macOnline(const QString &device) const
{
    for (const PlatformDevice &listed : m_props.model->devices()) {
        if (listed.id == device)
            return listed.online;
    }
    return true;
}

QList<PlatformAgent> PlatformAgentsPage::sorted() const
{
    const auto profile = [this](const PlatformAgent &agent) { return profileName(agent); };
    if (m_state.tab == AgentsPage::Tab::ended)
        return AgentsPage::ended(m_props.model->agents(), m_state.search, m_state.endedSort, profile);
    return AgentsPage::live(m_props.model->agents(), m_state.pill, m_state.place, m_state.boardFilter, m_state.search,
        m_state.sort, thisDevice(), profile, [this](const QString &device) { return macOnline(device); });
}

QList<PlatformAgent> PlatformAgentsPage::displayed() const
{
    QList<PlatformAgent> order = sorted();
    if (m_state.heldOrder)
        return AgentsPage::held(order, *m_state.heldOrder);
    return order;
}

std::optional<QList<qsizetype>> PlatformAgentsPage::shownOrder() const
{
    if (m_state.heldOrder)
        return std::nullopt;
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const auto profile = [this](const PlatformAgent &agent) { return profileName(agent); };
    if (m_state.tab == AgentsPage::Tab::ended)
        return AgentsPage::endedOrder(agents, m_state.search, m_state.endedSort, profile);
    return AgentsPage::liveOrder(agents, m_state.pill, m_state.place, m_state.boardFilter, m_state.search, m_state.sort,
        thisDevice(), profile, [this](const QString &device) { return macOnline(device); });
}

bool PlatformAgentsPage::shownAlone(const PlatformAgent &agent) const
{
    const QList<PlatformAgent> alone { agent };
    const auto profile = [this](const PlatformAgent &listed) { return profileName(listed); };
    if (m_state.tab == AgentsPage::Tab::ended)
        return !AgentsPage::endedOrder(alone, m_state.search, m_state.endedSort, profile).isEmpty();
    return !AgentsPage::liveOrder(alone, m_state.pill, m_state.place, m_state.boardFilter, m_state.search,
        m_state.sort, thisDevice(), profile, [this](const QString &device) { return macOnline(device); })
                .isEmpty();
}

QStringList PlatformAgentsPage::orderKey() const
{
    return m_state.filterKey();
}

QList<AgentsTableRow> PlatformAgentsPage::rows() const
{
    return rowsOf(displayed());
}

QList<AgentsTableRow> PlatformAgentsPage::rowsOf(const QList<PlatformAgent> &agents) const
{
    return rowsMade(agents, nullptr);
}

QStringList PlatformAgentsPage::rowSurroundings() const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    const CreditsMeter::State credits = CreditsMeter::of(plan, now(), zone).state;
    return { QString::number(m_surroundings), QString::number(int(credits)), QString::fromUtf8(zone.id()) };
}

QList<AgentsTableRow> PlatformAgentsPage::rowsMade(const QList<PlatformAgent> &agents, QDateTime *changesAt) const
{
    const PlatformModel &model = *m_props.model;
    const BoardsSupport boards = m_props.shell->boards().support();
    const std::optional<QString> device = thisDevice();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    const CreditsMeter::State credits = CreditsMeter::of(plan, now(), zone).state;
    // Rows made for other surroundings, another plan's credits or another zone are made again.
    const QStringList surroundings = rowSurroundings();
    if (surroundings != m_madeFor) {
        m_madeRows.clear();
        m_madeFor = surroundings;
    }
    const QDateTime at = now();
    QList<AgentsTableRow> made;
    made.reserve(agents.size());
    for (const PlatformAgent &agent : agents) {
        auto found = m_madeRows.find(agent.id);
        // Still the row the record and the clock make: the same record, and the clock has not
        // gone back nor reached the next step of the row's time words.
        if (found != m_madeRows.end() && found->madeAt <= at && (!found->changesAt.isValid() || at < found->changesAt)
            && found->agent == agent) {
            made.append(found->row);
            if (changesAt && found->changesAt.isValid() && (!changesAt->isValid() || found->changesAt < *changesAt))
                *changesAt = found->changesAt;
            continue;
        }
        AgentsTableRow row
            = AgentsTable::row(agent, model.profiles(), boards, model.devices(), device, credits, at, model.teams(), zone);
        made.append(row);
        const QDateTime next = AgentsTable::rowChangesAt(agent, at);
        if (changesAt && next.isValid() && (!changesAt->isValid() || next < *changesAt))
            *changesAt = next;
        m_madeRows.insert(agent.id, MadeRow { agent, std::move(row), at, next });
    }
    // Forgotten agents are not kept for ever: a list far smaller than what is kept starts over.
    if (m_madeRows.size() > 2 * std::max<qsizetype>(m_props.model->agents().size(), 64))
        m_madeRows.clear();
    return made;
}

std::optional<PlatformAgent> PlatformAgentsPage::chosen() const
{
    const QStringList ids = idsOf(displayed());
    if (ids.isEmpty())
        return std::nullopt;
    const QString id = m_state.selected && ids.contains(*m_state.selected) ? *m_state.selected : ids.first();
    return AgentsCells::record(*m_props.model, id);
}

// ---- Row actions ---------------------------------------------------------------------------------

QList<AgentsRowMenu::Entry> PlatformAgentsPage::menuItems(const AgentsTableRow &row)
{
    const std::optional<PlatformAgent> found = AgentsCells::record(*m_props.model, row.id);
    if (!found)
        return {};
    const PlatformAgent agent = *found;
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<AppShell> shell(m_props.shell);
    const auto openTab = [shell, id = agent.id](AgentPageTab tab) {
        return [shell, id, tab] {
            if (shell)
                shell->openAgent(id, tab);
        };
    };
    using Entry = AgentsRowMenu::Entry;
    if (agent.state.isEnded())
        return {
            Entry { .title = EndedAgentStart::title.toString(),
                .glyph = KitGlyph::play,
                .action =
                    [self, agent] {
                        if (self)
                            self->startEnded(agent, false);
                    } },
            Entry { .title = u"Browse files"_s, .glyph = KitGlyph::folder, .action = openTab(AgentPageTab::files) },
            Entry { .title = RowAction(RowAction::delete_).title(),
                .glyph = KitGlyph::trash,
                .destructive = true,
                .dividerBefore = true,
                .action =
                    [self, agent] {
                        if (!self)
                            return;
                        self->m_state.deleting = agent;
                        self->refresh();
                    } },
        };
    QList<Entry> entries { Entry {
        .title = RowAction(RowAction::open).title(), .glyph = KitGlyph::open, .action = openTab(AgentPageTab::chat) } };
    if (AgentRestart::offered(agent)) {
        const bool underWay = m_props.model->restartsUnderWay().contains(agent.id);
        const bool blocked = AgentRestart::blockedBy(agent, m_props.model->devices()).has_value();
        entries.append(Entry { .title = underWay ? AgentRestart::restarting.toString() : AgentRestart::title.toString(),
            .glyph = KitGlyph::reload,
            .enabled = !underWay && !blocked,
            .action = [self, agent] {
                if (self)
                    self->askRestart(agent);
            } });
    }
    // Each opens a sheet over the page for the menu's copy of the agent; they sit with the
    // changing entries, before the ones that lead elsewhere.
    const auto present = [self, agent](std::optional<PlatformAgent> AgentsPageState::*slot) {
        return [self, agent, slot] {
            if (!self)
                return;
            self->m_state.*slot = agent;
            self->refresh();
        };
    };
    entries.append(Entry { .title = RowAction::customTitled(u"Move…"_s).title(),
        .glyph = KitGlyph::swap,
        .action = present(&AgentsPageState::moving) });
    // The boards the agent can go to: every offered board but its own.
    QList<Entry> boards;
    for (const PlatformBoard &board : m_props.shell->boards().support().boards()) {
        if (agent.board && *agent.board == board.id)
            continue;
        boards.append(Entry { .title = board.name,
            .glyph = KitGlyph::board,
            .action = [self, agent, id = board.id] {
                if (self)
                    self->moveToBoard(agent, id);
            } });
    }
    if (!boards.isEmpty())
        entries.append(
            Entry { .title = AgentBoardMenu::title(agent.board.has_value()), .glyph = KitGlyph::board, .submenu = boards });
    entries.append(Entry { .title = RowAction::customTitled(u"Settings…"_s).title(),
        .glyph = KitGlyph::gear,
        .action = present(&AgentsPageState::settingsFor) });
    entries.append(Entry { .title = RowAction::customTitled(u"Fork…"_s).title(),
        .glyph = KitGlyph::split,
        .action = present(&AgentsPageState::forking) });
    if (agent.unresolvedMerge)
        entries.append(Entry { .title = u"Resolve conflicts…"_s,
            .glyph = KitGlyph::warning,
            .action = [shell, id = agent.id, merge = *agent.unresolvedMerge] {
                if (shell)
                    shell->setSection(AppSection::mergeOf(id, merge));
            } });
    if (agent.board && AgentsTable::boardName(agent.board, m_props.shell->boards().support()))
        entries.append(Entry { .title = u"Show on board"_s,
            .glyph = KitGlyph::open,
            .action = [shell, board = *agent.board, id = agent.id] {
                if (shell)
                    shell->openBoard(board, id, false);
            } });
    entries.append(Entry { .title = RowAction(RowAction::end).title(),
        .glyph = KitGlyph::stop,
        .destructive = true,
        .dividerBefore = true,
        .action = [self, agent] {
            if (!self)
                return;
            self->m_state.ending = agent;
            self->refresh();
        } });
    return entries;
}

QMessageBox *PlatformAgentsPage::restartAlert() const
{
    return qobject_cast<QMessageBox *>(m_restartAlert.data());
}

void PlatformAgentsPage::askRestart(const PlatformAgent &agent)
{
    const std::optional<AgentRestart::Confirm> confirm = AgentRestart::confirm(agent);
    if (!confirm) {
        restart(agent);
        return;
    }
    if (m_restartAlert)
        m_restartAlert->deleteLater();
    QMessageBox *alert = AgentRestartAlert::make(*confirm, this);
    m_restartAlert = alert;
    // However the question goes, it is gone; only its confirming button restarts.
    connect(alert, &QMessageBox::finished, this, [this, alert, agent] {
        const bool confirmed
            = alert->clickedButton() && alert->clickedButton()->objectName() == u"agent-restart-alert-confirm"_s;
        alert->deleteLater();
        if (confirmed)
            restart(agent);
    });
    alert->open();
}

QCoro::Task<void> PlatformAgentsPage::restart(PlatformAgent agent)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    const AgentRestartOutcome outcome = co_await model->restart(agent.id);
    if (!self || outcome.kind() != AgentRestartOutcome::failed)
        co_return;
    self->m_state.failure = outcome.reason();
    self->refresh();
}

QCoro::Task<void> PlatformAgentsPage::moveToBoard(PlatformAgent agent, QString board)
{
    if (!m_props.shell)
        co_return;
    const QPointer<PlatformAgentsPage> self(this);
    QCoro::Task<std::optional<QString>> moving = m_props.shell->boards().setBoard(agent.id, board);
    const std::optional<QString> failure = co_await std::move(moving);
    // A success leaves an earlier failure as it was.
    if (!self || !failure)
        co_return;
    self->m_state.failure = failure;
    self->refresh();
}

void PlatformAgentsPage::open(const AgentsTableRow &row)
{
    const std::optional<PlatformAgent> agent = AgentsCells::record(*m_props.model, row.id);
    if (!agent || agent->state.isEnded())
        return;
    m_props.shell->openAgent(agent->id, AgentPageTab::chat);
}

QCoro::Task<void> PlatformAgentsPage::startEnded(PlatformAgent agent, bool cloud)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QPointer<PlatformModel> model(m_props.model);
    const std::optional<EndedAgentStart::Refusal> refusal = co_await model->startEnded(agent, cloud);
    if (!self)
        co_return;
    if (refusal) {
        self->m_state.reopenRefusal = AgentsPageState::ReopenRefusal { agent, *refusal };
        self->refresh();
        co_return;
    }
    self->change([&] {
        self->m_state.reopenRefusal.reset();
        self->m_state.selected = agent.id;
        self->m_state.tab = AgentsPage::Tab::live;
        self->m_state.pill = AgentsPage::Pill::all;
    });
}

QWidget *PlatformAgentsPage::moreButton(const AgentsTableRow &row)
{
    const QPointer<PlatformAgentsPage> self(this);
    auto *more = new AgentsRowMenu([self, row] { return self ? self->menuItems(row) : QList<AgentsRowMenu::Entry> {}; },
        LibraryItemParts::menuLabel(row.name));
    KitIdentity::setIdentifier(*more, u"platform-agent-more"_s);
    return more;
}

// ---- Drawing ----------------------------------------------------------------------------------------

void PlatformAgentsPage::refresh()
{
    refreshHead();
    const bool empty = m_props.model->agents().isEmpty();
    m_emptyPage->setVisible(empty);
    m_body->setVisible(!empty);
    refreshSheets();
    if (empty) {
        refreshInspector(std::nullopt);
        return;
    }
    refreshBanners();
    refreshTools();
    const bool live = m_state.tab == AgentsPage::Tab::live;
    m_pills->setVisible(live);
    if (live) {
        QList<LibraryViews::Pill<AgentsPage::Pill>> pills
            = AgentsPage::pills(m_props.model->agents(), [this](const QString &device) { return macOnline(device); });
        if (pills != m_pillsKey) {
            m_pills->setProps({ .pills = LibraryPills::items(pills), .selection = m_pills->props().selection });
            m_pillsKey = std::move(pills);
        }
    }
    if (redrawChanged())
        return;
    m_drawn.reset();
    // One order for the rows and the chosen agent: the list is sorted once per redraw.
    const QList<PlatformAgent> &all = m_props.model->agents();
    const std::optional<QList<qsizetype>> order = shownOrder();
    QList<PlatformAgent> shown;
    if (order) {
        shown.reserve(order->size());
        for (const qsizetype at : *order)
            shown.append(all.at(at));
    } else {
        shown = displayed();
    }
    std::optional<PlatformAgent> agent;
    qsizetype chosenAt = -1;
    if (!shown.isEmpty()) {
        qsizetype picked = 0;
        if (m_state.selected) {
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (shown.at(i).id == *m_state.selected) {
                    picked = i;
                    break;
                }
            }
        }
        agent = AgentsCells::record(*m_props.model, shown.at(picked).id);
        if (order)
            chosenAt = order->at(picked);
    }
    const QDateTime at = now();
    QDateTime changesAt;
    refreshArea(rowsMade(shown, &changesAt), shown, agent ? std::optional(agent->id) : std::nullopt);
    refreshInspector(agent);
    if (!order || !m_drawn || !table()) {
        m_drawn.reset();
        return;
    }
    // What the next redraw needs to touch only the agents whose records change.
    Drawn &drawn = *m_drawn;
    drawn.agents = all;
    drawn.orderKey = orderKey();
    drawn.surroundings = m_madeFor;
    drawn.others = m_othersVersion;
    drawn.ended = m_state.tab == AgentsPage::Tab::ended;
    drawn.order = *order;
    drawn.rowOf = QList<qsizetype>(all.size(), -1);
    for (qsizetype row = 0; row < order->size(); ++row)
        drawn.rowOf[order->at(row)] = row;
    drawn.madeAt = at;
    drawn.changesAt = changesAt;
    drawn.selected = m_state.selected;
    drawn.chosenID = agent ? std::optional(agent->id) : std::nullopt;
    drawn.chosenAt = chosenAt;
}

bool PlatformAgentsPage::redrawChanged()
{
    if (!m_drawn || m_state.heldOrder || !table())
        return false;
    Drawn &drawn = *m_drawn;
    const bool ended = m_state.tab == AgentsPage::Tab::ended;
    if (drawn.ended != ended || m_contentKind != (ended ? u"ended-table"_s : u"live-table"_s)
        || (!ended && layout() == LibraryViews::Layout::cards) || drawn.others != m_othersVersion
        || drawn.orderKey != orderKey())
        return false;
    // The rows read the clock: once the first of their time words reads on, all are made again.
    const QDateTime at = now();
    if (at < drawn.madeAt || (drawn.changesAt.isValid() && at >= drawn.changesAt)
        || drawn.surroundings != rowSurroundings())
        return false;
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const QList<PlatformAgent> &was = drawn.agents;
    // The list now lined up with the list drawn: the agents whose records changed (their
    // places now and before), the agents come (places now) and gone (places before). An agent
    // moved in the list, listed twice, or many changes at once take the whole way.
    constexpr qsizetype fewChanges = 32;
    QList<std::pair<qsizetype, qsizetype>> changed;
    QList<qsizetype> added;
    QList<qsizetype> removed;
    // The place now of each agent drawn, -1 for one gone; empty while no agent came or went.
    QList<qsizetype> placeNow;
    if (agents.constData() != was.constData() || agents.size() != was.size()) {
        const qsizetype count = agents.size();
        const qsizetype before = was.size();
        placeNow = QList<qsizetype>(before, -1);
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < count || j < before) {
            if (i < count && j < before && agents.at(i).id == was.at(j).id) {
                placeNow[j] = i;
                if (!(agents.at(i) == was.at(j)))
                    changed.append({ i, j });
                ++i;
                ++j;
            } else if (j < before && (i == count || (j + 1 < before && agents.at(i).id == was.at(j + 1).id))) {
                removed.append(j++);
            } else if (i < count && (j == before || (i + 1 < count && agents.at(i + 1).id == was.at(j).id))) {
                added.append(i++);
            } else {
                removed.append(j++);
                added.append(i++);
            }
            if (changed.size() + added.size() + removed.size() > fewChanges)
                return false;
        }
        // A come agent is new to both lists, and a gone one is in neither now.
        const auto listedElsewhere = [](const QList<PlatformAgent> &list, const QString &id, qsizetype except) {
            for (qsizetype k = 0; k < list.size(); ++k) {
                if (k != except && list.at(k).id == id)
                    return true;
            }
            return false;
        };
        for (const qsizetype i : added) {
            if (listedElsewhere(was, agents.at(i).id, -1) || listedElsewhere(agents, agents.at(i).id, i))
                return false;
        }
        for (const qsizetype j : removed) {
            if (listedElsewhere(agents, was.at(j).id, -1))
                return false;
        }
        if (added.isEmpty() && removed.isEmpty())
            placeNow.clear();
    }
    // Each changed agent keeps its place when the filters keep it as they did and it sorts
    // alike; the order of the others does not depend on it.
    for (const auto &[i, j] : changed) {
        const bool shown = shownAlone(agents.at(i));
        if (shown != (drawn.rowOf.at(j) >= 0))
            return false;
        const bool alike = ended ? AgentsPage::sortsAlike(m_state.endedSort, agents.at(i), was.at(j))
                                 : AgentsPage::sortsAlike(m_state.sort, agents.at(i), was.at(j));
        if (shown && !alike)
            return false;
    }
    QList<qsizetype> addedShown;
    for (const qsizetype i : added) {
        if (shownAlone(agents.at(i)))
            addedShown.append(i);
    }
    QList<qsizetype> removedRows;
    for (const qsizetype j : removed) {
        if (drawn.rowOf.at(j) >= 0)
            removedRows.append(drawn.rowOf.at(j));
    }
    // With no row left the page shows its text instead of the table.
    if (drawn.order.size() - removedRows.size() + addedShown.size() == 0)
        return false;

    QSet<QString> rebuilt;
    if (!placeNow.isEmpty()) {
        // The rows of the gone agents go, from the last up so the places above hold.
        std::sort(removedRows.begin(), removedRows.end(), std::greater<>());
        for (const qsizetype row : std::as_const(removedRows)) {
            m_shownRows.forget(drawn.ids.at(row));
            rebuilt.insert(drawn.ids.at(row));
            drawn.order.removeAt(row);
            drawn.ids.removeAt(row);
            m_tableRows.removeAt(row);
            drawn.shapes.removeAt(row);
        }
        for (qsizetype &place : drawn.order)
            place = placeNow.at(place);
        // The others keep their order; a come agent goes where the sort puts it, after those
        // that sort alike and stand before it in the list, as a sort of the whole list would.
        for (const qsizetype i : std::as_const(addedShown)) {
            const PlatformAgent &agent = agents.at(i);
            const auto comesBefore = [&](qsizetype row) {
                const PlatformAgent &other = agents.at(row);
                const bool first = ended ? AgentsPage::sortsBefore(m_state.endedSort, agent, other)
                                         : AgentsPage::sortsBefore(m_state.sort, agent, other);
                if (first)
                    return true;
                const bool after = ended ? AgentsPage::sortsBefore(m_state.endedSort, other, agent)
                                         : AgentsPage::sortsBefore(m_state.sort, other, agent);
                return !after && i < row;
            };
            const qsizetype row = std::partition_point(drawn.order.cbegin(), drawn.order.cend(),
                                      [&comesBefore](qsizetype place) { return !comesBefore(place); })
                - drawn.order.cbegin();
            QDateTime changesAt;
            AgentsTableRow made = rowsMade({ agent }, &changesAt).value(0);
            if (changesAt.isValid() && (!drawn.changesAt.isValid() || changesAt < drawn.changesAt))
                drawn.changesAt = changesAt;
            const AgentsCells::RecordFacts facts = AgentsCells::factsOf(agent, *m_props.model);
            m_shownRows.retake(made, facts, ended);
            rebuilt.insert(agent.id);
            drawn.order.insert(row, i);
            drawn.ids.insert(row, agent.id);
            drawn.shapes.insert(row, facts.conflicts ? 1 : 0);
            m_tableRows.insert(row, std::move(made));
        }
        drawn.rowOf = QList<qsizetype>(agents.size(), -1);
        for (qsizetype row = 0; row < drawn.order.size(); ++row)
            drawn.rowOf[drawn.order.at(row)] = row;
    }
    drawn.agents = agents;
    for (const auto &[i, j] : changed) {
        const qsizetype row = drawn.rowOf.at(i);
        if (row < 0)
            continue;
        const PlatformAgent &agent = agents.at(i);
        QDateTime changesAt;
        AgentsTableRow made = rowsMade({ agent }, &changesAt).value(0);
        if (changesAt.isValid() && (!drawn.changesAt.isValid() || changesAt < drawn.changesAt))
            drawn.changesAt = changesAt;
        const AgentsCells::RecordFacts facts = AgentsCells::factsOf(agent, *m_props.model);
        if (m_shownRows.retake(made, facts, ended))
            rebuilt.insert(agent.id);
        drawn.shapes[row] = facts.conflicts ? 1 : 0;
        m_tableRows[row] = std::move(made);
    }
    if (m_state.selected != drawn.selected || !placeNow.isEmpty()) {
        // A choice of an agent not shown (or gone) leaves the first row chosen.
        const qsizetype picked = m_state.selected ? std::max<qsizetype>(drawn.ids.indexOf(*m_state.selected), 0) : 0;
        drawn.selected = m_state.selected;
        drawn.chosenID = drawn.ids.at(picked);
        drawn.chosenAt = drawn.order.at(picked);
    }
    drawTable(drawn.ids, drawn.shapes, drawn.chosenID, ended, rebuilt, { drawn.agents, drawn.order });
    refreshInspector(drawn.chosenAt >= 0 ? std::optional(agents.at(drawn.chosenAt)) : std::nullopt);
    return true;
}

void PlatformAgentsPage::refreshHead()
{
    const QList<PlatformAgent> &agents = m_props.model->agents();
    bool dot = false;
    for (const PlatformAgent &agent : agents) {
        if (!agent.state.isEnded() && AgentsPage::keeps(AgentsPage::Pill::needsYou, agent))
            dot = true;
    }
    PageHead::Props head { .title = u"Agents"_s };
    for (const AgentsPage::Tab tab : AgentsPage::allTabs)
        head.tabs.append(PageHead::Tab {
            .value = QVariant::fromValue(tab),
            .title = AgentsPage::title(tab),
            .count = AgentsPage::count(agents, tab),
            .dot = tab == AgentsPage::Tab::live && dot,
            .id = u"agents-tab-"_s + AgentsPage::raw(tab),
        });
    head.selection = { [this] { return QVariant::fromValue(m_state.tab); },
        [this](const QVariant &value) { setTab(value.value<AgentsPage::Tab>()); } };
    // The head is made again only when what it shows changed: its tabs, counts and dot, and
    // which trailing controls it holds.
    const QStringList shape { AgentsPage::raw(m_state.tab), agents.isEmpty() ? u"empty"_s : u"listed"_s };
    QStringList key = shape;
    for (const PageHead::Tab &tab : head.tabs)
        key << tab.title << QString::number(tab.count.value_or(-1)) << (tab.dot ? u"dot"_s : QString());
    if (key == m_headKey)
        return;
    const bool sameShape = m_headKey && m_headKey->mid(0, shape.size()) == shape;
    m_headKey = key;
    if (sameShape) {
        // Only counts or the dot changed: the tabs read on in place, and the controls beside
        // them stay as they are.
        m_head->setTabs(std::move(head.tabs));
        return;
    }
    if (!agents.isEmpty()) {
        const bool live = m_state.tab == AgentsPage::Tab::live;
        head.trailing = [this, live](QWidget *parent) {
            QList<QWidget *> controls;
            if (live)
                controls.append(
                    new LibraryViewSwitch({ .layout = { [this] { return layout(); },
                                                [this](const LibraryViews::Layout &chosen) { setLayout(chosen); } } },
                        parent));
            controls.append(KitPageAdd::make(
                u"New agent"_s,
                [shell = QPointer<AppShell>(m_props.shell)] {
                    if (shell)
                        shell->setLaunchRequested(true);
                },
                parent));
            return controls;
        };
    }
    m_head->setProps(std::move(head));
}

void PlatformAgentsPage::refreshBanners()
{
    const PlatformModel &shownModel = *m_props.model;
    const std::optional<ThisMacPausedBanner> pausedNow = ThisMacPausedBanner::of(
        shownModel.agents(), shownModel.devices(), thisDevice(), QTimeZone::systemTimeZone());
    const std::optional<QString> failureNow = m_state.failure ? m_state.failure : shownModel.failure();
    // The banners are made again only when one of them would read differently.
    QStringList key;
    if (pausedNow)
        key << u"paused"_s << pausedNow->lead << pausedNow->text << pausedNow->button;
    if (m_state.reopenRefusal)
        key << u"refused"_s << m_state.reopenRefusal->agent.id << m_state.reopenRefusal->refusal.words
            << (m_state.reopenRefusal->refusal.offersCloud ? u"cloud"_s : QString());
    if (failureNow)
        key << u"failure"_s << *failureNow;
    if (key == m_bannersKey)
        return;
    m_bannersKey = key;
    while (QLayoutItem *item = m_bannerColumn->takeAt(0)) {
        if (QWidget *banner = item->widget()) {
            banner->hide();
            banner->deleteLater();
        }
        delete item;
    }
    const PlatformModel &model = *m_props.model;
    if (const std::optional<ThisMacPausedBanner> paused
        = ThisMacPausedBanner::of(model.agents(), model.devices(), thisDevice(), QTimeZone::systemTimeZone())) {
        auto *banner = new KitBanner({
            .tone = KitTone::warn,
            .lead = paused->lead,
            .text = paused->text,
            .button = paused->button,
            .buttonRole = KitRole::primary,
            .action =
                [shell = QPointer<AppShell>(m_props.shell)] {
                    if (!shell)
                        return;
                    shell->setChosen(true);
                    shell->setSection(AppSection::of(AppSection::Page::thisMac));
                },
        });
        KitIdentity::setIdentifier(*banner, u"agents-this-mac-paused"_s);
        m_bannerColumn->addWidget(banner);
    }
    if (m_state.reopenRefusal) {
        const AgentsPageState::ReopenRefusal refused = *m_state.reopenRefusal;
        KitBanner::Props props { .tone = KitTone::warn, .text = refused.refusal.words };
        if (refused.refusal.offersCloud) {
            props.button = EndedAgentStart::cloudTitle.toString();
            props.action = [self = QPointer<PlatformAgentsPage>(this), agent = refused.agent] {
                if (self)
                    self->startEnded(agent, true);
            };
        }
        auto *banner = new KitBanner(std::move(props));
        KitIdentity::setIdentifier(*banner, u"reopen-refused"_s);
        m_bannerColumn->addWidget(banner);
    }
    const std::optional<QString> failure = m_state.failure ? m_state.failure : model.failure();
    if (failure) {
        auto *banner = new KitBanner({ .tone = KitTone::bad, .text = *failure });
        KitIdentity::setIdentifier(*banner, u"agents-failure"_s);
        m_bannerColumn->addWidget(banner);
    }
    m_banners->setVisible(m_bannerColumn->count() > 0);
}

void PlatformAgentsPage::refreshTools()
{
    const bool live = m_state.tab == AgentsPage::Tab::live;
    const QList<PlatformBoard> boards = m_props.shell->boards().support().boards();
    QStringList key { AgentsPage::raw(m_state.tab) };
    for (const PlatformBoard &board : boards)
        key << board.id << board.name;
    if (m_tools && key == m_toolsKey) {
        for (QWidget *filter : m_tools->filters()) {
            if (auto *menu = qobject_cast<LibraryMenu *>(filter))
                menu->refresh();
        }
        return;
    }
    m_toolsKey = key;

    QList<QWidget *> filters;
    if (live) {
        LibraryMenu::Props where { .label = u"Where"_s };
        for (const AgentsPage::Where place : AgentsPage::allPlaces)
            where.options.append(LibraryMenu::Option { QVariant::fromValue(place), AgentsPage::title(place) });
        where.selection = { [this] { return QVariant::fromValue(m_state.place); },
            [this](const QVariant &value) { setPlace(value.value<AgentsPage::Where>()); } };
        filters.append(new LibraryMenu(std::move(where)));

        LibraryMenu::Props board { .label = u"Board"_s };
        board.options = { { QVariant(u"any"_s), u"Any"_s }, { QVariant(u"none"_s), u"Not on a board"_s } };
        for (const PlatformBoard &listed : boards)
            board.options.append(LibraryMenu::Option { QVariant(QString(u":"_s + listed.id)), listed.name });
        board.selection = { [this] { return QVariant(boardKey(m_state.boardFilter)); },
            [this](const QVariant &value) { setBoardFilter(boardFilterOf(value.toString())); } };
        filters.append(new LibraryMenu(std::move(board)));

        LibraryMenu::Props sort { .label = u"Sort"_s };
        for (const AgentsPage::Sort order : AgentsPage::allSorts)
            sort.options.append(LibraryMenu::Option { QVariant::fromValue(order), AgentsPage::title(order) });
        sort.selection = { [this] { return QVariant::fromValue(m_state.sort); },
            [this](const QVariant &value) { setSort(value.value<AgentsPage::Sort>()); } };
        filters.append(new LibraryMenu(std::move(sort)));
    } else {
        LibraryMenu::Props sort { .label = u"Sort"_s };
        for (const AgentsPage::EndedSort order : AgentsPage::allEndedSorts)
            sort.options.append(LibraryMenu::Option { QVariant::fromValue(order), AgentsPage::title(order) });
        sort.selection = { [this] { return QVariant::fromValue(m_state.endedSort); },
            [this](const QVariant &value) { setEndedSort(value.value<AgentsPage::EndedSort>()); } };
        filters.append(new LibraryMenu(std::move(sort)));
    }

    auto *tools = new LibraryTools({
        .prompt = live ? u"Search your agents"_s : u"Search ended agents"_s,
        .search = { [this] { return m_state.search; }, [this](const QString &text) { setSearch(text); } },
        .filters = filters,
    });
    if (m_tools) {
        m_tools->hide();
        m_tools->deleteLater();
    }
    m_tools = tools;
    m_toolsSlot->layout()->addWidget(tools);
}

KitTable *PlatformAgentsPage::table() const
{
    return qobject_cast<KitTable *>(m_content);
}

LibraryGrid *PlatformAgentsPage::grid() const
{
    return qobject_cast<LibraryGrid *>(m_content);
}

void PlatformAgentsPage::replaceContent(QWidget *content)
{
    if (m_content) {
        // The old content may be running the click that brought this change about.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_areaColumn->addWidget(content);
}

void PlatformAgentsPage::refreshArea(
    const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents, const std::optional<QString> &chosenID)
{
    const bool ended = m_state.tab == AgentsPage::Tab::ended;
    QString kind;
    if (ended && rows.isEmpty() && m_state.search.isEmpty())
        kind = u"ended-empty"_s;
    else if (rows.isEmpty())
        kind = u"nothing"_s;
    else if (!ended && layout() == LibraryViews::Layout::cards)
        kind = u"cards"_s;
    else
        kind = ended ? u"ended-table"_s : u"live-table"_s;

    if (kind == u"live-table"_s || kind == u"ended-table"_s) {
        if (kind != m_contentKind || !table())
            m_shownRows.clear();
        m_cardRows.clear();
        m_contentKind = kind;
        m_builtRows.clear();
        refreshTable(rows, agents, chosenID, ended);
        return;
    }
    m_shownRows.clear();
    if (kind == u"cards"_s) {
        m_builtRows.clear();
        refreshCards(rows, chosenID);
        return;
    }
    m_cardRows.clear();
    if (kind == m_contentKind && rows == m_builtRows && m_builtVersion == m_recordsVersion && m_content)
        return;
    m_contentKind = kind;
    m_builtRows = rows;
    m_builtVersion = m_recordsVersion;

    if (kind == u"ended-empty"_s) {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, emptyPanelTop, 0, 0);
        column->addWidget(new KitEmptyPanel({
                              .glyph = KitGlyph::agents,
                              .words = EmptyWords::endedAgents(),
                              .primaryGlyph = std::nullopt,
                              .primaryRole = KitRole::secondary,
                              .primary =
                                  [self = QPointer<PlatformAgentsPage>(this)] {
                                      if (self)
                                          self->setTab(AgentsPage::Tab::live);
                                  },
                          }),
            0, Qt::AlignHCenter);
        KitIdentity::setIdentifier(*holder, u"agents-ended-empty"_s);
        replaceContent(holder);
        return;
    }
    if (kind == u"nothing"_s) {
        QLabel *label = KitText::label(nothingHere.toString(), WorkspaceFont::font(13), &WorkspaceTheme::secondary);
        label->setContentsMargins(0, nothingSpace, 0, nothingSpace);
        KitIdentity::setIdentifier(*label, u"agents-nothing"_s);
        replaceContent(label);
        return;
    }
}

void PlatformAgentsPage::refreshCards(const QList<AgentsTableRow> &rows, const std::optional<QString> &chosenID)
{
    LibraryGrid *shown = m_contentKind == u"cards"_s ? grid() : nullptr;
    m_contentKind = u"cards"_s;
    const std::optional<QString> wasChosen = shown ? m_cardChosen : std::nullopt;
    m_cardChosen = chosenID;
    if (!shown) {
        m_cardRows.clear();
        const QPointer<PlatformAgentsPage> self(this);
        shown = new LibraryGrid([self](const QString &id) -> QWidget * {
            const auto row = self ? self->m_cardRows.constFind(id) : QHash<QString, AgentsTableRow>::const_iterator();
            if (!self || row == self->m_cardRows.cend())
                return new QWidget;
            return self->cardOf(*row, id == self->m_cardChosen);
        });
        replaceContent(shown);
    }

    // A card is made again only when its row reads differently; the card it replaces, like the
    // card of an agent gone, may be running the click that brought this redraw about, so it
    // goes once that returns.
    const auto discard = [shown](const QString &id) {
        if (QWidget *card = shown->take(id)) {
            card->hide();
            card->deleteLater();
        }
    };
    QStringList ids;
    ids.reserve(rows.size());
    QHash<QString, AgentsTableRow> made;
    made.reserve(rows.size());
    bool remade = false;
    // How many of the cards there were are of agents still listed.
    qsizetype kept = 0;
    for (const AgentsTableRow &row : rows) {
        ids.append(row.id);
        // An agent listed twice has one card, of its first row, as the grid shows it once.
        if (made.contains(row.id))
            continue;
        const auto was = m_cardRows.constFind(row.id);
        if (was != m_cardRows.cend()) {
            ++kept;
            if (*was != row) {
                discard(row.id);
                remade = true;
            }
        }
        made.insert(row.id, row);
    }
    if (kept != m_cardRows.size()) {
        for (auto it = m_cardRows.cbegin(); it != m_cardRows.cend(); ++it) {
            if (!made.contains(it.key())) {
                discard(it.key());
                remade = true;
            }
        }
    }
    m_cardRows = std::move(made);
    // Cards of agents that came, or were made again, are built here; the others only move.
    if (remade || shown->items() != ids)
        shown->setItems(ids);

    // The cards kept take the choice moved from one agent to another; cards made just now
    // were made with it.
    if (wasChosen != chosenID) {
        for (const std::optional<QString> &id : { wasChosen, chosenID }) {
            auto *card = id ? qobject_cast<LibraryCard *>(shown->card(*id)) : nullptr;
            if (!card || card->props().item.selected == (id == chosenID))
                continue;
            LibraryCard::Props props = card->props();
            props.item.selected = id == chosenID;
            card->setProps(std::move(props));
        }
    }
}

QWidget *PlatformAgentsPage::cardOf(const AgentsTableRow &row, bool chosen)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QString id = row.id;
    return AgentsCells::card(row,
        { .selected = chosen,
            .select =
                [self, id] {
                    if (self)
                        self->select(id);
                },
            .open =
                [self, row] {
                    if (self)
                        self->open(row);
                },
            .menu = [self, row] { return self ? self->menuItems(row) : QList<AgentsRowMenu::Entry> {}; },
            .more = moreButton(row) });
}

void PlatformAgentsPage::refreshTable(const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents,
    const std::optional<QString> &chosenID, bool ended)
{
    PlatformModel *model = m_props.model;
    QList<AgentsCells::RecordFacts> facts;
    facts.reserve(agents.size());
    for (const PlatformAgent &agent : agents)
        facts.append(AgentsCells::factsOf(agent, *model));
    const QSet<QString> changed = m_shownRows.take(rows, facts, ended);
    QStringList ids;
    ids.reserve(rows.size());
    for (const AgentsTableRow &row : rows)
        ids.append(row.id);
    // The table's own list of identities, when it is the same, so the next redraw's
    // comparison of the two is one of a pointer.
    if (KitTable *shown = table(); shown && shown->props().rows == ids)
        ids = shown->props().rows;
    QList<int> shapes;
    shapes.reserve(facts.size());
    for (const AgentsCells::RecordFacts &fact : facts)
        shapes.append(fact.conflicts ? 1 : 0);
    m_tableRows = rows;
    drawTable(ids, shapes, chosenID, ended, changed, { agents, {} });
    m_drawn = Drawn { .ids = ids, .shapes = shapes };
}

void PlatformAgentsPage::drawTable(const QStringList &ids, const QList<int> &shapes,
    const std::optional<QString> &chosenID, bool ended, const QSet<QString> &changed, TableRecords records)
{
    KitTable *shown = table();
    if (shown && changed.isEmpty() && shown->props().rows == ids) {
        // Nothing a row shows changed: the rows stay as they are, and only the chosen agent
        // may have moved, so a click in a row finishes in the row it started in.
        shown->setSelected(chosenID);
        return;
    }

    // Each column is given its widest value; the board and team column goes first, then the
    // place, when the table cannot give every column that.
    const std::array<int, AgentsShownRows::columns> widest = m_shownRows.widest();
    QList<KitTable::Column> columns = ended ? AgentsCells::endedColumns() : AgentsCells::liveColumns();
    for (qsizetype column = 0; column < columns.size() && column < AgentsShownRows::columns; ++column)
        columns[column].least = widest[column];
    if (!ended) {
        columns[1].drop = 2;
        columns[3].drop = 1;
    }

    PlatformModel *model = m_props.model;
    const QPointer<PlatformAgentsPage> self(this);
    AppShell *shell = m_props.shell;
    KitTable::Props props {
        .columns = std::move(columns),
        .rows = ids,
        .selected = chosenID,
        .dim =
            [self](int row) {
                const AgentsTableRow *shown = self ? agentsPageRowAt(self->m_tableRows, row) : nullptr;
                return shown && shown->dim;
            },
        .onSelect =
            [self](int row) {
                if (self)
                    self->select(self->m_tableRows.value(row).id);
            },
        .menu = [self](int row, QWidget *parent) -> QMenu * {
            if (!self)
                return nullptr;
            const QList<AgentsRowMenu::Entry> entries = self->menuItems(self->m_tableRows.value(row));
            if (entries.isEmpty())
                return nullptr;
            return AgentsRowMenu::menu(entries, parent);
        },
        .trailing
        = [self](int row) -> QWidget * { return self ? self->moreButton(self->m_tableRows.value(row)) : nullptr; },
        .onOpen =
            [self](int row) {
                if (self)
                    self->open(self->m_tableRows.value(row));
            },
        .attention =
            [self](int row) {
                const AgentsTableRow *shown = self ? agentsPageRowAt(self->m_tableRows, row) : nullptr;
                return shown && shown->needsYou;
            },
        .cell = [self, model, shell, ended, records = std::move(records)](int row, int column) -> QWidget * {
            const AgentsTableRow *listed = self ? agentsPageRowAt(self->m_tableRows, row) : nullptr;
            if (!listed)
                return new QWidget;
            const AgentsTableRow &shown = *listed;
            // The record the row was made from, when it is still the one listed: looking it
            // up by id would read the whole list for every cell.
            const qsizetype at = records.order.isEmpty() ? row : records.order.value(row, -1);
            const PlatformAgent *agent = at >= 0 && at < records.agents.size() && records.agents.at(at).id == shown.id
                ? &records.agents.at(at)
                : nullptr;
            return ended ? AgentsCells::endedCell(shown, column, *model, agent)
                         : AgentsCells::cell(shown, column, *model, shell, agent);
        },
        .shape = [shapes](int row) { return shapes.value(row); },
    };
    if (shown) {
        shown->update(std::move(props), changed);
        return;
    }
    // Made inside the area, so from its first rows on it builds only those near the list's
    // viewport.
    replaceContent(new KitTable(std::move(props), m_area));
}

void PlatformAgentsPage::refreshInspector(const std::optional<PlatformAgent> &agent)
{
    if (!agent) {
        m_panelSlot->setShown(false);
        placePanel();
        return;
    }
    if (m_inspector->props().agent.id != agent->id) {
        AgentInspectorPanel::Props props = m_inspector->props();
        props.agent = *agent;
        props.account = m_props.account;
        props.clock = m_props.clock;
        const QPointer<PlatformAgentsPage> self(this);
        const QString id = agent->id;
        const auto current = [self, id]() -> std::optional<PlatformAgent> {
            return self ? AgentsCells::record(*self->m_props.model, id) : std::nullopt;
        };
        props.move = [self, current] {
            if (self && current()) {
                self->m_state.moving = current();
                self->refresh();
            }
        };
        props.end = [self, current] {
            if (self && current()) {
                self->m_state.ending = current();
                self->refresh();
            }
        };
        props.deleteAgent = [self, current] {
            if (self && current()) {
                self->m_state.deleting = current();
                self->refresh();
            }
        };
        props.startEnded = [self, current] {
            if (self && current())
                self->startEnded(*current(), false);
        };
        m_inspector->setProps(std::move(props));
    }
    m_panelSlot->setShown(true);
    // The table's narrowest width follows its rows.
    placePanel();
}

LaunchSheet *PlatformAgentsPage::launchSheet() const
{
    return qobject_cast<LaunchSheet *>(m_launchHost->sheet());
}

PlatformMoveSheet *PlatformAgentsPage::moveSheet() const
{
    return qobject_cast<PlatformMoveSheet *>(m_moveHost->sheet());
}

AgentSettingsSheet *PlatformAgentsPage::settingsSheet() const
{
    return m_settingsSheet.data();
}

void PlatformAgentsPage::refreshSheets()
{
    const QPointer<PlatformAgentsPage> self(this);
    // Each dialog closes only its own agent's state: a late answer of a dialog cancelled
    // earlier must not close the one opened since for another agent.
    const auto done = [self](std::optional<PlatformAgent> AgentsPageState::*slot, QString id) {
        return [self, slot, id](std::optional<QString> failure) {
            if (!self)
                return;
            self->m_state.failure = std::move(failure);
            if ((self->m_state.*slot) && (self->m_state.*slot)->id == id)
                (self->m_state.*slot).reset();
            self->refresh();
        };
    };
    const std::optional<PlatformAgent> ending = m_state.ending;
    const std::optional<PlatformAgent> deleting = m_state.deleting;
    const auto showIn = [](AgentsSheetHost *host, const std::optional<PlatformAgent> &agent, auto make) {
        const bool shown = agent.has_value();
        if (shown && host->sheet() && host->sheet()->property("agentID").toString() == agent->id)
            return;
        host->setProps({ .shown = false, .top = 30, .centred = true });
        if (shown)
            host->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [make, agent] {
                                QWidget *sheet = make(*agent);
                                sheet->setProperty("agentID", agent->id);
                                return sheet;
                            } });
    };
    PlatformModel *model = m_props.model;
    showIn(m_endHost, ending, [model, done](const PlatformAgent &agent) -> QWidget * {
        return new EndAgentDialog({ .agent = agent, .model = model, .done = done(&AgentsPageState::ending, agent.id) });
    });
    showIn(m_deleteHost, deleting, [model, done](const PlatformAgent &agent) -> QWidget * {
        return new DeleteAgentDialog(
            { .agent = agent, .model = model, .done = done(&AgentsPageState::deleting, agent.id) });
    });

    // Closing the sheet clears only its own agent's state, as the dialogs do, and leaves the
    // failure text as it was: neither sheet reports into it.
    const auto closes = [self](std::optional<PlatformAgent> AgentsPageState::*slot, QString id) {
        return [self, slot, id] {
            if (!self || !(self->m_state.*slot) || (self->m_state.*slot)->id != id)
                return;
            (self->m_state.*slot).reset();
            self->refresh();
        };
    };
    const std::optional<PlatformAgent> forking = m_state.forking;
    const bool forkShown = m_forkHost->sheet() && forking
        && m_forkHost->sheet()->property("agentID").toString() == forking->id;
    if (!forkShown) {
        m_forkHost->setProps({ .shown = false, .top = 30, .centred = false });
        if (forking) {
            AppShell *shell = m_props.shell;
            m_forkHost->setProps({ .shown = true, .top = 30, .centred = false, .sheet = [model, shell, closes, agent = *forking] {
                                      QWidget *sheet = new ForkSheet({ .model = model,
                                          .shell = shell,
                                          .source = agent,
                                          .done = closes(&AgentsPageState::forking, agent.id) });
                                      sheet->setProperty("agentID", agent.id);
                                      return sheet;
                                  } });
        }
    }

    if (!m_launching) {
        m_launchHost->setProps({ .shown = false, .top = LaunchSheet::top, .centred = false });
    } else if (!m_launchHost->sheet()) {
        AppShell *shell = m_props.shell;
        LarkwellAccount *account = m_props.account;
        const std::shared_ptr<Clock> clock = m_props.clock;
        // The connect sheet goes over the whole window, not inside the launch sheet that asks for
        // it, and goes with that launch sheet.
        const ConnectSheetHost::Presenter connectSheet = ConnectSheetHost::overWindow(m_props.connectSheet);
        m_launchHost->setProps({ .shown = true, .top = LaunchSheet::top, .centred = false, .sheet = [self, model, shell, account, clock, connectSheet] {
                                    LaunchSheet::Props props { .model = model,
                                        .shell = shell,
                                        .thisMac = &shell->thisMac(),
                                        .done =
                                            [self] {
                                                if (self)
                                                    self->setLaunching(false);
                                            },
                                        .account = account,
                                        .clock = clock,
                                        .connectSheet = connectSheet };
                                    AgentsSeedProps::launchSheet(props);
                                    return new LaunchSheet(std::move(props));
                                } });
    }

    // The move sheet works on the agent's current record; closing it forgets the move unless
    // it still runs, and clears only its own agent's state.
    const std::optional<PlatformAgent> moving = m_state.moving;
    const bool moveShown = m_moveHost->sheet() && moving
        && m_moveHost->sheet()->property("agentID").toString() == moving->id;
    if (!moveShown) {
        m_moveHost->setProps({ .shown = false, .top = 30, .centred = true });
        if (moving) {
            const QPointer<AppShell> shell(m_props.shell);
            const PlatformAgent agent = AgentsCells::record(*model, moving->id).value_or(*moving);
            const std::optional<QString> device = thisDevice();
            const std::shared_ptr<Clock> clock = m_props.clock;
            m_moveHost->setProps({ .shown = true, .top = 30, .centred = true, .sheet = [self, model, shell, agent, device, clock] {
                                      const QString id = agent.id;
                                      PlatformMoveSheet::Props props {
                                          .model = model,
                                          .agent = agent,
                                          .thisDevice = device,
                                          .shell = shell.data(),
                                          .preselected = std::nullopt,
                                          .openMerge =
                                              [shell, id](QString merge) {
                                                  if (shell)
                                                      shell->setSection(AppSection::mergeOf(id, merge));
                                              },
                                          .close =
                                              [self, id] {
                                                  if (!self)
                                                      return;
                                                  if (self->m_state.moving && self->m_state.moving->id == id)
                                                      self->m_state.moving.reset();
                                                  self->m_props.model->forgetMove(id);
                                                  self->refresh();
                                              },
                                          .clock = clock,
                                      };
                                      AgentsSeedProps::moveSheet(props);
                                      QWidget *sheet = new PlatformMoveSheet(std::move(props));
                                      sheet->setProperty("agentID", id);
                                      return sheet;
                                  } });
        }
    }

    const std::optional<PlatformAgent> settingsFor = m_state.settingsFor;
    const bool settingsShown = m_settingsSheet && settingsFor && m_settingsSheet->props().agent.id == settingsFor->id;
    if (!settingsShown) {
        if (m_settingsSheet) {
            // It may be the sheet whose Cancel asked for this: it goes once that returns.
            m_settingsSheet->hide();
            m_settingsSheet->deleteLater();
            m_settingsSheet = nullptr;
        }
        if (settingsFor) {
            const QPointer<AppShell> shell(m_props.shell);
            const auto openProfile = [shell](QString profile) {
                if (!shell)
                    return;
                shell->setSection(AppSection::of(AppSection::Page::profiles));
                QCoro::Task<void> opening = shell->profiles().open(std::move(profile));
            };
            AgentSettingsSheet::Props props {
                .agent = AgentsCells::record(*model, settingsFor->id).value_or(*settingsFor),
                .model = model,
                .openProfile = openProfile,
                .done = closes(&AgentsPageState::settingsFor, settingsFor->id),
                .top = 30,
                .centred = false,
            };
            props.seed = AgentsSeedProps::settingsSheet();
            // Made without the page and kept before it shows: showing starts its reading, and
            // a failure there redraws this page, which must find the sheet already made.
            m_settingsSheet = new AgentSettingsSheet(std::move(props), nullptr);
            m_settingsSheet->setParent(this);
            m_settingsSheet->raise();
            m_settingsSheet->show();
        }
    }
}

// ---- Coming into view and leaving ---------------------------------------------------------------------

void PlatformAgentsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ++m_visit;
    takeLaunchRequest();
    appearing(QPointer<PlatformAgentsPage>(this), m_visit);
}

void PlatformAgentsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_shown || isVisibleTo(nullptr))
        return;
    m_shown = false;
    // A refresh still under way finds another visit and starts no watch.
    ++m_visit;
    release();
}

void PlatformAgentsPage::release()
{
    // Only a watch this page took is given back, so a page that left before its refresh
    // ended cannot stop the poll another page holds.
    if (!m_watched)
        return;
    m_watched = false;
    m_props.model->unwatch();
}

QCoro::Task<void> PlatformAgentsPage::appearing(QPointer<PlatformAgentsPage> self, quint64 visit)
{
    QPointer<PlatformModel> model(self->m_props.model);
    if (self->m_props.refresh)
        co_await self->m_props.refresh();
    else
        co_await model->refresh();
    if (!self || !model || self->m_visit != visit || !self->m_shown || self->m_watched)
        co_return;
    model->watch();
    self->m_watched = true;
}

void PlatformAgentsPage::placePanel()
{
    const KitTable *shown = table();
    const int listNeeds = (shown ? shown->minimumTableWidth() : 0) + listMargins.left() + listMargins.right();
    m_panelOver = m_body->width() - m_inspector->width() < listNeeds;
    const int slot = m_panelSlot->width();
    const QRect frame(m_body->width() - slot, 0, slot, m_body->height());
    if (m_panelSlot->geometry() != frame)
        m_panelSlot->setGeometry(frame);
    m_panelSlot->raise();
    const QMargins beside(0, 0, m_panelOver ? 0 : slot, 0);
    if (m_body->layout()->contentsMargins() != beside)
        m_body->layout()->setContentsMargins(beside);
}

bool PlatformAgentsPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_body || watched == m_panelSlot) && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placePanel();
    if (watched == m_area) {
        if (event->type() == QEvent::Enter)
            setPointerInside(true);
        else if (event->type() == QEvent::Leave)
            setPointerInside(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
