/*
 * Builds the agents page and, on each refresh, picks the cheapest way to bring its table up to
 * date. Setters go through change() and model signals through version counters; both lead to
 * refresh(), which updates head, sheets, banners, tools and pills before the rows. The rows are
 * first patched by redrawChanged(); failing that they are reordered, then refiltered, and in the
 * last resort rebuilt. These paths compare against m_drawn, the snapshot of the last table, whose
 * indexes must line up with m_tableRows. Caches recognise an unchanged list by its data pointer
 * and size while holding a copy of it. A visit, from show to hide, holds at most one watch on the
 * model.
 */
#include "PlatformAgentsPage.h"

#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/PlatformDevice.h"
#include "AgentsCells.h"
#include "AgentsLayoutChoice.h"
#include "AgentsPanelSlot.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentGroups.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/RowAction.h"
#include "Presentation/ThisMacPausedBanner.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/Tour/TourTarget.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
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
#include <limits>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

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
    // The colon keeps board ids apart from the two fixed words: a board whose id is "none" becomes
    // ":none", which boardFilterOf() reads back as that board and not as the filter for agents on
    // no board.
    return u":"_s + filter.id;
}

// Inverse of boardKey(): ":b7" gives the board "b7". A key that is neither "none" nor led by a
// colon, an empty one included, falls back to any(), so an unknown menu value widens the list
// instead of emptying it.
AgentsPage::BoardFilter boardFilterOf(const QString &key)
{
    if (key == u"none"_s)
        return AgentsPage::BoardFilter::none();
    if (key.startsWith(u':'))
        return AgentsPage::BoardFilter::board(key.mid(1));
    return AgentsPage::BoardFilter::any();
}

// Keeps the order of the agents given, because callers use the result both as a frozen row order
// and to find the first row.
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
        // The colour is read at each paint, so a repaint is enough to show another theme
        // background. Qt clips the fill to the region being painted.
        painter.fillRect(rect(), WorkspaceTheme::background());
    }
};

// The rows a redraw hands the table, with the agent id and shape of each, in the table's order.
struct AgentsRowsDrawn
{
    explicit AgentsRowsDrawn(qsizetype size)
    {
        rows.reserve(size);
        ids.reserve(size);
        shapes.reserve(size);
    }

    // The three lists grow together, so index i means the same row in each of them. Callers pass 1
    // as the shape of an agent whose record has conflicts and 0 for the others.
    void add(std::shared_ptr<const AgentsTableRow> row, QString id, int shape)
    {
        rows.append(std::move(row));
        ids.append(std::move(id));
        shapes.append(shape);
    }

    QList<std::shared_ptr<const AgentsTableRow>> rows;
    QStringList ids;
    QList<int> shapes;
};

} // namespace

PlatformAgentsPage::PlatformAgentsPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // The model and the shell are used below without further checks, and a release build drops
    // this assertion, so the caller must supply both. The account, the defaults, the clock and the
    // refresh function may be missing; each is tested where it is used.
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
                // The button only raises a request on the shell. The page answers it through
                // launchRequestedChanged and takeLaunchRequest(), the same road the "New agent"
                // button in the head takes. The QPointer covers a shell destroyed before the
                // click.
                if (shell)
                    shell->setLaunchRequested(true);
            },
    };
    m_emptyPage = new KitEmptyPage(std::move(empty));
    // The empty page and the body both take the full stretch; refresh() shows exactly one of them,
    // depending on whether the model has any agents.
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
    // The viewport must not fill itself, or it would cover the colour painted by the background
    // widget behind it.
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
    // Enter and Leave on the area reach eventFilter(), which freezes the row order while the
    // pointer is over the rows. The filter sits on the area alone, so the pointer over the pills
    // or the tools freezes nothing.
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
    // list the width beside it.
    m_panelSlot = new AgentsPanelSlot(m_inspector, m_body);
    tourTarget(m_panelSlot, TourTarget::agentPanel);
    // Both are watched because the panel is placed by hand: a resize of the body moves its
    // trailing edge, and a resize of the slot changes the width the list may use.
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
    // A change of agents leaves m_othersVersion alone. That is what lets redrawChanged() patch
    // only the agents that differ instead of giving up at once.
    connect(model, &PlatformModel::agentsChanged, this, [this] {
        ++m_recordsVersion;
        refresh();
    });
    // These changes can alter any row, not just those of changed agents. Raising m_othersVersion
    // makes redrawChanged() and drawnStillHolds() refuse the snapshot, so the following refresh
    // goes the whole way.
    const auto records = [this] {
        ++m_recordsVersion;
        ++m_othersVersion;
        refresh();
    };
    for (auto signal : { &PlatformModel::profilesChanged, &PlatformModel::devicesChanged, &PlatformModel::teamsChanged,
             &PlatformModel::dismissalsChanged, &PlatformModel::ownSettingsChanged,
             &PlatformModel::restartsUnderWayChanged })
        connect(model, signal, this, records);
    // A failure only concerns the banners, so no version moves and the rows drawn remain usable.
    connect(model, &PlatformModel::failureChanged, this, &PlatformAgentsPage::refresh);
    connect(&m_props.shell->boards(), &BoardsModel::supportChanged, this, records);
    connect(&m_props.shell->thisMac(), &ThisMacModel::statusChanged, this, records);
    // While the page is hidden the request is left pending on the shell; showEvent() takes it when
    // the page comes into view.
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
    // Gives back the watch if the page is destroyed while shown. The model must still exist at
    // that point when a watch is held.
    release();
}

// ---- State ---------------------------------------------------------------------------------

void PlatformAgentsPage::setState(AgentsPageState state)
{
    // Replaces the whole state at once. If the new state carries a held order but filters or sorts
    // differently from the old one, change() replaces that held order with a fresh sort.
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
    // The same text again costs no redraw. The other setters here have no such test and refresh
    // even when the value is unchanged.
    if (search == m_state.search)
        return;
    change([&] { m_state.search = search; });
}

void PlatformAgentsPage::select(const QString &id)
{
    // The id is not checked against the list. If that agent is not shown, the first row is chosen
    // in its place while m_state.selected stays as it is, so the agent becomes the chosen one
    // again once a filter lets it back in.
    change([&] { m_state.selected = id; });
}

LibraryViews::Layout PlatformAgentsPage::layout() const
{
    // With a store at hand the choice is read anew on each call, so a layout written elsewhere is
    // seen without a signal. m_layout only answers when there is no store.
    return defaults() ? AgentsLayoutChoice::read(defaults()) : m_layout;
}

void PlatformAgentsPage::setLayout(LibraryViews::Layout layout)
{
    // Both the member and the store are written before refresh(), because the redraw asks layout()
    // and would otherwise draw the old one.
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
    // While an order is held, records may change but the rows keep the pinned order. It also makes
    // shownOrder() return nothing, so redraws during the hold go the whole way and leave no
    // snapshot. Entering draws nothing itself, since the order pinned is the one on show.
    if (inside) {
        // A freeze already held keeps its order.
        m_state.heldOrder = idsOf(displayed());
        return;
    }
    // Leaving without a hold has nothing to undo. Otherwise the hold is dropped before the
    // refresh, so the rows return to the order the current sort gives.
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
    // The key is taken before the change so that the two can be compared after it. If [a, b, c] is
    // held and a new sort gives [c, a, b], the hold moves to [c, a, b]. It must come from
    // sorted(): displayed() would apply the old hold again and the new sort would not show. A
    // change that leaves the key alone, keeps the hold.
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
    // The request is cleared before the sheet opens, so it is answered once. If clearing it
    // signals a change, the nested call finds no request and returns at the test above.
    m_props.shell->setLaunchRequested(false);
    setLaunching(true);
}

// ---- Computed values --------------------------------------------------------------------------

DefaultsStore *PlatformAgentsPage::defaults() const
{
    // The page's own store goes before the model's. The pointer is borrowed from whichever holds
    // it and may be null, which layout() allows for.
    if (m_props.defaults)
        return m_props.defaults.get();
    return m_props.model->localDefaults().get();
}

QDateTime PlatformAgentsPage::now() const
{
    // An injected clock replaces the system's for the row words, the credits state and the test of
    // whether drawn rows have gone stale, so these agree on the time.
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
    return AgentGroups::answers(m_props.model->devices(), device);
}

QList<PlatformAgent> PlatformAgentsPage::sorted() const
{
    // This is the order the filters and the sort give, whether or not one is held; displayed()
    // adds the hold. The ended tab uses only the search and its own sort: pill, place and board
    // filter stay in m_state but have no effect there.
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
    // A held order is a list of ids that displayed() applies to the records, so it cannot be given
    // as places from the sort. Callers treat the missing value as a sign to use displayed() and to
    // keep no snapshot.
    if (m_state.heldOrder)
        return std::nullopt;
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const QList<PlatformProfileSummary> &profiles = m_props.model->profiles();
    const QList<PlatformDevice> &devices = m_props.model->devices();
    const std::optional<QString> device = thisDevice();
    // Comparing pointer and size is enough because the members hold copies that share the model's
    // buffers: while they do, the memory cannot be reused for another list, and a write to the
    // model's list detaches it to a new address. The device is a plain value and is compared as
    // such.
    const bool sameRecords = m_orderAgents.constData() == agents.constData() && m_orderAgents.size() == agents.size()
        && m_orderProfiles.constData() == profiles.constData() && m_orderProfiles.size() == profiles.size()
        && m_orderDevices.constData() == devices.constData() && m_orderDevices.size() == devices.size()
        && m_orderDevice == device;
    if (!sameRecords) {
        // Cached orders are places in one particular list, so none of them means anything once the
        // agents, the profiles, the devices or this device differ.
        m_orders.clear();
        m_orderAgents = agents;
        m_orderProfiles = profiles;
        m_orderDevices = devices;
        m_orderDevice = device;
    }
    const QStringList key = m_state.filterKey();
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (m_orders.at(i).first == key) {
            // The order just used moves to the front, so the one dropped below is the one unused
            // for longest.
            m_orders.move(i, 0);
            return m_orders.first().second;
        }
    }
    // The result holds places in the model's list rather than records. With agents [a, b, c] and a
    // sort that shows c and then a, it is {2, 0}; no agent is copied to find it.
    AgentsPage::Readings &read = readings();
    QList<qsizetype> order = m_state.tab == AgentsPage::Tab::ended
        ? AgentsPage::endedOrder(agents, read, m_state.search, m_state.endedSort)
        : AgentsPage::liveOrder(agents, read, m_state.pill, m_state.place, m_state.boardFilter, m_state.search,
            m_state.sort, device, [this](const QString &shown) { return macOnline(shown); });
    // A few: a keystroke taken back, a tab or a sort changed back.
    constexpr qsizetype kept = 4;
    m_orders.prepend({ key, order });
    // After five different keys A to E the list holds E, D, C and B, and going back to A means
    // sorting again.
    if (m_orders.size() > kept)
        m_orders.removeLast();
    return order;
}

AgentsPage::Readings &PlatformAgentsPage::readings() const
{
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const QList<PlatformProfileSummary> &profiles = m_props.model->profiles();
    // Profile names are part of a reading, so the old readings can only be reused, in whole or in
    // part, while the profiles are the same list.
    const bool sameProfiles = m_readings && m_readProfiles.constData() == profiles.constData()
        && m_readProfiles.size() == profiles.size();
    if (sameProfiles && m_readAgents.constData() == agents.constData() && m_readAgents.size() == agents.size())
        return *m_readings;
    const auto profile = [this](const PlatformAgent &agent) { return profileName(agent); };
    // Agents whose name and profile stay keep their readings; only the others are folded.
    AgentsPage::Readings made = AgentsPage::readings(
        agents, profile, sameProfiles ? &*m_readings : nullptr, sameProfiles ? &m_readAgents : nullptr);
    // Replaced only now, because the call above may still read the previous readings together with
    // the agents they were made for. The three members must move together or a later comparison
    // would match readings to the wrong list.
    m_readings = std::move(made);
    m_readAgents = agents;
    m_readProfiles = profiles;
    return *m_readings;
}

bool PlatformAgentsPage::shownAlone(const PlatformAgent &agent) const
{
    // Runs the ordinary filters over a list of one: a result that is not empty means the agent
    // passes them. redrawChanged() uses this to test single agents without filtering the whole
    // list again.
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
    // The zone and the credits state can change without any signal this page listens to, so both
    // are read each time and put in the key beside the counter the signals raise. Rows are reused
    // only while the three strings are equal.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    const CreditsMeter::State credits = CreditsMeter::of(plan, now(), zone).state;
    return { QString::number(m_surroundings), QString::number(int(credits)), QString::fromUtf8(zone.id()) };
}

// What every row of one redraw is made for, read once for all of them.
struct PlatformAgentsPage::RowMaking
{
    BoardsSupport boards;
    std::optional<QString> device;
    QTimeZone zone;
    CreditsMeter::State credits {};
    QDateTime at;
    // `at` in milliseconds since the epoch, read once for every row.
    qint64 atMs = 0;
    quint64 list = 0;
};

PlatformAgentsPage::RowMaking PlatformAgentsPage::rowMaking() const
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<AccountPlan> plan = m_props.account ? m_props.account->plan() : std::optional<AccountPlan>();
    // Has a side effect besides gathering values: it drops cached rows made for other
    // surroundings. It must therefore run before madeRow() in each pass, and its result serves
    // that whole pass, so the rows share one time.
    RowMaking making { .boards = m_props.shell->boards().support(),
        .device = thisDevice(),
        .zone = zone,
        .credits = CreditsMeter::of(plan, now(), zone).state,
        .at = now(),
        .list = listVersion() };
    making.atMs = making.at.toMSecsSinceEpoch();
    // Rows made for other surroundings, another plan's credits or another zone are made again.
    const QStringList surroundings = rowSurroundings();
    if (surroundings != m_madeFor) {
        // Both caches hold rows made for the old surroundings, so they go together. Resetting
        // m_placeList cuts the cache by place off from the list it was filled for.
        m_madeRows.clear();
        m_placeList = 0;
        m_madeFor = surroundings;
    }
    return making;
}

quint64 PlatformAgentsPage::listVersion() const
{
    // Held, so no other list can stand at the same place while this one is counted.
    const QList<PlatformAgent> &agents = m_props.model->agents();
    // Turns "is this the same list?" into a number that rows can carry. A row noted at place 7 of
    // version 3 can be found again at place 7 by comparing two integers, as long as the version
    // has not moved on.
    if (agents.constData() != m_versionedList.constData() || agents.size() != m_versionedList.size()) {
        m_versionedList = agents;
        ++m_listVersion;
    }
    return m_listVersion;
}

PlatformAgentsPage::SharedRow PlatformAgentsPage::madeRow(const PlatformAgent &agent, qsizetype place,
    const RowMaking &making, QDateTime *changesAt, quint64 *made) const
{
    // Looks for the row in three steps: by its place in the current list, then by the agent's id,
    // and last by making it. A negative place skips the first step. The optional outputs are the
    // earliest time at which a row reads differently, which is only ever brought forward, and the
    // serial of the made row.
    const QDateTime &at = making.at;
    const qint64 atMs = making.atMs;
    if (place >= 0 && m_placeList == making.list && place < m_placeSlot.size()) {
        if (const qint32 slot = m_placeSlot.at(place); slot >= 0) {
            const PlaceMade &known = m_placeMade.at(slot);
            // The row holds from the moment it was made up to, but not including, its next change.
            // Made at 10:00:10 with a change due at 10:01:00, it serves at 10:00:59 and no longer
            // at 10:01:00. A clock set back before 10:00:10 also misses.
            if (known.madeAt <= atMs && atMs < known.changesAt) {
                // The largest integer stands for a row whose words never change with time; passing
                // it on would set a deadline where there is none. Otherwise the earlier time wins:
                // a deadline of 10:05 and a row due at 10:01 leave 10:01.
                if (changesAt && known.changesAt != std::numeric_limits<qint64>::max()
                    && (!changesAt->isValid() || known.changesAt < changesAt->toMSecsSinceEpoch()))
                    *changesAt = QDateTime::fromMSecsSinceEpoch(known.changesAt, QTimeZone::utc());
                if (made)
                    *made = known.serial;
                return known.row;
            }
        }
    }
    // Kept by place for the next read of the same list.
    const auto keepAtPlace = [&](const MadeRow &entry) {
        if (place < 0)
            return;
        // One slot per agent of the list, with -1 for no row yet, pointing into a compact list of
        // the rows made. A list of 1000 agents with 3 on show has 1000 small slots but only 3 full
        // entries. Another list empties both, as its places mean other agents.
        if (m_placeList != making.list || m_placeSlot.size() != m_props.model->agents().size()) {
            m_placeList = making.list;
            m_placeSlot = QList<qint32>(m_props.model->agents().size(), -1);
            m_placeMade.clear();
        }
        if (place >= m_placeSlot.size())
            return;
        // Times are kept as milliseconds so that the lookup by place compares plain integers, and
        // an invalid time becomes the largest one, which lets a single test cover rows that do not
        // change with time.
        PlaceMade known { .row = entry.row,
            .serial = entry.serial,
            .madeAt = entry.madeAt.toMSecsSinceEpoch(),
            .changesAt = entry.changesAt.isValid() ? entry.changesAt.toMSecsSinceEpoch()
                                                   : std::numeric_limits<qint64>::max() };
        if (const qint32 slot = m_placeSlot.at(place); slot >= 0) {
            m_placeMade[slot] = std::move(known);
        } else {
            m_placeSlot[place] = qint32(m_placeMade.size());
            m_placeMade.append(std::move(known));
        }
    };
    auto found = m_madeRows.find(agent.id);
    // Still the row the record and the clock make: the same record, and the clock has not
    // gone back nor reached the next step of the row's time words. A record at a place of the
    // model's list it was found the same at, in that very list, is the same without reading
    // it again: a keystroke that shows a thousand rows again compares none of their records.
    if (found != m_madeRows.end() && found->madeAt <= at && (!found->changesAt.isValid() || at < found->changesAt)
        && ((place >= 0 && found->list == making.list && found->place == place) || found->agent == agent)) {
        // The row may have been matched by comparing whole records. Noting the list and the place
        // here spares the next read of the same list that comparison.
        if (place >= 0) {
            found->list = making.list;
            found->place = place;
            keepAtPlace(*found);
        }
        if (changesAt && found->changesAt.isValid() && (!changesAt->isValid() || found->changesAt < *changesAt))
            *changesAt = found->changesAt;
        if (made)
            *made = found->serial;
        return found->row;
    }
    const PlatformModel &model = *m_props.model;
    SharedRow row = std::make_shared<const AgentsTableRow>(AgentsTable::row(agent, model.profiles(), making.boards,
        model.devices(), making.device, making.credits, at, model.teams(), making.zone));
    // An invalid time means the row's words do not depend on the clock from here on; it sets no
    // deadline.
    const QDateTime next = AgentsTable::rowChangesAt(agent, at, making.zone);
    if (changesAt && next.isValid() && (!changesAt->isValid() || next < *changesAt))
        *changesAt = next;
    // Takes the place of an older entry for the same id. Each row made gets a new serial, so an
    // equal serial means the very same row and not merely one for the same agent.
    const auto entry = m_madeRows.insert(agent.id,
        MadeRow { .agent = agent,
            .row = row,
            .madeAt = at,
            .changesAt = next,
            .list = place >= 0 ? making.list : 0,
            .place = place,
            .serial = ++m_madeSerial });
    keepAtPlace(*entry);
    if (made)
        *made = m_madeSerial;
    return row;
}

QList<AgentsTableRow> PlatformAgentsPage::rowsMade(
    const QList<PlatformAgent> &agents, QDateTime *changesAt, const QList<qsizetype> *places) const
{
    // Index i of places belongs to index i of agents. Without places, or past their end, a row is
    // looked up by id alone, as redrawChanged() does for single agents.
    const RowMaking making = rowMaking();
    QList<AgentsTableRow> made;
    made.reserve(agents.size());
    for (qsizetype i = 0; i < agents.size(); ++i)
        made.append(*madeRow(agents.at(i), places ? places->value(i, -1) : -1, making, changesAt));
    // Forgotten agents are not kept for ever: a list far smaller than what is kept starts over.
    if (m_madeRows.size() > 2 * std::max<qsizetype>(m_props.model->agents().size(), 64)) {
        // The limit is twice the number of agents, counted as at least 64: 10 agents allow 128
        // kept rows, 100 agents allow 200. The result is not affected, because it holds copies of
        // the rows.
        m_madeRows.clear();
        m_placeList = 0;
    }
    return made;
}

std::optional<PlatformAgent> PlatformAgentsPage::chosen() const
{
    const QStringList ids = idsOf(displayed());
    if (ids.isEmpty())
        return std::nullopt;
    // Follows the same rule as refresh(): the selected agent if it is on show, otherwise the first
    // row. With no rows there is no chosen agent.
    const QString id = m_state.selected && ids.contains(*m_state.selected) ? *m_state.selected : ids.first();
    return AgentsCells::record(*m_props.model, id);
}

// ---- Row actions ---------------------------------------------------------------------------------

// ---- Drawing ----------------------------------------------------------------------------------------

void PlatformAgentsPage::refresh()
{
    // The title bar's crumb names the tab on show ("Agents / Ended"), not always the first.
    MarketplaceCrumb::shared().setAgents(AgentsPage::title(m_state.tab));
    refreshHead();
    const bool empty = m_props.model->agents().isEmpty();
    m_emptyPage->setVisible(empty);
    m_body->setVisible(!empty);
    // Sheets are refreshed before the early return below, so that the launch sheet can open from
    // the empty page too.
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
        QList<LibraryViews::Pill<AgentsPage::Pill>> pills;
        const Counts &counted = counts();
        for (size_t i = 0; i < AgentsPage::allPills.size(); ++i)
            pills.append({ AgentsPage::allPills[i], AgentsPage::title(AgentsPage::allPills[i]), counted.pills[i] });
        // Redraws that move no count leave the pills alone. When one does, the existing selection
        // is handed back so that the pills go on reading and writing m_state.
        if (pills != m_pillsKey) {
            m_pills->setProps({ .pills = LibraryPills::items(pills), .selection = m_pills->props().selection });
            m_pillsKey = std::move(pills);
        }
    }
    swapTables();
    if (redrawChanged())
        return;
    // The snapshot is taken out before the rows are touched, so that no path can leave an outdated
    // one behind. A draw that ends in a table puts a new one in m_drawn, and the rest of it is
    // filled in below.
    std::optional<Drawn> before = std::exchange(m_drawn, std::nullopt);
    // One order for the rows and the chosen agent: the list is sorted once per redraw.
    const QList<PlatformAgent> &all = m_props.model->agents();
    const std::optional<QList<qsizetype>> order = shownOrder();
    // The records shown are copied only when their rows are made: a new order of the rows
    // drawn reads none of them.
    QList<PlatformAgent> shown;
    if (!order)
        shown = displayed();
    const qsizetype count = order ? order->size() : shown.size();
    // Reads row i from either source without copying: through the order into the model's list, or
    // straight from the list built for a held order. The references hold only while neither list
    // changes.
    const auto shownAt = [&](qsizetype i) -> const PlatformAgent & { return order ? all.at(order->at(i)) : shown.at(i); };
    std::optional<PlatformAgent> agent;
    qsizetype chosenAt = -1;
    if (count > 0) {
        // Starts at the first row and stays there when the selected agent is not among the rows
        // shown.
        qsizetype picked = 0;
        if (m_state.selected) {
            for (qsizetype i = 0; i < count; ++i) {
                if (shownAt(i).id == *m_state.selected) {
                    picked = i;
                    break;
                }
            }
        }
        agent = AgentsCells::record(*m_props.model, shownAt(picked).id);
        // This is a place in the model's list, not a row number, and it stays -1 while an order is
        // held, since there is no order to take it from.
        if (order)
            chosenAt = order->at(picked);
    }
    QDateTime at = now();
    QDateTime changesAt;
    const std::optional<QString> chosenID = agent ? std::optional(agent->id) : std::nullopt;
    // Tried from the cheapest on. A reorder makes no row, a refilter makes only those that come
    // in, and the last branch asks for all. The last branch must also work after a refilter that
    // gave up halfway, when m_tableRows has already been altered, so it relies on none of the
    // drawn rows.
    if (before && order && onlyReorders(*before, *order, at)) {
        redrawReordered(*before, *order, chosenID);
        // The rows are the ones made then, and read on when they would have.
        at = before->madeAt;
        changesAt = before->changesAt;
    } else if (before && order && redrawRefiltered(*before, *order, chosenID, at, &changesAt)) {
        // Drawn: the rows kept read on when they would have, and the rows come when theirs do.
    } else {
        if (order) {
            shown.reserve(order->size());
            for (const qsizetype place : *order)
                shown.append(all.at(place));
        }
        refreshArea(rowsMade(shown, &changesAt, order ? &*order : nullptr), shown, chosenID);
    }
    refreshInspector(agent);
    // No snapshot is kept for a held order or when the area shows something other than a table.
    // The next refresh then goes the whole way.
    if (!order || !m_drawn || !table()) {
        m_drawn.reset();
        return;
    }
    // What the next redraw needs to touch only the agents whose records change.
    Drawn &drawn = *m_drawn;
    // The copy shares the model's buffer. It serves to recognise the same list later and, once the
    // model has moved on, as the old side of the comparison in redrawChanged().
    drawn.agents = all;
    drawn.orderKey = orderKey();
    // Taken from m_madeFor and not computed again, because it must name the surroundings the rows
    // were really made for.
    drawn.surroundings = m_madeFor;
    drawn.others = m_othersVersion;
    drawn.ended = m_state.tab == AgentsPage::Tab::ended;
    drawn.order = *order;
    if (before && before->rowOf.size() == all.size()) {
        // The places of the list drawn before are the only ones marked: a keystroke clears and
        // marks the rows it drew and shows, not every agent of the list.
        drawn.rowOf = std::move(before->rowOf);
        for (const qsizetype place : std::as_const(before->order)) {
            if (place >= 0 && place < drawn.rowOf.size())
                drawn.rowOf[place] = -1;
        }
    } else {
        drawn.rowOf = QList<qsizetype>(all.size(), -1);
    }
    // rowOf is the inverse of order: an order of {4, 0} sets rowOf[4] to 0 and rowOf[0] to 1, and
    // agents not on show keep -1.
    for (qsizetype row = 0; row < order->size(); ++row)
        drawn.rowOf[order->at(row)] = row;
    drawn.madeAt = at;
    drawn.changesAt = changesAt;
    // What was asked for and what is shown are kept apart: selected may name an agent the filters
    // hide, while chosenID is the row picked in its place. A later redraw compares selected to see
    // whether the choice has changed.
    drawn.selected = m_state.selected;
    drawn.chosenID = agent ? std::optional(agent->id) : std::nullopt;
    drawn.chosenAt = chosenAt;
}

bool PlatformAgentsPage::drawnStillHolds(const Drawn &drawn, const QDateTime &at) const
{
    // Tells whether the drawn rows may be used again in another order or under other filters. It
    // does not compare the order key, since its callers are asked exactly when that may differ.
    // The same list, the same kind of table, the same surroundings and a clock still inside the
    // rows' time window are all required.
    const bool ended = m_state.tab == AgentsPage::Tab::ended;
    if (!table() || drawn.ended != ended || m_contentKind != (ended ? u"ended-table"_s : u"live-table"_s)
        || (!ended && layout() == LibraryViews::Layout::cards) || drawn.others != m_othersVersion)
        return false;
    const QList<PlatformAgent> &agents = m_props.model->agents();
    if (agents.constData() != drawn.agents.constData() || agents.size() != drawn.agents.size())
        return false;
    if (at < drawn.madeAt || (drawn.changesAt.isValid() && at >= drawn.changesAt)
        || drawn.surroundings != rowSurroundings())
        return false;
    return true;
}

bool PlatformAgentsPage::onlyReorders(const Drawn &drawn, const QList<qsizetype> &order, const QDateTime &at) const
{
    if (!drawnStillHolds(drawn, at))
        return false;
    // Equal sizes are needed for the argument below. With places {2, 5, 7} drawn, the order {7, 2,
    // 5} passes, while {7, 2, 3} fails because place 3 has no row.
    if (order.isEmpty() || order.size() != drawn.order.size() || drawn.ids.size() != order.size()
        || m_tableRows.size() != order.size())
        return false;
    // As many as before, each drawn before and none twice (the order holds each place once):
    // the same agents.
    return std::ranges::all_of(order, [&](qsizetype place) {
        return place >= 0 && place < drawn.rowOf.size() && drawn.rowOf.at(place) >= 0;
    });
}

void PlatformAgentsPage::redrawReordered(
    const Drawn &drawn, const QList<qsizetype> &order, const std::optional<QString> &chosenID)
{
    // Relies on onlyReorders() having answered true: each place then has a drawn row, and since no
    // place comes twice, no row is moved out a second time.
    AgentsRowsDrawn built(order.size());
    // Each row drawn goes to one place of the new order: moved, not copied.
    for (const qsizetype place : order) {
        const qsizetype was = drawn.rowOf.at(place);
        built.add(std::move(m_tableRows[was]), drawn.ids.at(was), drawn.shapes.value(was));
    }
    m_tableRows = std::move(built.rows);
    // No row shows anything new: the table keeps every row it built and only places them.
    drawTable(built.ids, built.shapes, chosenID, drawn.ended, {}, { drawn.agents, order });
    // The ids and shapes are moved only after drawTable() has read them. The remaining fields are
    // filled in by refresh().
    m_drawn = Drawn { .ids = std::move(built.ids), .shapes = std::move(built.shapes) };
}

bool PlatformAgentsPage::redrawRefiltered(const Drawn &drawn, const QList<qsizetype> &order,
    const std::optional<QString> &chosenID, const QDateTime &at, QDateTime *changesAt)
{
    // Keeps the rows that stay, makes those that come and sets aside those that go. With places
    // {3, 8, 1} drawn and {3, 4, 1} wanted, 8 is hidden, 4 is made, and 3 and 1 are moved over as
    // they are. The tests up to the hiding change nothing, so an early refusal leaves the drawn
    // rows intact.
    if (!drawnStillHolds(drawn, at))
        return false;
    const bool ended = drawn.ended;
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const qsizetype drawnRows = drawn.order.size();
    if (order.isEmpty() || drawn.ids.size() != drawnRows || drawn.shapes.size() != drawnRows
        || m_tableRows.size() != drawnRows || drawn.rowOf.size() != agents.size())
        return false;
    // The rows drawn that stay come in the order they had: the same sort over fewer or more.
    qsizetype last = -1;
    for (const qsizetype place : order) {
        if (place < 0 || place >= agents.size())
            return false;
        const qsizetype row = drawn.rowOf.at(place);
        if (row < 0)
            continue;
        // Rows met as 0 and then 2 go on; 2 and then 0 means another sort, which this path does
        // not draw. Equality is refused as well, so a place listed twice cannot have its row moved
        // out twice.
        if (row <= last)
            return false;
        last = row;
    }

    // The rows that go keep their widths aside, for when the search is taken back.
    QList<bool> stays(drawnRows, false);
    for (const qsizetype place : order) {
        if (const qsizetype row = drawn.rowOf.at(place); row >= 0)
            stays[row] = true;
    }
    const qsizetype staying = std::count(stays.cbegin(), stays.cend(), true);
    // The shorter list of ids is handed over. Of 1000 rows with 3 staying, 997 go, so the 3 that
    // stay are named; of 20 rows with 18 staying, the 2 that go are hidden one by one.
    if (drawnRows - staying > staying) {
        QStringList kept;
        kept.reserve(staying);
        for (qsizetype row = 0; row < drawnRows; ++row) {
            if (stays.at(row))
                kept.append(drawn.ids.at(row));
        }
        m_shownRows.hideAllBut(kept);
    } else {
        for (qsizetype row = 0; row < drawnRows; ++row) {
            if (!stays.at(row))
                m_shownRows.hide(drawn.ids.at(row));
        }
    }
    const RowMaking making = rowMaking();
    PlatformModel &model = *m_props.model;
    AgentsRowsDrawn built(order.size());
    QSet<QString> changed;
    // Starts from the deadline of the rows drawn, and new rows can only bring it forward. If the
    // row that set it has just left, the deadline is merely early and costs a rebuild sooner than
    // needed, but no row shows outdated time words.
    QDateTime next = drawn.changesAt;
    bool twice = false;
    for (const qsizetype place : order) {
        if (const qsizetype row = drawn.rowOf.at(place); row >= 0) {
            built.add(std::move(m_tableRows[row]), drawn.ids.at(row), drawn.shapes.at(row));
            continue;
        }
        const PlatformAgent &agent = agents.at(place);
        quint64 serial = 0;
        SharedRow made = madeRow(agent, place, making, &next, &serial);
        const AgentsCells::RecordFacts facts = AgentsCells::factsOf(agent, model);
        // Only rows reported as anew join the set that drawTable() is told to draw again. The
        // serial tells apart two rows made for the same agent at different times.
        switch (m_shownRows.show(*made, facts, ended, serial)) {
        case AgentsShownRows::Showing::again:
            break;
        case AgentsShownRows::Showing::anew:
            changed.insert(agent.id);
            break;
        case AgentsShownRows::Showing::already:
            twice = true;
            break;
        }
        built.add(std::move(made), agent.id, facts.conflicts ? 1 : 0);
    }
    m_shownRows.trimAside();
    m_tableRows = std::move(built.rows);
    if (twice) {
        // One agent's rows at two places are the whole way's to draw: what the table shows is
        // forgotten, so it answers every row.
        m_shownRows.clear();
        // By now the old rows have been moved into m_tableRows and no snapshot is set, so the
        // caller has to draw all the rows. The deadline passed in is left unwritten.
        return false;
    }
    drawTable(built.ids, built.shapes, chosenID, ended, changed, { agents, order });
    m_drawn = Drawn { .ids = std::move(built.ids), .shapes = std::move(built.shapes) };
    *changesAt = next;
    return true;
}

bool PlatformAgentsPage::redrawChanged()
{
    // Patches the table when only a few records changed, came or went under the same filters and
    // sort. It compares the lists, then checks that the cheap way gives the right result, and only
    // then alters the snapshot. Each refusal comes before the first alteration, so returning false
    // leaves all of it usable for refresh().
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
    // A clock before the time of making or at the first due change makes the time words of the
    // drawn rows unreliable, and other surroundings may alter any of them.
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
    // The same buffer means the same records, and the comparison is skipped. This is the case
    // when, for instance, only the selection changed.
    if (agents.constData() != was.constData() || agents.size() != was.size()) {
        const qsizetype count = agents.size();
        const qsizetype before = was.size();
        placeNow = QList<qsizetype>(before, -1);
        qsizetype i = 0;
        qsizetype j = 0;
        // Walks both lists side by side and looks one agent ahead to tell a gone one from a new
        // one. From [a, b, c] to [a, c, d]: a pairs up, b is gone because c follows it, c pairs
        // up, and d is added at the end. That gives placeNow {0, -1, 1}, removed {1} and added
        // {2}.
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
                // Neither list explains the difference within one step, so the two are taken as
                // one gone and one come. Going from [a, b, c] to [c] ends with c both added and
                // removed; the search below finds it in both lists and the whole way is taken.
                removed.append(j++);
                added.append(i++);
            }
            // Tested at each step, so two very different lists are given up after a few dozen
            // steps instead of being walked to the end.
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
            // The last argument is the place to skip: -1 in the old list, where any match counts,
            // and the agent's own place in the new one, where only a second listing does.
            if (listedElsewhere(was, agents.at(i).id, -1) || listedElsewhere(agents, agents.at(i).id, i))
                return false;
        }
        for (const qsizetype j : removed) {
            if (listedElsewhere(agents, was.at(j).id, -1))
                return false;
        }
        // With nobody come or gone, each agent has the place it had, and an empty placeNow lets
        // the steps below skip renumbering.
        if (added.isEmpty() && removed.isEmpty())
            placeNow.clear();
    }
    // Each changed agent keeps its place when the filters keep it as they did and it sorts
    // alike; the order of the others does not depend on it.
    for (const auto &[i, j] : changed) {
        const bool shown = shownAlone(agents.at(i));
        // Places before and now differ, so the old row is looked up with j and the record with i.
        // An agent that starts or stops passing the filters would need a row added or removed,
        // which this path does only for agents that came or went.
        if (shown != (drawn.rowOf.at(j) >= 0))
            return false;
        const bool alike = ended ? AgentsPage::sortsAlike(m_state.endedSort, agents.at(i), was.at(j))
                                 : AgentsPage::sortsAlike(m_state.sort, agents.at(i), was.at(j));
        // How a hidden agent sorts does not matter, so only a shown one can force the whole way
        // here.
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

    // All checks have passed, and from here on the snapshot and the rows are altered in place.
    // Nothing below may give up, or the two would be left half changed. The set collects the ids
    // whose rows the table has to draw again.
    QSet<QString> rebuilt;
    if (!placeNow.isEmpty()) {
        // The rows of the gone agents go, from the last up so the places above hold.
        std::sort(removedRows.begin(), removedRows.end(), std::greater<>());
        for (const qsizetype row : std::as_const(removedRows)) {
            m_shownRows.forget(drawn.ids.at(row));
            rebuilt.insert(drawn.ids.at(row));
            // The row leaves the order, the ids, the rows and the shapes together; missing one of
            // them would shift each row below it against the others.
            drawn.order.removeAt(row);
            drawn.ids.removeAt(row);
            m_tableRows.removeAt(row);
            drawn.shapes.removeAt(row);
        }
        // The order still holds places in the old list and is translated to the new one. The gone
        // agents' rows had to be removed first, as their new place is -1.
        for (qsizetype &place : drawn.order)
            place = placeNow.at(place);
        // The others keep their order; a come agent goes where the sort puts it, after those
        // that sort alike and stand before it in the list, as a sort of the whole list would.
        for (const qsizetype i : std::as_const(addedShown)) {
            const PlatformAgent &agent = agents.at(i);
            // The parameter is a place in the list, not a row of the table. Agents that sort alike
            // are ordered by place: a newcomer at place 5 goes after an equal at place 3 and
            // before an equal at place 6.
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
            // A binary search for the first row the newcomer goes before, which needs the rows to
            // be in sorted order already. Each newcomer is inserted before the next is placed, so
            // several of them also end up in order among themselves.
            const qsizetype row = std::partition_point(drawn.order.cbegin(), drawn.order.cend(),
                                      [&comesBefore](qsizetype place) { return !comesBefore(place); })
                - drawn.order.cbegin();
            QDateTime changesAt;
            AgentsTableRow made = rowsMade({ agent }, &changesAt).value(0);
            // The table's deadline is that of its earliest row, so a new row may bring it forward
            // but not push it back.
            if (changesAt.isValid() && (!drawn.changesAt.isValid() || changesAt < drawn.changesAt))
                drawn.changesAt = changesAt;
            const AgentsCells::RecordFacts facts = AgentsCells::factsOf(agent, *m_props.model);
            m_shownRows.retake(made, facts, ended);
            rebuilt.insert(agent.id);
            drawn.order.insert(row, i);
            drawn.ids.insert(row, agent.id);
            drawn.shapes.insert(row, facts.conflicts ? 1 : 0);
            m_tableRows.insert(row, std::make_shared<const AgentsTableRow>(std::move(made)));
        }
        // Built anew because the list may have another length and the rows have moved. The loop
        // over changed agents below looks rows up by their new places and depends on it.
        drawn.rowOf = QList<qsizetype>(agents.size(), -1);
        for (qsizetype row = 0; row < drawn.order.size(); ++row)
            drawn.rowOf[drawn.order.at(row)] = row;
    }
    // The name was refers to this very member, so after this line it reads the new list; the old
    // records are gone for the rest of the method.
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
        // A record can change without its row reading differently. The row is stored again either
        // way, but it is drawn again only if retake() reports a change.
        if (m_shownRows.retake(made, facts, ended))
            rebuilt.insert(agent.id);
        drawn.shapes[row] = facts.conflicts ? 1 : 0;
        m_tableRows[row] = std::make_shared<const AgentsTableRow>(std::move(made));
    }
    // Rows that came or went can change which row is first and where the chosen agent stands, so
    // the choice is worked out again even when the selection is the same.
    if (m_state.selected != drawn.selected || !placeNow.isEmpty()) {
        // A choice of an agent not shown (or gone) leaves the first row chosen.
        const qsizetype picked = m_state.selected ? std::max<qsizetype>(drawn.ids.indexOf(*m_state.selected), 0) : 0;
        drawn.selected = m_state.selected;
        // Some row is left at this point, because an empty result was refused above, so picked is
        // a valid index.
        drawn.chosenID = drawn.ids.at(picked);
        drawn.chosenAt = drawn.order.at(picked);
    }
    drawTable(drawn.ids, drawn.shapes, drawn.chosenID, ended, rebuilt, { drawn.agents, drawn.order });
    refreshInspector(drawn.chosenAt >= 0 ? std::optional(agents.at(drawn.chosenAt)) : std::nullopt);
    return true;
}

const PlatformAgentsPage::Counts &PlatformAgentsPage::counts() const
{
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const QList<PlatformDevice> &devices = m_props.model->devices();
    // The devices matter because the pills ask whether an agent's Mac is online. Holding copies of
    // both lists makes pointer and size enough to recognise them.
    const bool sameDevices = m_counts && m_countedDevices.constData() == devices.constData()
        && m_countedDevices.size() == devices.size();
    if (sameDevices && m_countedAgents.constData() == agents.constData() && m_countedAgents.size() == agents.size())
        return *m_counts;
    const AgentsPage::MacOnline online = [this](const QString &device) { return macOnline(device); };
    // One agent's share of every count, added (1) or taken away (-1).
    const auto tally = [&online](Counts &counts, const PlatformAgent &agent, int by) {
        // Adding and taking away run through the same code so that they cancel exactly. An agent
        // that goes from live to terminated is first taken out of the live tab and its pills, then
        // added to the ended tab, which has no pills.
        const bool ended = agent.state == PlatformAgentState::terminated;
        counts.tabs[ended ? 1 : 0] += by;
        if (!agent.state.isEnded() && AgentsPage::keeps(AgentsPage::Pill::needsYou, agent))
            counts.needsYou += by;
        if (ended)
            return;
        for (size_t i = 0; i < AgentsPage::allPills.size(); ++i) {
            if (AgentsPage::keeps(AgentsPage::allPills[i], agent, online))
                counts.pills[i] += by;
        }
    };
    const auto lined = [&] {
        // With other devices the old share of an agent can no longer be worked out: taking it away
        // would use today's online state and not the one it was counted with. The counts then
        // start from zero.
        if (!sameDevices || m_countedAgents.size() != agents.size())
            return false;
        for (qsizetype i = 0; i < agents.size(); ++i) {
            if (m_countedAgents.at(i).id != agents.at(i).id)
                return false;
        }
        return true;
    };
    Counts next;
    if (lined()) {
        // The same agents at the same places: only the records that changed move the counts.
        next = *m_counts;
        for (qsizetype i = 0; i < agents.size(); ++i) {
            const PlatformAgent &was = m_countedAgents.at(i);
            const PlatformAgent &now = agents.at(i);
            // Equal records would be taken away and added back with no effect, so they are passed
            // over.
            if (was == now)
                continue;
            tally(next, was, -1);
            tally(next, now, 1);
        }
    } else {
        for (const PlatformAgent &agent : agents)
            tally(next, agent, 1);
    }
    m_counts = next;
    m_countedAgents = agents;
    m_countedDevices = devices;
    return *m_counts;
}

void PlatformAgentsPage::refreshHead()
{
    const QList<PlatformAgent> &agents = m_props.model->agents();
    const Counts &counted = counts();
    const bool dot = counted.needsYou > 0;
    PageHead::Props head { .title = u"Agents"_s };
    for (const AgentsPage::Tab tab : AgentsPage::allTabs)
        head.tabs.append(PageHead::Tab {
            .value = QVariant::fromValue(tab),
            .title = AgentsPage::title(tab),
            .count = counted.tabs[tab == AgentsPage::Tab::ended ? 1 : 0],
            .dot = tab == AgentsPage::Tab::live && dot,
            .id = u"agents-tab-"_s + AgentsPage::raw(tab),
        });
    head.selection = { [this] { return QVariant::fromValue(m_state.tab); },
        [this](const QVariant &value) { setTab(value.value<AgentsPage::Tab>()); } };
    // The head is made again only when what it shows changed: its tabs, counts and dot, and
    // which trailing controls it holds.
    const QStringList shape { AgentsPage::raw(m_state.tab), agents.isEmpty() ? u"empty"_s : u"listed"_s };
    QStringList key = shape;
    // A missing count is written as -1, which keeps it apart from a count of 0.
    for (const PageHead::Tab &tab : head.tabs)
        key << tab.title << QString::number(tab.count.value_or(-1)) << (tab.dot ? u"dot"_s : QString());
    if (key == m_headKey)
        return;
    // The first two entries of the key are the tab and whether there are agents; they decide which
    // controls stand beside the tabs. A count going from 4 to 5 leaves them equal and only the
    // tabs are set, while a switch to the ended tab makes the head anew.
    const bool sameShape = m_headKey && m_headKey->mid(0, shape.size()) == shape;
    m_headKey = key;
    if (sameShape) {
        // Only counts or the dot changed: the tabs read on in place, and the controls beside
        // them stay as they are.
        m_head->setTabs(std::move(head.tabs));
        return;
    }
    // Without agents the head carries no controls, as the empty page has its own button for a new
    // one.
    if (!agents.isEmpty()) {
        const bool live = m_state.tab == AgentsPage::Tab::live;
        // The controls are made when the head asks for them and are children of the widget it
        // passes. live is captured by value and matches the tab this head was made for; another
        // tab changes the shape and brings a new function.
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
    // The page's own failure hides the model's while it is set.
    const std::optional<QString> failureNow = m_state.failure ? m_state.failure : shownModel.failure();
    // The banners are made again only when one of them would read differently.
    QStringList key;
    // Each banner's part opens with its own word, so the same text moving from one kind of banner
    // to another still changes the key.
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
    // takeAt() hands over the layout item, which has to be deleted here, while the widget is a
    // separate object. The banner is hidden at once and deleted later, because the redraw may have
    // been started by the banner's own button, whose handler is still running.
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
            // The agent is captured by value, so the button still has it if m_state.reopenRefusal
            // is replaced or cleared before the click.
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
    // The holder is hidden when it has no banners; the layout then leaves out its spacing too, and
    // no gap opens above the tools.
    m_banners->setVisible(m_bannerColumn->count() > 0);
}

void PlatformAgentsPage::refreshTools()
{
    const bool live = m_state.tab == AgentsPage::Tab::live;
    const QList<PlatformBoard> boards = m_props.shell->boards().support().boards();
    QStringList key { AgentsPage::raw(m_state.tab) };
    for (const PlatformBoard &board : boards)
        key << board.id << board.name;
    // With the same tab and the same boards the tools stay and the menus only read their selection
    // again. The search field must survive here: each keystroke leads to a refresh, and a new
    // field would lose the focus and the cursor.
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
        // The option values are the strings boardKey() gives, so that the current filter matches
        // one of them and the setter can read it back with boardFilterOf().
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
    // The old tools are deleted later and not at once, since one of their own menus may have
    // caused this call. The search text lives in m_state and so carries over to the new field,
    // also from one tab to the other.
    if (m_tools) {
        m_tools->hide();
        m_tools->deleteLater();
    }
    m_tools = tools;
    m_toolsSlot->layout()->addWidget(tools);
}

KitTable *PlatformAgentsPage::table() const
{
    // The area holds one content widget at a time. This is null when that is a grid, some other
    // widget or nothing, and callers use it to test whether a table is on show.
    return qobject_cast<KitTable *>(m_content);
}

LibraryGrid *PlatformAgentsPage::grid() const
{
    return qobject_cast<LibraryGrid *>(m_content);
}

void PlatformAgentsPage::refreshInspector(const std::optional<PlatformAgent> &agent)
{
    if (!agent) {
        m_panelSlot->setShown(false);
        placePanel();
        return;
    }
    // Only another agent gives the panel new properties. For the same agent the panel follows the
    // model by itself, so a changed record does not set it up again.
    if (m_inspector->props().agent.id != agent->id) {
        AgentInspectorPanel::Props props = m_inspector->props();
        props.agent = *agent;
        props.account = m_props.account;
        props.clock = m_props.clock;
        const QPointer<PlatformAgentsPage> self(this);
        const QString id = agent->id;
        // The record is looked up by id when a button is pressed, not when the panel is filled.
        // The action thus works on the latest record and does nothing if the agent or the page has
        // gone in the meantime.
        const auto current = [self, id]() -> std::optional<PlatformAgent> {
            return self ? AgentsCells::record(*self->m_props.model, id) : std::nullopt;
        };
        props.move = [self, current] {
            if (self && current()) {
                // Written straight to the state and not through change(), since opening a sheet
                // touches neither the filters nor the sort; refresh() then brings up the sheet.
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
    placePanel();
}

// ---- Coming into view and leaving ---------------------------------------------------------------------

void PlatformAgentsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Further show events within one visit, such as a restored window, must not start a second
    // refresh and watch.
    if (m_shown)
        return;
    m_shown = true;
    ++m_visit;
    takeLaunchRequest();
    // Runs on without being waited for. It gets a guarded pointer and the number of this visit, so
    // that it can tell later whether its visit is still the current one.
    appearing(QPointer<PlatformAgentsPage>(this), m_visit);
}

void PlatformAgentsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising the window also sends a hide event, but Qt still counts the page as visible then,
    // so the visit and its watch go on.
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
    // The page is used before the first wait only; after it, both the page and the model may have
    // been destroyed. That is why each is held by a guarded pointer and tested before use.
    QPointer<PlatformModel> model(self->m_props.model);
    if (self->m_props.refresh)
        co_await self->m_props.refresh();
    else
        co_await model->refresh();
    // Shown, hidden and shown again gives the visits 1, 2 and 3. A refresh started in visit 1
    // finds 3 and ends without a watch, and the one started in visit 3 takes it. Without the
    // number both could call watch(), while release() gives back only one.
    if (!self || !model || self->m_visit != visit || !self->m_shown || self->m_watched)
        co_return;
    model->watch();
    // Set together with the call to watch(), since release() goes by this flag alone.
    self->m_watched = true;
}

void PlatformAgentsPage::placePanel()
{
    // The list keeps the width left beside the panel; a table wider than that scrolls sideways.
    const int slot = m_panelSlot->width();
    // In a body 1000 wide with a slot of 320, the panel starts at 680, and the right margin of 320
    // below leaves the list the same 680.
    const QRect frame(m_body->width() - slot, 0, slot, m_body->height());
    if (m_panelSlot->geometry() != frame)
        m_panelSlot->setGeometry(frame);
    m_panelSlot->raise();
    const QMargins beside(0, 0, slot, 0);
    // Setting only what differs matters because resizing the slot comes back here through
    // eventFilter(); the second pass finds nothing to change and the exchange ends.
    if (m_body->layout()->contentsMargins() != beside)
        m_body->layout()->setContentsMargins(beside);
}

bool PlatformAgentsPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_body || watched == m_panelSlot) && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placePanel();
    // Moving from one row to another inside the area sends it no Leave, as the pointer is still
    // within it or its children, so one hold lasts for the whole stay.
    if (watched == m_area) {
        if (event->type() == QEvent::Enter)
            setPointerInside(true);
        else if (event->type() == QEvent::Leave)
            setPointerInside(false);
    }
    // The events are only observed and go on to the widgets they were meant for.
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
