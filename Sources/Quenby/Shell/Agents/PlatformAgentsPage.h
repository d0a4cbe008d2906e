#pragma once

#include "AgentsPageState.h"
#include "AgentsRowMenu.h"
#include "AgentsShownRows.h"
#include "Credentials/ConnectRuntime.h"
#include "Library/LibraryViews.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Agentd/PlatformDevice.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace quenby {

class AgentInspectorPanel;
class AgentsPanelSlot;
class CreditsBanner;
class LaunchSheet;
class PlatformMoveSheet;
class AgentSettingsSheet;
class AgentsSheetHost;
class AppShell;
class Clock;
class DefaultsStore;
class KitEmptyPage;
class KitTable;
class LarkwellAccount;
class LibraryGrid;
class LibraryPills;
class LibraryTools;
class PageHead;
class PlatformModel;
struct AgentsTableRow;

// The Agents page of the workspace window: the Live and Ended tabs, the state pills, the
// place, board and search filters and the sorts over the platform model's agents, shown as a
// table or a grid of cards beside the side panel of the chosen agent, with the banners of
// this computer, a refused start and the last failure above them.
//
// The page computes its lists afresh from the model on every redraw (the rules are
// AgentsPage's and AgentsTable's); what it keeps is the person's choices (AgentsPageState),
// which can be forced from outside, and what it drew last, so a redraw touches only the rows,
// cards, banners, pills and head whose values changed. The table gives its columns the width
// of their widest values and leaves out the board column, then the place column, sooner than
// cut a label or a value. While shown it holds one watch of the model's agent list:
// it refreshes, then watches, and gives the watch back when it hides — only a watch it took.
class PlatformAgentsPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *model = nullptr;
        AppShell *shell = nullptr;
        // Where the layout choice is kept; none takes the model's store.
        std::shared_ptr<DefaultsStore> defaults;
        // The signed-in account, whose plan decides the rows' credits; null counts as no plan.
        LarkwellAccount *account = nullptr;
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // The refresh awaited before the watch starts; empty means the model's own.
        std::function<QCoro::Task<void>()> refresh;
        // Makes the connect sheet the launch sheet offers when the chosen profile's runtime is
        // not connected (see LaunchSheet::Props); empty offers none.
        std::function<QWidget *(
            ConnectRuntime runtime, std::function<void()> connected, std::function<void()> close, QWidget *parent)>
            connectSheet;
    };

    static constexpr QMargins listMargins { 32, 18, 32, 40 };
    static constexpr int listSpacing = 14;
    static constexpr int emptyPanelTop = 40;
    static constexpr int nothingSpace = 28;
    static constexpr QStringView nothingHere = u"Nothing here right now.";

    explicit PlatformAgentsPage(Props props, QWidget *parent = nullptr);
    ~PlatformAgentsPage() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // ---- State -----------------------------------------------------------------------------
    [[nodiscard]] const AgentsPageState &state() const { return m_state; }
    // Forces the whole state (renders and tests) and redraws.
    void setState(AgentsPageState state);
    void setTab(AgentsPage::Tab tab);
    void setPill(AgentsPage::Pill pill);
    void setPlace(AgentsPage::Where place);
    void setBoardFilter(AgentsPage::BoardFilter filter);
    void setSort(AgentsPage::Sort sort);
    void setEndedSort(AgentsPage::EndedSort sort);
    void setSearch(const QString &search);
    // A click on a row or card.
    void select(const QString &id);
    [[nodiscard]] LibraryViews::Layout layout() const;
    void setLayout(LibraryViews::Layout layout);
    // The pointer entered (true) or left the agents area: the row order holds while inside.
    void setPointerInside(bool inside);
    // The launch sheet was asked for (by the shell's request) and not closed yet.
    [[nodiscard]] bool launching() const { return m_launching; }
    void setLaunching(bool launching);

    // ---- Computed afresh on every read ------------------------------------------------------
    [[nodiscard]] std::optional<QString> profileName(const PlatformAgent &agent) const;
    [[nodiscard]] bool macOnline(const QString &device) const;
    [[nodiscard]] QList<PlatformAgent> sorted() const;
    // The display order: `sorted`, or the held order while the pointer is over the rows.
    [[nodiscard]] QList<PlatformAgent> displayed() const;
    [[nodiscard]] QList<AgentsTableRow> rows() const;
    // The rows of these agents, in their order.
    [[nodiscard]] QList<AgentsTableRow> rowsOf(const QList<PlatformAgent> &agents) const;
    [[nodiscard]] std::optional<PlatformAgent> chosen() const;

    // ---- Row actions -------------------------------------------------------------------------
    // The row's menu entries, as its context menu and its ••• button offer them; none for a
    // row whose agent the model no longer lists.
    [[nodiscard]] QList<AgentsRowMenu::Entry> menuItems(const AgentsTableRow &row);
    // The restart entry: asks first for a running agent, else restarts at once.
    void askRestart(const PlatformAgent &agent);
    // Restarts without asking; a failure goes into the failure banner. Not cancelled by leaving.
    QCoro::Task<void> restart(PlatformAgent agent);
    // The restart question while it is up; null otherwise.
    [[nodiscard]] QMessageBox *restartAlert() const;
    // Puts the agent on the board; a failure goes into the failure banner. Not cancelled by
    // leaving.
    QCoro::Task<void> moveToBoard(PlatformAgent agent, QString board);
    // A double click: a live agent's page opens through the shell; an ended agent opens nothing.
    void open(const AgentsTableRow &row);
    // Starts an ended agent again, where it was or in the cloud. Not cancelled by leaving.
    QCoro::Task<void> startEnded(PlatformAgent agent, bool cloud);

    // ---- Parts, for the shell's tests ------------------------------------------------------------
    [[nodiscard]] PageHead *head() const { return m_head; }
    [[nodiscard]] KitEmptyPage *emptyPage() const { return m_emptyPage; }
    [[nodiscard]] LibraryTools *tools() const { return m_tools; }
    [[nodiscard]] LibraryPills *pills() const { return m_pills; }
    [[nodiscard]] QWidget *banners() const { return m_banners; }
    // The agents area's current content: the table, the grid, the empty panel or the text.
    [[nodiscard]] QWidget *areaContent() const { return m_content; }
    [[nodiscard]] KitTable *table() const;
    [[nodiscard]] LibraryGrid *grid() const;
    [[nodiscard]] AgentInspectorPanel *inspector() const { return m_inspector; }
    [[nodiscard]] QWidget *agentsArea() const { return m_area; }
    [[nodiscard]] AgentsSheetHost *endHost() const { return m_endHost; }
    [[nodiscard]] AgentsSheetHost *deleteHost() const { return m_deleteHost; }
    [[nodiscard]] AgentsSheetHost *forkHost() const { return m_forkHost; }
    [[nodiscard]] AgentsSheetHost *moveHost() const { return m_moveHost; }
    [[nodiscard]] AgentsSheetHost *launchHost() const { return m_launchHost; }
    // The launch sheet while it is shown; null otherwise.
    [[nodiscard]] LaunchSheet *launchSheet() const;
    [[nodiscard]] CreditsBanner *creditsBanner() const { return m_credits; }
    // The move sheet while it is shown; null otherwise.
    [[nodiscard]] PlatformMoveSheet *moveSheet() const;
    // Where the side panel comes and goes.
    [[nodiscard]] AgentsPanelSlot *panelSlot() const { return m_panelSlot; }
    // The own-settings sheet while it is shown; null otherwise. It lays its own dimming layer
    // over the page and places its frame itself, so it is a layer of the page, not of a host.
    [[nodiscard]] AgentSettingsSheet *settingsSheet() const;
    // Whether this page holds one of the model's watches now.
    [[nodiscard]] bool watched() const { return m_watched; }

    // Draws everything again from the state and the models.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] DefaultsStore *defaults() const;
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] std::optional<QString> thisDevice() const;
    // Runs `change`, then re-bases a held order when the filter key moved, then redraws.
    void change(const std::function<void()> &change);
    void takeLaunchRequest();
    void refreshHead();
    void refreshBanners();
    void refreshTools();
    // One made row, shared by the table's list and the rows kept from before: a keystroke that
    // shows a thousand rows again copies none of their texts.
    using SharedRow = std::shared_ptr<const AgentsTableRow>;
    void refreshArea(
        const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents, const std::optional<QString> &chosenID);
    void refreshTable(const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents,
        const std::optional<QString> &chosenID, bool ended);
    // Draws the grid of cards, keeping each card whose row reads as it did.
    void refreshCards(const QList<AgentsTableRow> &rows, const std::optional<QString> &chosenID);
    // The card of one row, chosen or not.
    [[nodiscard]] QWidget *cardOf(const AgentsTableRow &row, bool chosen);
    void refreshInspector(const std::optional<PlatformAgent> &agent);
    // Stands the side panel at the page's trailing edge, beside the list.
    void placePanel();
    // Redraws the table after a change of a few agents: records changed in place, when those
    // agents keep their places in the order, agents come, placed in the order by their sort
    // key, and agents gone. Only their rows are made again, and nothing of the thousands of
    // others is copied, sorted or compared but the records themselves. False when the redraw
    // needs the whole way (the page leaves `m_drawn` for that).
    [[nodiscard]] bool redrawChanged();
    // The places in the model's list of the agents shown, in their order; none while the rows
    // hold still under the pointer.
    [[nodiscard]] std::optional<QList<qsizetype>> shownOrder() const;
    // What the search and the name sort read of the model's agents, kept while the list and
    // the profiles are the ones read: a keystroke or a new sort folds and compares no name.
    [[nodiscard]] AgentsPage::Readings &readings() const;
    // Whether the filters of the tab keep the agent.
    [[nodiscard]] bool shownAlone(const PlatformAgent &agent) const;
    [[nodiscard]] QStringList orderKey() const;
    // What rows are made for besides their agents' records: the records around them, the
    // plan's credits and the time zone.
    [[nodiscard]] QStringList rowSurroundings() const;
    // `rowsOf`, and when the first of the rows' time words reads on (invalid: never). With
    // `places`, the agents are the model's records at those places of its list.
    [[nodiscard]] QList<AgentsTableRow> rowsMade(
        const QList<PlatformAgent> &agents, QDateTime *changesAt, const QList<qsizetype> *places = nullptr) const;
    struct RowMaking;
    [[nodiscard]] RowMaking rowMaking() const;
    // The row of one agent, kept from before while its record and the clock leave it as it
    // was; `place` is where the record stands in the model's list, -1 for a record from
    // elsewhere.
    // `made`, when asked, names this making of the row (see MadeRow::serial).
    [[nodiscard]] SharedRow madeRow(const PlatformAgent &agent, qsizetype place, const RowMaking &making,
        QDateTime *changesAt, quint64 *made = nullptr) const;
    // Counts the model's lists: the same count is the very list, unchanged.
    [[nodiscard]] quint64 listVersion() const;
    mutable QList<PlatformAgent> m_versionedList;
    mutable quint64 m_listVersion = 0;
    // The records the rows were made from: `agents` in the rows' order, or the places in
    // `agents` of the rows' agents in `order`.
    struct TableRecords
    {
        QList<PlatformAgent> agents;
        QList<qsizetype> order;
    };
    // Draws `m_tableRows`.
    void drawTable(const QStringList &ids, const QList<int> &shapes, const std::optional<QString> &chosenID, bool ended,
        const QSet<QString> &changed, TableRecords records);
    void refreshSheets();
    void replaceContent(QWidget *content);
    [[nodiscard]] QWidget *moreButton(const AgentsTableRow &row);
    void release();
    static QCoro::Task<void> appearing(QPointer<PlatformAgentsPage> self, quint64 visit);

    Props m_props;
    AgentsPageState m_state;
    // The layout while no store is at hand.
    LibraryViews::Layout m_layout = LibraryViews::Layout::list;
    bool m_launching = false;
    bool m_shown = false;
    bool m_watched = false;
    quint64 m_visit = 0;
    // Bumped whenever the model's records change, so cells that read them are made anew.
    quint64 m_recordsVersion = 0;
    quint64 m_builtVersion = ~quint64(0);

    PageHead *m_head = nullptr;
    KitEmptyPage *m_emptyPage = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_banners = nullptr;
    QVBoxLayout *m_bannerColumn = nullptr;
    QWidget *m_toolsSlot = nullptr;
    LibraryTools *m_tools = nullptr;
    QStringList m_toolsKey;
    LibraryPills *m_pills = nullptr;
    QWidget *m_area = nullptr;
    QVBoxLayout *m_areaColumn = nullptr;
    QWidget *m_content = nullptr;
    QString m_contentKind;
    QList<AgentsTableRow> m_builtRows;
    // The rows the table shows, in its order: the one list its cells and actions read, changed
    // in place by a redraw of a few agents.
    QList<SharedRow> m_tableRows;
    // What the table shows, by agent id.
    AgentsShownRows m_shownRows;
    // The row each card of the grid was made from, by agent id: a redraw makes again only the
    // cards whose row reads differently and leaves the others, their hover and their clicks,
    // as they are.
    QHash<QString, AgentsTableRow> m_cardRows;
    // The agent whose card is drawn as chosen.
    std::optional<QString> m_cardChosen;
    // Rows made before, by agent id, with the record they were made from, when and until when
    // the clock leaves them as they are; good while the records around them (profiles,
    // devices, boards, teams, this computer, the plan) did not change since.
    struct MadeRow
    {
        PlatformAgent agent;
        SharedRow row;
        QDateTime madeAt;
        QDateTime changesAt;
        // The list (by `listVersion`) and the place in it where the record was last found
        // the same.
        quint64 list = 0;
        qsizetype place = -1;
        // Counted over every row the page makes: never two rows alike.
        quint64 serial = 0;
    };
    mutable QHash<QString, MadeRow> m_madeRows;
    mutable quint64 m_madeSerial = 0;
    // The rows made for the places of one list of the model's (by `listVersion`), found by
    // place rather than by agent id: a keystroke that shows a thousand rows again looks none
    // of them up by name. Each place holds an index into `m_placeMade`, -1 for none.
    struct PlaceMade
    {
        SharedRow row;
        quint64 serial = 0;
        qint64 madeAt = 0;
        // When its time words read on, in milliseconds since the epoch; the largest for never.
        qint64 changesAt = 0;
    };
    mutable quint64 m_placeList = 0;
    mutable QList<qint32> m_placeSlot;
    mutable QList<PlaceMade> m_placeMade;
    // Bumped by every change the rows read besides the agent list itself.
    quint64 m_othersVersion = 0;
    // What the table was drawn from last, kept while it is the table on show.
    struct Drawn
    {
        // The model's list as it was read: shared with the model, never a copy of its records.
        QList<PlatformAgent> agents;
        QStringList orderKey;
        QStringList surroundings;
        quint64 others = 0;
        bool ended = false;
        // The agents shown, as places in `agents`, and the place in the rows of each agent
        // (-1 for one not shown).
        QList<qsizetype> order;
        QList<qsizetype> rowOf;
        QStringList ids;
        QList<int> shapes;
        // When the rows were made, and when the first of their time words reads on.
        QDateTime madeAt;
        QDateTime changesAt;
        std::optional<QString> selected;
        std::optional<QString> chosenID;
        // The chosen agent's place in `agents`.
        qsizetype chosenAt = -1;
    };
    std::optional<Drawn> m_drawn;
    // Whether the table on show is still `drawn`'s, of this tab and layout, over the same list
    // and surroundings, with its rows' time words still right at `at`: only then can a redraw
    // keep its rows.
    [[nodiscard]] bool drawnStillHolds(const Drawn &drawn, const QDateTime &at) const;
    // Whether the agents now shown in `order` are the very rows `drawn` drew, only in another
    // order (a new sort, as a rule): the records, what the rows are made for and their time
    // words unchanged.
    [[nodiscard]] bool onlyReorders(const Drawn &drawn, const QList<qsizetype> &order, const QDateTime &at) const;
    // Draws those rows in `order` without making, measuring or comparing any of them again.
    void redrawReordered(const Drawn &drawn, const QList<qsizetype> &order, const std::optional<QString> &chosenID);
    // Draws the rows of `order` when the agents drawn that it still shows keep the order they
    // had and no record changed (a keystroke in the search, another filter): the rows that
    // stay are kept as they are, those that go are taken away and those that come are the
    // rows made before of their unchanged records, so the work is that of the rows that came
    // and went. False when that is not so, with nothing touched; false too for an agent listed
    // twice, with what the table shows forgotten, so the whole way takes every row afresh.
    [[nodiscard]] bool redrawRefiltered(const Drawn &drawn, const QList<qsizetype> &order,
        const std::optional<QString> &chosenID, const QDateTime &at, QDateTime *changesAt);
    // The table of the tab not on show, put aside with what it was drawn from: a switch back
    // shows it again and makes only the rows whose agents changed meanwhile, measuring no other.
    struct ParkedTable
    {
        bool ended = false;
        QPointer<KitTable> table;
        std::optional<Drawn> drawn;
        QList<SharedRow> rows;
        AgentsShownRows shownRows;
    };
    std::optional<ParkedTable> m_parked;
    // Puts the table on show aside when the other tab's table is wanted, and takes that one
    // back when it was put aside.
    void swapTables();
    // The rows the table of the Live or the Ended tab shows, whichever of them is on show.
    [[nodiscard]] const QList<SharedRow> &tableRowsOf(bool ended) const;
    mutable QStringList m_madeFor;
    // What the head and the pills count: the agents of each tab, the live ones needing the
    // person (the Live tab's dot) and each pill's agents.
    struct Counts
    {
        std::array<int, 2> tabs {};
        int needsYou = 0;
        std::array<int, AgentsPage::allPills.size()> pills {};

        friend bool operator==(const Counts &, const Counts &) = default;
    };
    // The counts of the model's agents now: kept for the list they were counted over, and
    // changed by the agents whose records changed when the next list lines up with it place
    // by place; counted afresh otherwise, or when the computers answering changed.
    [[nodiscard]] const Counts &counts() const;
    mutable std::optional<Counts> m_counts;
    mutable QList<PlatformAgent> m_countedAgents;
    mutable QList<PlatformDevice> m_countedDevices;
    // The readings, with the lists they were made from (held, so neither can be another list
    // at the same place).
    mutable std::optional<AgentsPage::Readings> m_readings;
    mutable QList<PlatformAgent> m_readAgents;
    mutable QList<PlatformProfileSummary> m_readProfiles;
    // The orders the last few filters (by filter key) gave, while the list, the profiles, the
    // devices and this computer they were read with stand: a search taken back, or a tab or a
    // sort changed back, finds its order again without filtering or sorting the list.
    mutable QList<std::pair<QStringList, QList<qsizetype>>> m_orders;
    mutable QList<PlatformAgent> m_orderAgents;
    mutable QList<PlatformProfileSummary> m_orderProfiles;
    mutable QList<PlatformDevice> m_orderDevices;
    mutable std::optional<QString> m_orderDevice;
    quint64 m_surroundings = 0;
    // What the head, the pills and the banners were drawn from last.
    std::optional<QStringList> m_headKey;
    std::optional<QList<LibraryViews::Pill<AgentsPage::Pill>>> m_pillsKey;
    std::optional<QStringList> m_bannersKey;
    AgentInspectorPanel *m_inspector = nullptr;
    AgentsSheetHost *m_endHost = nullptr;
    AgentsSheetHost *m_deleteHost = nullptr;
    AgentsSheetHost *m_forkHost = nullptr;
    AgentsSheetHost *m_moveHost = nullptr;
    AgentsSheetHost *m_launchHost = nullptr;
    CreditsBanner *m_credits = nullptr;
    AgentsPanelSlot *m_panelSlot = nullptr;
    QPointer<AgentSettingsSheet> m_settingsSheet;
    QPointer<QWidget> m_restartAlert;
};

} // namespace quenby
