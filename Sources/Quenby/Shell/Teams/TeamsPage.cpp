/*
 * Draws the Teams page and keeps it in step with its models: one content widget at a time
 * (explore, empty, list or open team), with dialogs and sheets laid over it. Choices made on the
 * page go through setters that store the value and redraw; model changes arrive by signals that
 * end in a full redraw or in an overlay pass. The open team is held as the TeamsModel's draft, so
 * the page follows that model rather than keeping a selection itself. List items are remembered
 * with the words they show, so filtering can reuse widgets.
 */
#include "Shell/Teams/TeamsPage.h"

#include "Agentd/FolderGrant.h"
#include "Board/AddTeam.h"
#include "Board/TeamWords.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/ShellCrumb.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/RowMenuDrawn.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryGlyphTile.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Library/LibraryTrailing.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/RunAction.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Teams/AddTeamSheet.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/TeamDetail.h"
#include "Support/Clock.h"

#include <QDir>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using TeamsSection = LibraryViews::Section;

// A team's row and card menu, and its drawn copy in the renders. "Add to board…" starts the
// team on a board the person picks in the add-team sheet, which this page hosts: without it a
// saved team could be started only from a board's own add panel.
const QList<RowAction> &teamRowActions()
{
    // Built on the first call and shared after that, so handing out a reference is fine. Each
    // action here needs a meaning in act(): "open" has no case there because selecting the team,
    // which act() does first, already opens it.
    static const QList<RowAction> actions {
        RowAction::open, RowAction::rename, RowAction::duplicate, RowAction::addToBoard, RowAction::delete_
    };
    return actions;
}

} // namespace

// What one team's card or row says; a card or row is made again only when it changes.
struct TeamsPage::Look
{
    QString title;
    QString description;
    LibraryViews::Chips chips;
    QString meta;
    QString state;
    // Stays none for a team with no current state in the facts; lookOf() then writes the
    // not-running words without a tone.
    LibraryState::Tone tone = LibraryState::Tone::none;
    // Unset when the team carries no saved date; itemOf() then makes no trailing view at all.
    std::optional<QString> trailing;

    // Compares every field, which is what lets takeBack() decide whether a spare widget still
    // tells the truth. Anything new that itemOf() shows has to come from a field here, or a change
    // in it would leave an old widget in place.
    friend bool operator==(const Look &, const Look &) = default;
};

// ---- Render settings ---------------------------------------------------------------------------

std::optional<Marketplace::Tab> &TeamsPage::renderTab()
{
    // One value for the whole process, handed out by reference so that a caller sets it by
    // assignment. The constructor copies it into m_tab, so a later change reaches just the pages
    // made after it.
    static std::optional<Marketplace::Tab> value;
    return value;
}

std::optional<QString> &TeamsPage::renderSelected()
{
    // Used by the constructor as the last resort, after the props and the shell's opening team.
    static std::optional<QString> value;
    return value;
}

std::optional<QString> &TeamsPage::renderRowMenu()
{
    // Unlike the tab and the selection, this is read at every placeOverlays(), so a page that
    // already stands picks it up the next time its overlays are placed.
    static std::optional<QString> value;
    return value;
}

void TeamsPage::resetRenderForTests()
{
    // These values are statics and outlive any page, so without this one test's settings would
    // carry over into the next.
    renderTab().reset();
    renderSelected().reset();
    renderRowMenu().reset();
}

// Gives the folder words for the agent named as the run's folder writer. There is no notice when
// the run has no writer, or when the platform does not list that agent, since its name comes from
// there.
std::optional<QString> TeamsPage::folderNotice(const TeamRun &run, const PlatformModel &platform)
{
    if (!run.folderWriter)
        return std::nullopt;
    for (const PlatformAgent &agent : platform.agents()) {
        if (agent.id == *run.folderWriter) {
            // Just the key and the name are filled in; the row's other fields keep their defaults.
            AddTeam::Row row;
            row.key = agent.id;
            row.name = agent.name;
            return AddTeam::folderWords(row);
        }
    }
    return std::nullopt;
}

// ---- Making ------------------------------------------------------------------------------------

TeamsPage::TeamsPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    // Settled before anything is drawn, because TeamDetail is handed this clock from the props.
    if (!m_props.clock)
        m_props.clock = Clock::system();
    KitIdentity::setIdentifier(*this, u"teams-page"_s);
    m_boards = &m_props.shell->boards();
    m_tab = renderTab().value_or(Marketplace::Tab::library);
    // The first source that names a team wins: the props, then the shell's opening team, then the
    // render setting. With "a" in the props and "b" in the shell, the model starts on "a".
    std::optional<QString> selected = m_props.selected;
    if (!selected)
        selected = m_props.shell->openingTeam();
    if (!selected)
        selected = renderSelected();
    // Has to exist before the first redraw(), as the header, the content and the overlays all read
    // it. The page is its parent for now; the destructor takes it back out so that a save can
    // outlive the page.
    m_model = new TeamsModel(*m_props.platform, selected, m_props.services, this);

    m_header = new LibraryHeader({ .title = u"Teams"_s });
    m_body = LibraryPageFrame::frame(*this, m_header);

    const auto redrawn = [this] { redraw(); };
    // The teams' facts are read again only when what they are made of changed, not at each
    // keystroke of a search.
    const auto restated = [this] {
        // The flag goes up before the redraw, which is where the facts are read again. The three
        // signals connected to this match the three inputs of TeamsListing::facts(): teams, agents
        // and board support.
        m_factsStale = true;
        redraw();
    };
    connect(m_props.platform, &PlatformModel::teamsChanged, this, restated);
    connect(m_props.platform, &PlatformModel::agentsChanged, this, restated);
    connect(m_boards, &BoardsModel::supportChanged, this, restated);
    // The layouts object is shared between library sections, so a change meant for another section
    // is passed over here.
    connect(&LibraryLayouts::shared(), &LibraryLayouts::changed, this, [this](LibraryViews::Section section) {
        if (section == TeamsSection::teams)
            redraw();
    });
    // A braced list in a loop needs one type for all its entries, so a signal with other
    // parameters has to be connected on its own.
    for (auto changed : { &TeamsModel::draftChanged, &TeamsModel::creatingChanged, &TeamsModel::failureChanged,
             &TeamsModel::partlyChanged })
        connect(m_model, changed, this, redrawn);
    // These states show up in overlays alone, so the content beneath, and whatever is being typed
    // in it, is left as it is.
    const auto overlays = [this] { drawOverlays(); };
    for (auto changed : { &TeamsModel::deletingChanged, &TeamsModel::renamingTeamChanged, &TeamsModel::endingChanged,
             &TeamsModel::addingChanged, &TeamsModel::addingMembersChanged, &TeamsModel::removingMembersChanged })
        connect(m_model, changed, this, overlays);
    // The open team's name is part of the crumb. The crumb is shared, so a hidden page keeps out
    // of it and writes its own when it is next shown.
    connect(m_model, &TeamsModel::draftChanged, this, [this] {
        if (isVisible())
            crumb();
    });
    // A request that comes while the page is hidden stays in the shell, and showEvent() serves it
    // later. The same holds for the new-team request below.
    connect(m_props.shell, &AppShell::openingTeamChanged, this, [this] {
        if (isVisible())
            applyOpening();
    });
    connect(m_props.shell, &AppShell::newTeamRequestedChanged, this, [this] {
        if (isVisible())
            serveNewTeam();
    });
    redraw();
}

TeamsPage::~TeamsPage()
{
    // Leaving the page keeps what the person did: the held keys are written now, before the
    // views that hold them go, and a save that waits or is under way outlives the page with
    // its model, which goes once nothing of it is left to save.
    m_model->setParent(nullptr);
    // Comes before autosaving() is asked below, so that text typed a moment ago is with the model
    // when the page decides whether to keep it.
    m_model->typing().flush();
    // Deleted here rather than left to QWidget's destructor, which would run after the model may
    // already be gone, while the detail view was given a pointer to it.
    delete m_content;
    m_content = nullptr;
    if (!m_model->autosaving()) {
        delete m_model;
        return;
    }
    // A local copy, because the lambda below runs after the page is gone and must not reach for
    // its members.
    TeamsModel *model = m_model;
    // The platform model takes ownership, so the model is still cleaned up if the platform goes
    // before the save is done.
    model->setParent(m_props.platform);
    connect(model, &TeamsModel::savingChanged, model, [model] {
        // The signal alone does not mean the work is over, so autosaving() is asked each time. The
        // deletion is put off because the model is in the middle of sending this signal.
        if (!model->autosaving())
            model->deleteLater();
    });
}

void TeamsPage::showEvent(QShowEvent *event)
{
    // Serves what was asked for while the page was hidden. The opening team comes first so that
    // the crumb can name it; a requested new team comes last and so takes over from it.
    QWidget::showEvent(event);
    applyOpening();
    crumb();
    serveNewTeam();
}

void TeamsPage::resizeEvent(QResizeEvent *event)
{
    // Overlays are placed by hand and not by a layout, so they have to follow each change of size.
    QWidget::resizeEvent(event);
    placeOverlays();
}

// ---- Requests from the window ------------------------------------------------------------------

void TeamsPage::applyOpening()
{
    const std::optional<QString> opening = m_props.shell->openingTeam();
    if (!opening)
        return;
    const QList<PlatformTeam> &teams = m_props.platform->teams();
    // The request may name a team that is not among the saved ones; then the page stays where it
    // is.
    const bool saved = std::any_of(
        teams.cbegin(), teams.cend(), [&opening](const PlatformTeam &team) { return team.id == *opening; });
    if (saved) {
        // The library tab has to be up first, since the explore tab hides an open team.
        setTab(Marketplace::Tab::library);
        m_model->setSelected(*opening);
    }
    // Cleared whether or not the team was found, or the same request would be served again at the
    // next show. Should clearing it call this method again, that call finds nothing and returns.
    m_props.shell->setOpeningTeam(std::nullopt);
}

void TeamsPage::serveNewTeam()
{
    if (!m_props.shell->newTeamRequested())
        return;
    // Lowered before the team is made, so that nothing set off by the steps below can serve the
    // same request twice.
    m_props.shell->setNewTeamRequested(false);
    setTab(Marketplace::Tab::library);
    m_model->newTeam();
}

void TeamsPage::crumb()
{
    // The crumb names a team just while one is visible: with a draft open but the explore tab up,
    // the item stays empty.
    std::optional<QString> item;
    if (m_tab == Marketplace::Tab::library && m_model->draft())
        item = TeamsListing::title(m_model->draft()->team.name);
    MarketplaceCrumb::shared().setTeams(Marketplace::crumb(u"Teams"_s, m_tab, item));
}

// ---- Choices -----------------------------------------------------------------------------------

void TeamsPage::setTab(Marketplace::Tab tab)
{
    // An unchanged value ends here, so a control that reports back the value it was just given
    // starts no new round of drawing.
    if (m_tab == tab)
        return;
    // Stored before the redraw because the header reads the tab back through a getter; the other
    // setters keep the same order for the list's controls.
    m_tab = tab;
    redraw();
    if (isVisible())
        crumb();
}

void TeamsPage::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    redraw();
}

void TeamsPage::setPill(LibraryViews::TeamPill pill)
{
    if (m_pill == pill)
        return;
    m_pill = pill;
    redraw();
}

void TeamsPage::setSort(LibraryViews::Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    redraw();
}

// A draft counts as something to show. Without that test the first team being made would be hidden
// behind the empty page while the platform still lists none.
bool TeamsPage::listEmpty() const
{
    return m_props.platform->teams().isEmpty() && !m_model->draft();
}

// Going to the explore tab does not close the draft, so coming back to the library shows the same
// team again.
bool TeamsPage::teamOpen() const
{
    return m_model->draft() && m_tab == Marketplace::Tab::library;
}

// Filters and sorts by m_facts, so it is right only after redraw() has brought stale facts up to
// date.
QList<PlatformTeam> TeamsPage::shown() const
{
    return TeamsListing::shown(m_props.platform->teams(), m_facts, m_pill, m_search, m_sort);
}

QString TeamsPage::boardName(const QString &board, const QString &fallback) const
{
    const std::optional<PlatformBoard> found = m_boards->board(board);
    return found ? found->name : fallback;
}

DeleteWords TeamsPage::deleteWords() const
{
    // Nothing to describe without an open team; drawOverlays() asks for these words just when a
    // draft exists.
    if (!m_model->draft())
        return {};
    const PlatformTeam &team = m_model->draft()->team;
    // The team's runs that are still going, found from the runs in the board support and the
    // agents that have ended.
    const QList<TeamRun> running = TeamsListing::running(
        team.id, TeamsListing::allRuns(m_boards->support()), TeamsListing::ended(m_props.platform->agents()));
    // A board that is not known is passed on as unset rather than under a made-up name, so the
    // wording for that case is left to TeamsListing.
    return TeamsListing::deleteWords(team, running, [this](const QString &board) -> std::optional<QString> {
        const std::optional<PlatformBoard> found = m_boards->board(board);
        return found ? std::optional<QString>(found->name) : std::nullopt;
    });
}

void TeamsPage::act(const QString &team, const RowAction &action)
{
    // Comes before the switch because the steps below work on the selected team: the delete,
    // rename and add overlays open only when their flag is up and there is a draft.
    m_model->setSelected(team);
    switch (action.value()) {
    case RowAction::rename:
        m_model->setRenamingTeam(true);
        break;
    case RowAction::duplicate:
        m_model->duplicate();
        break;
    case RowAction::addToBoard:
        m_model->setAdding(true);
        break;
    case RowAction::delete_:
        m_model->setDeleting(true);
        break;
    default:
        break;
    }
}

void TeamsPage::addTeamDone(std::optional<QString> board, std::optional<Started> started)
{
    // Lowering the flag makes drawOverlays() drop the sheet. That goes through deleteLater(), so
    // the sheet this call may have come from is not destroyed under it.
    m_model->setAdding(false);
    // Both are needed to go on: a board to open and a run that started on it. Otherwise closing
    // the sheet was all there was to do.
    if (!board || !started)
        return;
    // The board's lines hear of the new team and its folder notice before the board is opened.
    BoardLinesModel &lines = BoardLinesModel::model(*board, *m_props.platform);
    lines.teamAdded(started->board, folderNotice(started->run, *m_props.platform));
    // The first agent of the run is handed to the board; a run of agents "a" and "b" gives "a". A
    // run without agents opens the board with none.
    const std::optional<QString> first
        = started->run.agents.isEmpty() ? std::nullopt : std::optional<QString>(started->run.agents.first());
    m_props.shell->openBoard(*board, first, true);
}

// ---- Drawing -----------------------------------------------------------------------------------

void TeamsPage::redraw()
{
    // Has to come first: the filter, the pill counts and each item's look all read m_facts.
    // Searches and sorts leave the flag down and reuse the facts.
    if (m_factsStale) {
        m_facts = TeamsListing::facts(m_props.platform->teams(), m_boards->support(), m_props.platform->agents());
        m_factsStale = false;
    }
    drawHeader();
    drawContent();
    // Comes after the content, as the drawn row menu is placed over a card or row that
    // drawContent() may have just made.
    drawOverlays();
}

void TeamsPage::drawHeader()
{
    TeamsModel *model = m_model;
    // The count is of the platform's teams, so neither the search nor a pill changes it. The tab
    // is given as a getter and a setter, which lets the header read the present value instead of a
    // copy.
    LibraryPageFrame::drawHead(*this, *m_header,
        { .title = u"Teams"_s,
            .section = TeamsSection::teams,
            .tab = { [this] { return m_tab; }, [this](const Marketplace::Tab &tab) { setTab(tab); } },
            .open = teamOpen(),
            .empty = listEmpty(),
            .count = int(m_props.platform->teams().size()),
            .add = [model] { return KitPageAdd::make(u"New team"_s, [model] { model->newTeam(); }); } },
        m_headerKey, m_switch);
}

void TeamsPage::setContent(QWidget *content, Kind kind)
{
    // Everything reset below points into the content being replaced, or describes it, so none of
    // it may be kept. Callers therefore store their new pointers after this call, not before.
    LibraryPageFrame::replaceContent(*m_body, m_content, content);
    m_kind = kind;
    m_detail = nullptr;
    m_tools = nullptr;
    m_pills = nullptr;
    m_items = nullptr;
    m_grid = nullptr;
    m_table = nullptr;
    m_tableOrder.clear();
    m_rows.clear();
    m_looks.clear();
    // The spares can simply be forgotten: their widgets are children of the stash, which belongs
    // to the list being replaced.
    m_spareCards.clear();
    m_spareRows.clear();
    m_stash = nullptr;
    m_pillCounts.clear();
    m_detailFor.clear();
    m_detailCreating.reset();
    if (m_drawnMenu)
        m_drawnMenu->deleteLater();
}

void TeamsPage::drawContent()
{
    // The order of the tests decides which content wins: explore over everything, then the empty
    // page, the list, and last the open team. Each branch compares m_kind first, so a redraw does
    // not rebuild what already stands.
    if (m_tab == Marketplace::Tab::explore) {
        if (m_kind != Kind::explore) {
            setContent(new LibraryExploreSoon(
                           { .section = TeamsSection::teams, .back = [this] { setTab(Marketplace::Tab::library); } }),
                Kind::explore);
        }
        return;
    }
    if (listEmpty()) {
        if (m_kind != Kind::empty) {
            TeamsModel *model = m_model;
            auto *empty = new KitEmptyPage({ .glyph = KitGlyph::teams,
                .words = EmptyWords::teams(),
                .primaryGlyph = KitGlyph::plus,
                .primaryRole = KitRole::pageAdd,
                .primary = [model] { model->newTeam(); } });
            KitIdentity::setIdentifier(*empty, u"teams-empty"_s);
            setContent(empty, Kind::empty);
        }
        return;
    }
    if (!m_model->draft()) {
        // The list's frame, with its search field, is built once and kept; just the items in it
        // are brought up to date at every redraw.
        if (m_kind != Kind::list)
            drawList();
        drawItems(shown());
        return;
    }
    const QString id = m_model->draft()->team.id;
    // Built anew for another team, or when the same team goes from being created to saved or back.
    // Any other change of the draft, such as a new name, goes to refresh() and keeps the views
    // being edited.
    if (m_kind != Kind::detail || m_detailFor != id || m_detailCreating != m_model->creating()) {
        TeamsModel *model = m_model;
        PlatformModel *platform = m_props.platform;
        std::function<QWidget *(std::function<void(const QString &)>)> board;
        // Left empty when there is no hook, which TeamDetail can test for. Otherwise the hook is
        // copied into the lambda with the model and the platform bound to it, leaving one argument
        // for the detail to give.
        if (m_props.hooks.board) {
            board = [hook = m_props.hooks.board, model, platform](std::function<void(const QString &)> openProfile) {
                return hook(*model, *platform, std::move(openProfile));
            };
        }
        auto *detail = new TeamDetail({ .model = m_model,
            .platform = m_props.platform,
            .shell = m_props.shell,
            .boards = m_boards,
            .board = std::move(board),
            .clock = m_props.clock,
            .locale = m_props.locale,
            .zone = m_props.zone });
        setContent(detail, Kind::detail);
        // Set after setContent(), which has just cleared these three.
        m_detail = detail;
        m_detailFor = id;
        m_detailCreating = m_model->creating();
        return;
    }
    // Safe to use without a test: the kind is detail here, and that is set in the same step as
    // m_detail.
    m_detail->refresh();
}

void TeamsPage::drawList()
{
    // The controls read and write the page's own values through getter and setter pairs. The pill
    // travels as a QVariant, so value() has to ask for the very type fromValue() put in, or it
    // would give back a default one.
    const LibraryPageFrame::ListViews list = LibraryPageFrame::list({ .section = TeamsSection::teams,
        .sortLabel = TeamsListing::sortLabel.toString(),
        .sortTitle = [](LibraryViews::Sort sort) { return TeamsListing::sortTitle(sort); },
        .sort = { [this] { return m_sort; }, [this](const LibraryViews::Sort &sort) { setSort(sort); } },
        .prompt = TeamsListing::searchPrompt.toString(),
        .search = { [this] { return m_search; }, [this](const QString &text) { setSearch(text); } },
        .pill = { [this] { return QVariant::fromValue(m_pill); },
            [this](const QVariant &value) { setPill(value.value<LibraryViews::TeamPill>()); } },
        .spacing = std::nullopt });
    setContent(list.mine, Kind::list);
    // A hidden parent for cards and rows that a filter has taken out of sight. As a child of the
    // list it goes with it, and it has to be made after setContent(), which clears m_stash.
    m_stash = new QWidget(list.mine);
    m_stash->hide();
    m_tools = list.tools;
    m_pills = list.pills;
    m_items = list.items;
}

TeamsPage::Look TeamsPage::lookOf(const PlatformTeam &team) const
{
    Look look;
    look.title = team.name;
    look.description = team.brief.value_or(QString());
    QStringList names;
    for (const TeamNode &node : team.nodes)
        names.append(node.name);
    look.chips = LibraryViews::chips(names, 2);
    look.meta = TeamsListing::meta(team);
    // A team with no entry yields default facts, and so reads as not running.
    const TeamsListing::Facts facts = m_facts.value(team.id);
    if (facts.now) {
        look.state = facts.now->text();
        look.tone = LibraryPageFrame::tone(facts.now->tone());
    } else {
        look.state = TeamStatus::notRunning.toString();
    }
    // Both the origin and its date may be missing, and the day needs the two of them.
    if (team.savedFrom && team.savedFrom->at)
        look.trailing = TeamsListing::day(*team.savedFrom->at, m_props.locale);
    return look;
}

void TeamsPage::drawItems(const QList<PlatformTeam> &teams)
{
    // The pills count every saved team, whatever the search keeps.
    const QList<int> counts = TeamsListing::awakeCounts(m_props.platform->teams(), m_facts);
    // Setting the pills is skipped while the counts stay the same. The second test fills a pill
    // bar that has just been made, even if the counts equal the remembered ones.
    if (counts != m_pillCounts || m_pills->props().pills.isEmpty()) {
        m_pillCounts = counts;
        LibraryPills::Props props = m_pills->props();
        props.pills = LibraryPills::items(LibraryViews::teamPills(counts));
        m_pills->setProps(std::move(props));
    }

    QStringList ids;
    QHash<QString, std::shared_ptr<Look>> looks;
    QSet<QString> changed;
    for (const PlatformTeam &team : teams) {
        // Widgets are keyed by team id, so a repeated id is dropped and the first team with it is
        // the one shown.
        if (looks.contains(team.id))
            continue;
        ids.append(team.id);
        // m_looks still holds the last pass here, for the new look to be measured against. Teams
        // whose words differ end up in "changed".
        LibraryPageFrame::takeLook(looks, changed, m_looks, team.id, lookOf(team));
    }
    // Swapped before any item is made, because itemOf() and takeBack() read the new looks from
    // m_looks. The old ones are kept aside: a spare must be stored with the look it was made from.
    const QHash<QString, std::shared_ptr<Look>> previous = std::exchange(m_looks, looks);

    const bool cards = LibraryLayouts::shared().layout(TeamsSection::teams) == LibraryViews::Layout::cards;
    if (cards) {
        // The rows sit inside the table and go with it, so the pointers to them are cleared too.
        // Rows in the stash are not part of the table and remain for a switch back.
        if (m_table) {
            m_items->removeWidget(m_table);
            m_table->deleteLater();
            m_table = nullptr;
            m_rows.clear();
            m_tableOrder.clear();
        }
        if (!m_grid) {
            // The grid gets its cards by calling back with an id, which is why m_looks has to be
            // up to date before setItems().
            m_grid = new LibraryGrid([this](const QString &id) { return makeCard(id); });
            m_items->addWidget(m_grid);
        }
        // Cards whose team the filter hides are put aside as they are; a changed card is made
        // again, since it keeps no words of its own to take new ones.
        const QStringList shownBefore = m_grid->items();
        // Walks a copy of the ids, since take() alters the grid. Say a, b and c were shown, b is
        // now filtered out and c has new words: a stays, b goes to the spares, and c is deleted
        // for setItems() to have made again.
        for (const QString &id : shownBefore) {
            if (looks.contains(id) && !changed.contains(id))
                continue;
            QWidget *card = m_grid->take(id);
            if (changed.contains(id))
                delete card;
            else
                putAside(m_spareCards, id, card, previous.value(id));
        }
        m_grid->setItems(ids);
    } else {
        if (m_grid) {
            m_items->removeWidget(m_grid);
            m_grid->deleteLater();
            m_grid = nullptr;
        }
        // A row made again leaves the ids as they were, so the order alone would not show that the
        // table needs new rows.
        bool remade = false;
        // Steps by hand because erase() already returns the next entry.
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            const bool kept = looks.contains(it.key()) && !changed.contains(it.key());
            if (kept) {
                ++it;
                continue;
            }
            if (changed.contains(it.key())) {
                // Hidden at once, since the widget lives on until the event loop gets to the
                // deletion.
                it.value()->hide();
                it.value()->deleteLater();
                remade = true;
            } else {
                putAside(m_spareRows, it.key(), it.value(), previous.value(it.key()));
            }
            it = m_rows.erase(it);
        }
        // The table is given its rows when it is made, so a new order or a new row means a new
        // table. Going from a, b to b, a makes a new table around the same two rows; an unchanged
        // pass leaves the old one alone.
        if (remade || ids != m_tableOrder || !m_table) {
            QList<QWidget *> rows;
            for (const QString &id : std::as_const(ids)) {
                LibraryRow *row = m_rows.value(id);
                if (!row) {
                    row = makeRow(id);
                    m_rows.insert(id, row);
                }
                rows.append(row);
            }
            // The kept rows move to the new table before the old one goes.
            auto *table = new LibraryTable(TeamsListing::columns(), rows);
            if (m_table) {
                m_items->removeWidget(m_table);
                m_table->deleteLater();
            }
            m_table = table;
            m_items->addWidget(m_table);
            // Qt hides a widget that is given a new parent, and rows from the stash were hidden
            // before that, so they need showing again.
            for (QWidget *row : std::as_const(rows))
                row->show();
            m_tableOrder = ids;
        }
    }
    placeOverlays();
}

void TeamsPage::putAside(QHash<QString, Spare> &spares, const QString &id, QWidget *item, std::shared_ptr<Look> look)
{
    if (!item)
        return;
    // Without its look a spare could not be checked later, and without the stash it has no parent
    // to wait in, so in both cases it is dropped.
    if (!look || !m_stash) {
        item->hide();
        item->deleteLater();
        return;
    }
    item->hide();
    item->setParent(m_stash);
    // One spare is kept per team. An older one under the same id is deleted, unless it is this
    // very widget.
    if (const Spare old = spares.take(id); old.item && old.item != item)
        old.item->deleteLater();
    spares.insert(id, Spare { item, std::move(look) });
}

// Hands back a spare that still says what the team's look says now, and otherwise deletes it and
// returns null so that the caller builds a new one.
QWidget *TeamsPage::takeBack(QHash<QString, Spare> &spares, const QString &id)
{
    // Taken out of the map whatever follows, so a widget in use is never also listed as a spare.
    const Spare spare = spares.take(id);
    if (!spare.item)
        return nullptr;
    const std::shared_ptr<Look> look = m_looks.value(id);
    if (look && *look == *spare.look) {
        // Equal in content, but this makes the page and the widget share the look the widget was
        // made from.
        m_looks.insert(id, spare.look);
        return spare.item;
    }
    spare.item->deleteLater();
    return nullptr;
}

std::pair<LibraryItem, LibraryItemViews> TeamsPage::itemOf(const QString &id)
{
    // Counts items built from scratch: makeCard() and makeRow() return a fitting spare before they
    // get here.
    ++m_itemsMade;
    // The id must have an entry in m_looks, as the pointer is followed untested. drawItems() sees
    // to that by filling the looks before it asks for items.
    const Look look = *m_looks.value(id);
    LibraryItem item;
    item.title = look.title;
    item.description = look.description;
    item.chips = look.chips;
    item.menu = teamRowActions();
    // The callbacks keep the id and not the team, so they act on the team as it is when clicked.
    item.runMenu = [this, id](const RowAction &action) { act(id, action); };
    item.open = [this, id] { m_model->setSelected(id); };
    LibraryItemViews views;
    views.tile = new LibraryGlyphTile({ .glyph = KitGlyph::teams, .key = id, .size = 32 });
    views.meta = new LibraryMeta(look.meta);
    views.state = new LibraryState(look.state, look.tone);
    if (look.trailing)
        views.action = new LibraryTrailing(*look.trailing);
    return { std::move(item), views };
}

QWidget *TeamsPage::makeCard(const QString &id)
{
    if (QWidget *kept = takeBack(m_spareCards, id))
        return kept;
    auto [item, views] = itemOf(id);
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    // Cards and rows use the same form, so team "7" is "team-row-7" in either layout.
    KitIdentity::setIdentifier(*card, u"team-row-"_s + id);
    return card;
}

LibraryRow *TeamsPage::makeRow(const QString &id)
{
    // The spare rows are filled from m_rows alone, so the cast succeeds for any spare that comes
    // back, and null means a new row is needed.
    if (auto *kept = qobject_cast<LibraryRow *>(takeBack(m_spareRows, id)))
        return kept;
    auto [item, views] = itemOf(id);
    auto *row = new LibraryRow(std::move(item), views);
    KitIdentity::setIdentifier(*row, u"team-row-"_s + id);
    return row;
}

QWidget *TeamsPage::addTeamSheet() const
{
    // Null while no sheet is open, as the cast of a null pointer is null; the dialog getters below
    // work the same way.
    auto *host = qobject_cast<AgentsSheetHost *>(m_addTeamHost.data());
    return host ? host->sheet() : nullptr;
}

KitDeleteDialog *TeamsPage::deleteDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_deleteDialog.data());
}

KitRenameDialog *TeamsPage::renameDialog() const
{
    return qobject_cast<KitRenameDialog *>(m_renameDialog.data());
}

KitDeleteDialog *TeamsPage::endDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_endDialog.data());
}

// ---- Dialogs and sheets ------------------------------------------------------------------------

void TeamsPage::drawOverlays()
{
    // The overlays share one pattern: the model says whether one is wanted, the pointer says
    // whether it exists, and a widget is made or dropped when the two differ. Pointers are cleared
    // at once while the widget waits for deleteLater(), because the closing call can come from a
    // button inside it.
    const std::optional<TeamDraft> &draft = m_model->draft();
    TeamsModel *model = m_model;

    // The add-team sheet lies beneath every other overlay.
    const bool adding = model->adding() && draft && m_props.hooks.addTeam;
    if (adding && !m_addTeamHost) {
        AddTeamInputs inputs;
        inputs.platform = m_props.platform;
        inputs.boards = m_boards;
        inputs.team = draft->team;
        inputs.mac = m_props.shell->thisMac().status().device;
        inputs.folders = AddTeamSheet::foldersHere(m_props.shell->thisMac(), *m_props.platform, QDir::homePath());
        // The sheet can report back after the page has gone; the guarded pointer turns that into a
        // no-op.
        inputs.done = [self = QPointer<TeamsPage>(this)](std::optional<QString> board, std::optional<Started> started) {
            if (self)
                self->addTeamDone(std::move(board), std::move(started));
        };
        m_addTeamHost = AgentsSheetHost::agentsSheet(*this, true, sheetTop, false,
            [hook = m_props.hooks.addTeam, inputs = std::move(inputs)]() mutable { return hook(inputs); });
    } else if (!adding && m_addTeamHost) {
        m_addTeamHost->deleteLater();
        m_addTeamHost = nullptr;
    }

    const bool deleting = model->deleting() && draft;
    if (deleting && !m_deleteDialog) {
        // The words are worked out once, when the dialog is made; runs that start or end while it
        // is open do not change them.
        m_deleteDialog = new KitDeleteDialog({ .words = deleteWords(),
                                                 .working = false,
                                                 .scrim = true,
                                                 .glyph = KitGlyph::trash,
                                                 .cancel = [model] { model->setDeleting(false); },
                                                 .confirm = [model] { model->deleteTeam(); } },
            this);
    } else if (!deleting && m_deleteDialog) {
        m_deleteDialog->deleteLater();
        m_deleteDialog = nullptr;
    }

    const bool renaming = model->renamingTeam() && draft;
    if (renaming && !m_renameDialog) {
        m_renameDialog = new KitRenameDialog({ .title = TeamsListing::renameTitle.toString(),
                                                 .label = u"Name"_s,
                                                 .initial = draft->team.name,
                                                 .placeholder = QString(),
                                                 .primary = u"Save"_s,
                                                 .scrim = true,
                                                 .cancel = [model] { model->setRenamingTeam(false); },
                                                 .save =
                                                     [model](const QString &name) {
                                                         // The flag is lowered before the rename, so a redraw
                                                         // caused by the new name finds the dialog already
                                                         // closed.
                                                         model->setRenamingTeam(false);
                                                         model->renameTeam(name);
                                                     } },
            this);
    } else if (!renaming && m_renameDialog) {
        m_renameDialog->deleteLater();
        m_renameDialog = nullptr;
    }

    const std::optional<TeamRun> &ending = model->ending();
    const QString endingID = ending ? ending->id : QString();
    // An end dialog speaks for one run. If the model moves from run "r1" to "r2", the first dialog
    // is dropped here and the second made just below, in the same pass. With no run ending, the id
    // is empty and the dialog closes by the same test.
    if (m_endDialog && m_endDialog->property("run").toString() != endingID) {
        m_endDialog->deleteLater();
        m_endDialog = nullptr;
    }
    if (ending && !m_endDialog) {
        // Copied, because "ending" refers into the model and the confirm step clears it there
        // before it uses the run's id.
        const TeamRun run = *ending;
        // The open team's present name is preferred; the name kept in the run serves when no team
        // is open.
        const TeamWords::DialogWords words = TeamWords::endAll(int(run.agents.size()),
            draft ? draft->team.name : run.name, boardName(run.board, TeamsListing::itsBoard.toString()));
        QPointer<PlatformModel> platform(m_props.platform);
        m_endDialog
            = new KitDeleteDialog({ .words = DeleteWords { .title = words.title,
                                        .message = words.body,
                                        .dependents = {},
                                        .permanent = false,
                                        .button = words.button },
                                      .working = false,
                                      .scrim = true,
                                      .glyph = KitGlyph::trash,
                                      .cancel = [model] { model->setEnding(std::nullopt); },
                                      .confirm =
                                          [model, platform, run] {
                                              model->setEnding(std::nullopt);
                                              // The task is not awaited. A QCoro task starts at
                                              // once and goes on after its handle is gone, so the
                                              // model and the platform are passed as guarded
                                              // pointers that may turn null on the way.
                                              QCoro::Task<void> ending = TeamDetail::runAll(
                                                  QPointer<TeamsModel>(model), platform, run.id, RunAction::end);
                                          } },
                this);
        m_endDialog->setProperty("run", run.id);
    }

    // The members sheet: only for a run of a saved team.
    std::optional<PlatformTeam> membersTeam;
    // A run that names no team, or one no longer among the platform's teams, leaves membersTeam
    // empty, and no sheet opens.
    if (const std::optional<TeamRun> &run = model->addingMembers(); run && run->team) {
        for (const PlatformTeam &team : m_props.platform->teams()) {
            if (team.id == *run->team) {
                membersTeam = team;
                break;
            }
        }
    }
    const bool addingMembers = membersTeam && m_props.hooks.addMembers;
    if (addingMembers && !m_addMembers) {
        // Clicking beside the sheet clears the same state that finishing it does, so both ways of
        // closing end in the branch below.
        auto *scrim = new KitScrim(this);
        connect(scrim, &KitScrim::clicked, this, [model] { model->setAddingMembers(std::nullopt); });
        m_membersScrim = scrim;
        m_addMembers = m_props.hooks.addMembers(*m_props.platform, *model->addingMembers(), *membersTeam,
            [model](std::optional<QString> failure, std::optional<QString> partly) {
                // Both messages are set every time, so an unset one wipes what an earlier attempt
                // left behind.
                model->setAddingMembers(std::nullopt);
                model->setFailure(std::move(failure));
                model->setPartly(std::move(partly));
            });
        if (m_addMembers)
            m_addMembers->setParent(this);
    } else if (!addingMembers && m_addMembers) {
        m_addMembers->deleteLater();
        m_addMembers = nullptr;
    }
    // Serves two cases: the sheet was just closed, or the hook returned no widget. A scrim left
    // alone would cover the page with nothing on it.
    if (!m_addMembers && m_membersScrim) {
        m_membersScrim->deleteLater();
        m_membersScrim = nullptr;
    }

    // Unlike adding, removing does not need the team to be saved: the run is enough, and its own
    // name stands in when no team is open.
    const bool removing = model->removingMembers().has_value() && m_props.hooks.removeMembers;
    if (removing && !m_removeMembers) {
        const TeamRun run = *model->removingMembers();
        m_removeMembers = m_props.hooks.removeMembers(*m_props.platform, run, draft ? draft->team.name : run.name,
            [model](std::optional<QString> failure, std::optional<QString> partly) {
                model->setRemovingMembers(std::nullopt);
                model->setFailure(std::move(failure));
                model->setPartly(std::move(partly));
            });
        if (m_removeMembers)
            m_removeMembers->setParent(this);
    } else if (!removing && m_removeMembers) {
        m_removeMembers->deleteLater();
        m_removeMembers = nullptr;
    }
    // An overlay made in this pass has no place or size until this call.
    placeOverlays();
}

void TeamsPage::placeOverlays()
{
    // Bottom to top: delete, rename, end, the members sheet with its scrim, remove.
    LibraryPageFrame::cover(*this, m_deleteDialog);
    LibraryPageFrame::cover(*this, m_renameDialog);
    LibraryPageFrame::cover(*this, m_endDialog);
    LibraryPageFrame::cover(*this, m_membersScrim);
    if (m_addMembers) {
        // Centred at its preferred size, but cut to fit. On a page 1000 wide, a hint of 400 starts
        // at 300. If the hint is taller than the page less the inset above and below, the height
        // is cut to that and the top sits exactly at the inset.
        const QSize hint = m_addMembers->sizeHint();
        const int h = std::min(hint.height(), height() - 2 * membersInset);
        const int w = std::min(hint.width(), width());
        m_addMembers->setGeometry((width() - w) / 2, std::max(membersInset, (height() - h) / 2), w, h);
        m_addMembers->raise();
        m_addMembers->show();
    }
    LibraryPageFrame::cover(*this, m_removeMembers);

    // The drawn row menu of the renders, over the card or row it belongs to.
    const std::optional<QString> &menuFor = renderRowMenu();
    QWidget *item = nullptr;
    // Only one of the two layouts stands at a time, so the item is looked for in the grid first
    // and then among the rows.
    if (menuFor && m_grid)
        item = m_grid->card(*menuFor);
    if (menuFor && !item)
        item = m_rows.value(*menuFor);
    // The team may be filtered out or the list not on show. The menu is then hidden, not deleted,
    // ready for when its item is back.
    if (!item) {
        if (m_drawnMenu)
            m_drawnMenu->hide();
        return;
    }
    // On the page itself, not in the card's or row's box: a box only as tall as its items
    // would cut the menu off below the last of them.
    if (!m_drawnMenu)
        m_drawnMenu = RowMenuDrawn::make(teamRowActions(), this);
    // No layout looks after the menu, so it has to be given its size here.
    m_drawnMenu->adjustSize();
    // The item's place on the page is known only once the boxes around it are laid out: a
    // move looks again after the layouts that are waiting, until the place holds.
    const QPoint at = item->mapTo(this, QPoint(0, 0)) + drawnMenuOffset;
    // The test is also what ends the chain: each move queues one more look, and once the item has
    // stopped moving the positions agree and nothing further is queued.
    if (m_drawnMenu->pos() != at) {
        m_drawnMenu->move(at);
        const QPointer<TeamsPage> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->placeOverlays();
            },
            Qt::QueuedConnection);
    }
    m_drawnMenu->raise();
    m_drawnMenu->show();
}

} // namespace quenby
