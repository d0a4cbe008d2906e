/*
 * Runs the Profiles page: a header over a body that shows the explore tab, an empty page, the list
 * of profiles or the open profile, with at most one dialog on top. Platform changes go through
 * restate(), which marks the derived index stale; changes of the profiles model, the search, the
 * pill, the sort or the layout go straight to redraw(). redraw() rebuilds the index if needed,
 * then draws header, content and dialogs, comparing with what is already shown so that unchanged
 * widgets survive. The open draft belongs to the model, and its presence decides between list and
 * item. Menu actions work on the open draft, so run() opens the profile first.
 */
#include "Shell/Profiles/ProfilesPage.h"

#include "Platform/PlatformDocument.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/ProfileRestarts.h"
#include "Shell/Agents/RuntimeLabel.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/EditBuffer.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitRenameDialog.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryExploreSoon.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryShelfTitle.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Profiles/ProfileItemPage.h"
#include "Shell/ShellBadge.h"

#include <QBoxLayout>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using ProfilesSection = LibraryViews::Section;

QList<RowAction> everyProfileAction()
{
    return { RowAction::open, RowAction::rename, RowAction::duplicate, RowAction::delete_ };
}

} // namespace

// What one profile's row or card says; a row or card is made again only when it changes.
struct ProfilesPage::Look
{
    // The fields are what a row or card is built from. A value shown there but missing here could
    // change without the widget being made again.
    QString title;
    QString description;
    LibraryViews::Chips chips;
    std::optional<QString> runtime;
    bool base = false;
    QString state;
    LibraryState::Tone tone = LibraryState::Tone::none;
    // Part of the comparison because the menu is fixed when the row is made; a change in the
    // allowed actions has to produce a new row.
    QList<RowAction> menu;

    friend bool operator==(const Look &, const Look &) = default;
};

// ---- Render settings ---------------------------------------------------------------------------

std::optional<Marketplace::Tab> &ProfilesPage::renderTab()
{
    // One value for the whole process, handed out by reference so that it can be assigned from
    // outside. The constructor reads it once, so a later change does not move a page that already
    // exists.
    static std::optional<Marketplace::Tab> value;
    return value;
}

// Names a profile to open when the page is shown. showEvent() reads it after the platform refresh
// and passes it by while a draft is open.
std::optional<QString> &ProfilesPage::renderOpen()
{
    static std::optional<QString> value;
    return value;
}

void ProfilesPage::resetRenderForTests()
{
    // The values are static and would otherwise carry over from one test to the next.
    renderTab().reset();
    renderOpen().reset();
}

// ---- Making ------------------------------------------------------------------------------------

ProfilesPage::ProfilesPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"profiles-page"_s);
    m_model = &m_props.shell->profiles();
    m_tab = renderTab().value_or(Marketplace::Tab::library);

    m_header = new LibraryHeader({ .title = ProfilesListing::title.toString() });
    m_body = LibraryPageFrame::frame(*this, m_header);

    PlatformModel *platform = m_props.platform;
    // These signals can change the derived index or facts, so they mark them stale. The
    // connections use the page as context and end with it.
    const auto restated = [this] { restate(); };
    for (auto changed :
        { &PlatformModel::profilesChanged, &PlatformModel::profileDocumentsChanged, &PlatformModel::agentsChanged,
            &PlatformModel::devicesChanged, &PlatformModel::mcpsChanged, &PlatformModel::restartAsksChanged,
            &PlatformModel::supportChanged, &PlatformModel::skillsChanged, &PlatformModel::credentialsChanged })
        connect(platform, changed, this, restated);
    // The layouts object is shared between sections, so a change for another section is ignored.
    connect(&LibraryLayouts::shared(), &LibraryLayouts::changed, this, [this](LibraryViews::Section section) {
        if (section == ProfilesSection::profiles)
            redraw();
    });
    // Changes in the model leave the index valid, so the page is drawn again without rebuilding
    // it.
    const auto redrawn = [this] { redraw(); };
    for (auto changed : { &ProfilesModel::draftChanged, &ProfilesModel::failureChanged, &ProfilesModel::noticeChanged,
             &ProfilesModel::conflictChanged, &ProfilesModel::savingChanged, &ProfilesModel::restartingChanged,
             &ProfilesModel::restartsChanged, &ProfilesModel::offersRestartChanged, &ProfilesModel::unsupportedChanged,
             &ProfilesModel::selectedChanged })
        connect(m_model, changed, this, redrawn);
    // A hidden page leaves the request with the shell; showEvent() picks it up when the page
    // appears.
    connect(m_props.shell, &AppShell::newProfileRequestedChanged, this, [this] {
        if (isVisible())
            serveNewProfile();
    });
    // The first draw finds no index and builds it, even though nothing has been marked stale.
    redraw();
}

ProfilesPage::~ProfilesPage()
{
    // The open draft stays with the model; what was typed into it is written before the
    // fields go.
    m_model->typing().flush();
}

// Takes up what waited while the page was hidden, the crumb and a request for a new profile, and
// then starts a platform refresh in the background.
void ProfilesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    crumb();
    serveNewProfile();
    const QPointer<ProfilesPage> self(this);
    const QPointer<PlatformModel> platform(m_props.platform);
    const QPointer<ProfilesModel> model(m_model);
    // The lambda captures nothing and gets its pointers as parameters. A coroutine keeps its
    // parameters in its own frame, while captures would be lost with this temporary lambda at the
    // first suspension. The QPointers tell whether the objects still exist after a wait.
    QCoro::Task<void> refreshing
        = [](QPointer<PlatformModel> platform, QPointer<ProfilesModel> model) -> QCoro::Task<void> {
        if (!platform)
            co_return;
        co_await platform->refresh();
        // Checked after the wait because a draft may have been opened or created meanwhile, for
        // instance by serveNewProfile() above; the preset profile must not replace it.
        if (!model || model->draft())
            co_return;
        if (const std::optional<QString> opening = renderOpen())
            co_await model->open(*opening);
    }(platform, model);
}

void ProfilesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

// ---- Requests and choices ----------------------------------------------------------------------

void ProfilesPage::serveNewProfile()
{
    if (!m_props.shell->newProfileRequested())
        return;
    // Cleared before the work starts. A second call arriving through the changed signal finds no
    // request, so one request leads to one new profile.
    m_props.shell->setNewProfileRequested(false);
    newProfile();
}

// The profile's name joins the crumb when the library tab is showing and a draft is open. On the
// explore tab the draft stays open but is not named.
void ProfilesPage::crumb()
{
    std::optional<QString> item;
    if (m_tab == Marketplace::Tab::library && m_model->draft())
        item = ProfilesListing::shownName(m_model->draft()->document.name());
    MarketplaceCrumb::shared().setProfiles(Marketplace::crumb(ProfilesListing::title.toString(), m_tab, item));
}

void ProfilesPage::setTab(Marketplace::Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    redraw();
    if (isVisible())
        crumb();
}

void ProfilesPage::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    redraw();
}

void ProfilesPage::setPill(LibraryViews::ProfilePill pill)
{
    if (m_pill == pill)
        return;
    m_pill = std::move(pill);
    redraw();
}

void ProfilesPage::setSort(LibraryViews::Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    redraw();
}

// Like the three setters after it, this one records a wish; drawOverlays() decides whether its
// dialog can be shown now.
void ProfilesPage::setRenaming(bool renaming)
{
    m_renaming = renaming;
    drawOverlays();
}

void ProfilesPage::setLeaving(bool leaving)
{
    m_leaving = leaving;
    drawOverlays();
}

void ProfilesPage::setDiscarding(bool discarding)
{
    m_discarding = discarding;
    drawOverlays();
}

void ProfilesPage::setConfirmingDelete(bool confirming)
{
    m_confirmingDelete = confirming;
    drawOverlays();
}

// What is still in the typing buffer is written first, otherwise the question about unsaved work
// would be decided on an older draft. If the draft has something to lose, the page asks, and the
// discard dialog carries on from its confirm button.
void ProfilesPage::newProfile()
{
    m_model->typing().flush();
    if (m_model->draft() && m_model->draft()->discardWords()) {
        setDiscarding(true);
        return;
    }
    setTab(Marketplace::Tab::library);
    m_model->create(QString());
}

// Follows the same steps as newProfile(): write the typed text, ask if work would be lost, and
// otherwise close at once.
void ProfilesPage::back()
{
    m_model->typing().flush();
    if (m_model->draft() && m_model->draft()->discardWords()) {
        setLeaving(true);
        return;
    }
    m_model->close();
}

// While the open draft has changes, other profiles offer no actions, because run() would have to
// open them in its place. The open profile itself keeps its full menu.
QList<RowAction> ProfilesPage::menu(const PlatformProfileSummary &summary) const
{
    if (m_model->draft() && m_model->draft()->changed() && m_model->selected() != summary.id)
        return {};
    return everyProfileAction();
}

// The ID is taken by value: a coroutine outlives the call that started it, and a reference could
// dangle after the first wait. Page and model are watched for the same reason, since either may go
// while the profile is opening.
QCoro::Task<void> ProfilesPage::run(RowAction action, QString id)
{
    const QPointer<ProfilesPage> self(this);
    const QPointer<ProfilesModel> model(m_model);
    if (m_model->selected() != id) {
        co_await model->open(id);
        if (!self || !model)
            co_return;
        // Acting on a profile that did not open would rename, copy or delete whatever is open.
        if (model->selected() != id || !model->draft())
            co_return;
    }
    // Opening needs no case of its own, as the profile is open by now. Rename and delete raise
    // their dialog first, while duplicate acts at once.
    switch (action.value()) {
    case RowAction::rename:
        setRenaming(true);
        break;
    case RowAction::duplicate:
        m_model->duplicate();
        break;
    case RowAction::delete_:
        setConfirmingDelete(true);
        break;
    default:
        break;
    }
}

// The wish is cleared first, so redraws triggered by the model below do not keep the dialog up.
// The name goes into a copy of the draft, which is set, reported as edited and then saved.
void ProfilesPage::rename(const QString &name)
{
    m_renaming = false;
    if (m_model->draft()) {
        ProfileDraft draft = *m_model->draft();
        draft.document.setName(name);
        m_model->setDraft(std::move(draft));
        m_model->edited();
        // A QCoro task starts when it is called and runs on after its Task object is gone, so the
        // result can be dropped without stopping the save.
        QCoro::Task<bool> saving = m_model->save();
    }
    drawOverlays();
}

// An open draft counts as content. A first profile that is being created is therefore shown as an
// item although the platform lists none yet.
bool ProfilesPage::listEmpty() const
{
    return m_props.platform->profiles().isEmpty() && !m_model->draft();
}

bool ProfilesPage::itemOpen() const
{
    return m_model->draft() && m_tab == Marketplace::Tab::library;
}

// Filters first by pill and search, then sorts and divides the rest into own profiles and bases.
// Before the first redraw there is no index, and the result is empty.
ProfilesListing::Split ProfilesPage::split() const
{
    if (!m_index)
        return {};
    const QList<PlatformProfileSummary> shown
        = ProfilesListing::shown(m_props.platform->profiles(), m_facts, *m_index, m_pill, m_search);
    return ProfilesListing::mine(shown, m_sort, *m_index);
}

// ---- Drawing -----------------------------------------------------------------------------------

void ProfilesPage::restate()
{
    m_stale = true;
    redraw();
}

// The one place where the derived data is rebuilt. The index comes first because the facts are
// computed from it and the drawing steps read both. The dialogs come after the content, since the
// delete dialog asks m_item for its dependents.
void ProfilesPage::redraw()
{
    if (m_stale || !m_index) {
        const PlatformModel &platform = *m_props.platform;
        m_index = std::make_unique<ProfilesListing::Index>(
            platform.profiles(), platform.profileDocuments(), platform.agents());
        m_facts = ProfilesListing::facts(platform.profiles(), *m_index);
        m_stale = false;
    }
    drawHeader();
    drawContent();
    drawOverlays();
    // Lets the crumb be set again just when the tab or the name changed. The digit in front of the
    // name tells a draft without a name from no draft: with tab value 0 the keys are "0|1" and
    // "0|0", and a draft called Ops gives "0|1Ops".
    const QString crumbKey
        = u"%1|%2"_s.arg(int(m_tab)).arg(m_model->draft() ? u"1"_s + m_model->draft()->document.name() : u"0"_s);
    if (crumbKey != m_crumbKey) {
        m_crumbKey = crumbKey;
        if (isVisible())
            crumb();
    }
}

void ProfilesPage::drawHeader()
{
    // The title, tab and add button are described anew on each redraw. m_headerKey and m_switch
    // are handed over with them and stay with the page between calls.
    LibraryPageFrame::drawHead(*this, *m_header,
        { .title = ProfilesListing::title.toString(),
            .section = ProfilesSection::profiles,
            .tab = { [this] { return m_tab; }, [this](const Marketplace::Tab &tab) { setTab(tab); } },
            .open = itemOpen(),
            .empty = listEmpty(),
            .count = int(m_props.platform->profiles().size()),
            .add =
                [this] {
                    QWidget *add = KitPageAdd::make(ProfilesListing::newProfile.toString(), [this] { newProfile(); });
                    KitIdentity::setIdentifier(*add, u"profiles-new"_s);
                    return add;
                } },
        m_headerKey, m_switch);
}

// The members below point into the content being replaced, so they are reset together. Clearing
// the remembered looks, rows and pills also makes the next drawItems() fill a new list from
// nothing; a stale m_pillsShown would leave its pills blank.
void ProfilesPage::setContent(QWidget *content, Kind kind)
{
    LibraryPageFrame::replaceContent(*m_body, m_content, content);
    m_kind = kind;
    m_item = nullptr;
    m_itemFor = 0;
    m_tools = nullptr;
    m_pills = nullptr;
    m_items = nullptr;
    m_table = nullptr;
    m_grid = nullptr;
    m_basesShelf = nullptr;
    m_basesGrid = nullptr;
    m_basesGroup = nullptr;
    m_tableOrder.clear();
    m_rows.clear();
    m_looks.clear();
    m_pillsShown.clear();
}

// The order of the checks settles what wins: the explore tab, then the empty page, then the list
// when no draft is open, and last the item. Content of the right kind is left in place, so
// repeated redraws do not throw away its widgets.
void ProfilesPage::drawContent()
{
    if (m_tab == Marketplace::Tab::explore) {
        if (m_kind != Kind::explore) {
            setContent(new LibraryExploreSoon({ .section = ProfilesSection::profiles,
                           .back = [this] { setTab(Marketplace::Tab::library); } }),
                Kind::explore);
        }
        return;
    }
    if (listEmpty()) {
        if (m_kind != Kind::empty) {
            auto *empty = new KitEmptyPage({ .glyph = KitGlyph::profiles,
                .words = EmptyWords::profiles(),
                .primaryGlyph = KitGlyph::plus,
                .primaryRole = KitRole::pageAdd,
                .primary = [this] { newProfile(); } });
            KitIdentity::setIdentifier(*empty, u"profiles-empty"_s);
            setContent(empty, Kind::empty);
        }
        return;
    }
    if (!m_model->draft()) {
        if (m_kind != Kind::list)
            drawList();
        // Runs for a list that was already there as well, because the profiles or filters may have
        // changed while the kind of content did not.
        drawItems();
        return;
    }
    // The kind alone is not enough. When another profile is opened while an item is showing,
    // opened() differs from m_itemFor and a new page is made. For the same opening the existing
    // page is just refreshed.
    if (m_kind != Kind::item || m_itemFor != m_model->opened()) {
        auto *item = new ProfileItemPage({ .model = m_model,
            .platform = m_props.platform,
            .shell = m_props.shell,
            .boards = &m_props.shell->boards(),
            .back = [this] { back(); },
            .askDelete = [this] { setConfirmingDelete(true); },
            .timers = m_props.timers });
        setContent(item, Kind::item);
        m_item = item;
        m_itemFor = m_model->opened();
        return;
    }
    m_item->refresh();
}

// Sets up the frame of the list without any rows; drawContent() calls drawItems() right after it.
// Sort, search and pill are bindings onto the page's own state, whose setters redraw.
void ProfilesPage::drawList()
{
    const LibraryPageFrame::ListViews list = LibraryPageFrame::list({ .section = ProfilesSection::profiles,
        .sortLabel = ProfilesListing::sortLabel.toString(),
        .sortTitle = [](LibraryViews::Sort sort) { return LibraryViews::raw(sort); },
        .sort = { [this] { return m_sort; }, [this](const LibraryViews::Sort &sort) { setSort(sort); } },
        .prompt = ProfilesListing::searchPrompt.toString(),
        .search = { [this] { return m_search; }, [this](const QString &text) { setSearch(text); } },
        .pill = { [this] { return QVariant::fromValue(m_pill); },
            [this](const QVariant &value) { setPill(value.value<LibraryViews::ProfilePill>()); } },
        .spacing = 16 });
    setContent(list.mine, Kind::list);
    // Assigned after setContent(), which clears m_tools, m_pills and m_items.
    m_tools = list.tools;
    m_pills = list.pills;
    m_items = list.items;
}

// Gathers the texts for one profile from the summary, its document and the index, so it needs an
// index that has been built. A profile whose document is not there gets an empty description and
// no runtime.
ProfilesPage::Look ProfilesPage::lookOf(const PlatformProfileSummary &summary) const
{
    const PlatformModel &platform = *m_props.platform;
    Look look;
    look.title = summary.name;
    const PlatformDocument *document = m_index->document(summary.id);
    look.description = document ? document->description().value_or(QString()) : QString();
    look.chips = ProfilesListing::chips(summary.id, *m_index, platform.mcps());
    look.runtime = document ? document->runtimeType() : std::nullopt;
    look.base = m_index->isBase(summary.id);
    // The first state that fits is used: the tally of agents, then the line about children for a
    // base, then the words for no agents. A base that has a tally shows the tally.
    if (const std::optional<AgentsPage::Tally> tally
        = ProfilesListing::tally(summary.id, *m_index, platform.devices())) {
        look.state = tally->text;
        look.tone = LibraryPageFrame::tone(tally->tone);
    } else if (look.base) {
        look.state = ProfilesListing::basesLine(m_index->children(summary.id));
    } else {
        look.state = ProfilesListing::noAgents.toString();
    }
    look.menu = menu(summary);
    return look;
}

// Brings the widgets in line with the current profiles in three steps: collect the looks and note
// which changed, remove widgets that are outdated or belong to the other layout, then make what is
// missing and put it in order.
void ProfilesPage::drawItems()
{
    const QList<LibraryViews::Pill<LibraryViews::ProfilePill>> pills = LibraryViews::profilePills(m_facts);
    // The pills are set again when they differ from those shown, so a redraw for another reason
    // leaves that control alone.
    if (pills != m_pillsShown) {
        m_pillsShown = pills;
        LibraryPills::Props props = m_pills->props();
        props.pills = LibraryPills::items(pills);
        m_pills->setProps(std::move(props));
    }

    const ProfilesListing::Split parts = split();
    QHash<QString, std::shared_ptr<Look>> looks;
    QSet<QString> changed;
    QStringList own;
    QStringList bases;
    const auto take = [&](const QList<PlatformProfileSummary> &summaries, QStringList &ids) {
        for (const PlatformProfileSummary &summary : summaries) {
            // Skips an ID that was already taken. Own profiles are taken first, so a profile
            // present in both parts would appear among the own ones and not twice.
            if (looks.contains(summary.id))
                continue;
            ids.append(summary.id);
            LibraryPageFrame::takeLook(looks, changed, m_looks, summary.id, lookOf(summary));
        }
    };
    take(parts.own, own);
    take(parts.bases, bases);
    // Has to be stored before any row or card is made, because itemOf() looks the texts up here.
    // The previous looks were needed until this point for the comparison.
    m_looks = looks;

    const bool cards = LibraryLayouts::shared().layout(ProfilesSection::profiles) == LibraryViews::Layout::cards;
    if (cards) {
        // The cards layout replaces the table. The remembered rows, their order and the bases
        // group go with it, so switching back builds the table anew.
        if (m_table) {
            m_items->removeWidget(m_table);
            m_table->deleteLater();
            m_table = nullptr;
            m_basesGroup = nullptr;
            m_rows.clear();
            m_tableOrder.clear();
        }
        if (!m_grid) {
            m_grid = new LibraryGrid([this](const QString &id) { return makeCard(id); });
            m_basesShelf = new LibraryShelfTitle(ProfilesListing::basesTitle.toString());
            m_basesGrid = new LibraryGrid([this](const QString &id) { return makeCard(id); });
            m_items->addWidget(m_grid);
            m_items->addWidget(m_basesShelf);
            m_items->addWidget(m_basesGrid);
        }
        // A card whose words changed is made again; the grids make the missing ones.
        for (LibraryGrid *grid : { m_grid, m_basesGrid }) {
            for (const QString &id : grid->items()) {
                if (changed.contains(id) || !looks.contains(id))
                    delete grid->take(id);
            }
        }
        m_grid->setItems(own);
        m_basesGrid->setItems(bases);
        // Without bases both the shelf title and its grid are hidden, so no heading stands over
        // nothing.
        m_basesShelf->setVisible(!bases.isEmpty());
        m_basesGrid->setVisible(!bases.isEmpty());
        return;
    }
    // The reverse switch: the two grids and the title between them leave the layout together, and
    // their pointers are cleared so that the cards branch makes them again.
    if (m_grid) {
        for (QWidget *piece : { static_cast<QWidget *>(m_grid), m_basesShelf, static_cast<QWidget *>(m_basesGrid) }) {
            m_items->removeWidget(piece);
            piece->deleteLater();
        }
        m_grid = nullptr;
        m_basesShelf = nullptr;
        m_basesGrid = nullptr;
    }
    bool remade = false;
    // Drops rows whose profile is no longer shown or whose look changed. The iterator moves on by
    // hand because erase() returns the next position.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (looks.contains(it.key()) && !changed.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        remade = true;
        it = m_rows.erase(it);
    }
    // Flattens both parts into one list with a marker between them, so that a profile moving from
    // own to bases is noticed. Own a, b and base c give a, b, newline, c; with no bases the marker
    // is an empty string and the list ends there.
    const QStringList order = own + QStringList { bases.isEmpty() ? QString() : u"\n"_s } + bases;
    // Comparing the order is not enough: a row whose look changed keeps its place but was removed
    // above, and remade catches that.
    if (remade || order != m_tableOrder || !m_table) {
        QList<QWidget *> rows;
        // Kept rows are reused and the missing ones are made and remembered in the same
        // expression.
        for (const QString &id : std::as_const(own))
            rows.append(m_rows.contains(id) ? m_rows.value(id) : m_rows.insert(id, makeRow(id)).value());
        if (!bases.isEmpty()) {
            if (!m_basesGroup) {
                m_basesGroup
                    = new LibraryGroup(ProfilesListing::basesTitle.toString(), ProfilesListing::basesNote.toString());
            }
            rows.append(m_basesGroup);
            for (const QString &id : std::as_const(bases))
                rows.append(m_rows.contains(id) ? m_rows.value(id) : m_rows.insert(id, makeRow(id)).value());
        }
        // The kept rows move to the new content before the old is let go.
        if (!m_table) {
            m_table = new LibraryTable({ u"Profile"_s, u"Skills and connections"_s, u"Agents"_s, u"Changed"_s }, rows);
            m_items->addWidget(m_table);
        } else {
            m_table->setContent(rows);
        }
        // Let go after the table has received content without it, so the group is no longer among
        // the rows in use.
        if (bases.isEmpty() && m_basesGroup) {
            m_basesGroup->hide();
            m_basesGroup->deleteLater();
            m_basesGroup = nullptr;
        }
        // Qt hides a widget when its parent changes, so a row that was moved has to be shown
        // again.
        for (QWidget *row : std::as_const(rows))
            row->show();
        m_tableOrder = order;
    }
}

// Prepares what cards and rows have in common. The ID must already be in m_looks, as the look is
// used without a check; drawItems() sees to that. The views are created without a parent and
// passed on to the card or row.
std::pair<LibraryItem, LibraryItemViews> ProfilesPage::itemOf(const QString &id)
{
    ++m_itemsMade;
    const std::shared_ptr<Look> look = m_looks.value(id);
    LibraryItem item;
    item.title = look->title;
    item.description = look->description;
    item.chips = look->chips;
    item.menu = look->menu;
    // The callbacks keep the ID and not the summary, so they act on the profile as it is when
    // clicked. The tasks run on after their local objects are gone.
    item.runMenu = [this, id](const RowAction &action) { QCoro::Task<void> running = run(action, id); };
    item.open = [this, id] { QCoro::Task<void> opening = m_model->open(id); };
    LibraryItemViews views;
    views.tile = new LetterTile({ .name = look->title, .size = 32 });
    auto *meta = new QWidget;
    auto *metaRow = new QHBoxLayout(meta);
    metaRow->setContentsMargins(0, 0, 0, 0);
    metaRow->setSpacing(8);
    if (look->runtime)
        metaRow->addWidget(RuntimeLabel::make(*look->runtime));
    if (look->base) {
        auto *badge = new ShellBadge({ .text = LibraryViews::baseTag(), .filled = false });
        badge->setToolTip(LibraryViews::baseHelp());
        metaRow->addWidget(badge);
    }
    metaRow->addStretch();
    views.meta = meta;
    views.state = new LibraryState(look->state, look->tone);
    return { std::move(item), views };
}

QWidget *ProfilesPage::makeCard(const QString &id)
{
    auto [item, views] = itemOf(id);
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    KitIdentity::setIdentifier(*card, u"profile-row-"_s + id);
    return card;
}

LibraryRow *ProfilesPage::makeRow(const QString &id)
{
    auto [item, views] = itemOf(id);
    auto *row = new LibraryRow(std::move(item), views);
    KitIdentity::setIdentifier(*row, u"profile-row-"_s + id);
    return row;
}

// ---- Dialogs -----------------------------------------------------------------------------------

KitDeleteDialog *ProfilesPage::deleteDialog() const
{
    // The dialog is held as a plain QWidget pointer, which lets drop() and cover() treat the four
    // alike. The cast gives null while none is open; the three functions below work the same way.
    return qobject_cast<KitDeleteDialog *>(m_deleteDialog.data());
}

KitDeleteDialog *ProfilesPage::leaveDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_leaveDialog.data());
}

KitDeleteDialog *ProfilesPage::discardDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_discardDialog.data());
}

KitRenameDialog *ProfilesPage::renameDialog() const
{
    return qobject_cast<KitRenameDialog *>(m_renameDialog.data());
}

// Turns the wishes and the state of the draft into at most one dialog. A dialog that is already up
// and still applies is kept, so redraws do not disturb what the person is typing; its words are
// those from when it was made.
void ProfilesPage::drawOverlays()
{
    const std::optional<ProfileDraft> &draft = m_model->draft();
    const std::optional<DeleteWords> discard = draft ? draft->discardWords() : std::nullopt;
    // At most one question at a time, the first that applies.
    enum class Shown { none, rename, leave, discard, remove };
    // Rename needs a draft, and leave and discard need one with something to lose. A wish that
    // does not apply gives way to the next: with both leaving and delete requested, the delete
    // question appears once the draft has nothing left to discard.
    Shown shown = Shown::none;
    if (m_renaming && draft)
        shown = Shown::rename;
    else if (m_leaving && discard)
        shown = Shown::leave;
    else if (m_discarding && discard)
        shown = Shown::discard;
    else if (m_confirmingDelete)
        shown = Shown::remove;

    // Deletion is put off because this can run from a button inside the dialog. Hiding it makes it
    // vanish at once, and the cleared pointer allows a new one to be made.
    const auto drop = [](QPointer<QWidget> &dialog) {
        if (dialog) {
            dialog->hide();
            dialog->deleteLater();
        }
        dialog = nullptr;
    };
    ProfilesModel *model = m_model;
    if (shown != Shown::rename)
        drop(m_renameDialog);
    else if (!m_renameDialog) {
        m_renameDialog = new KitRenameDialog({ .title = ProfilesListing::renameTitle.toString(),
                                                 .label = u"Name"_s,
                                                 .initial = draft->document.name(),
                                                 .placeholder = QString(),
                                                 .primary = u"Save"_s,
                                                 .scrim = true,
                                                 .cancel = [this] { setRenaming(false); },
                                                 .save = [this](const QString &name) { rename(name); } },
            this);
    }
    if (shown != Shown::leave)
        drop(m_leaveDialog);
    else if (!m_leaveDialog) {
        m_leaveDialog = new KitDeleteDialog({ .words = *discard,
                                                .working = false,
                                                .scrim = true,
                                                .glyph = KitGlyph::trash,
                                                .cancel = [this] { setLeaving(false); },
                                                .confirm =
                                                    [this, model] {
                                                        // The wish is cleared before the draft is closed.
                                                        // Left set, it would bring the question back as soon
                                                        // as a later draft had unsaved work.
                                                        m_leaving = false;
                                                        model->close();
                                                        drawOverlays();
                                                    } },
            this);
    }
    if (shown != Shown::discard)
        drop(m_discardDialog);
    else if (!m_discardDialog) {
        m_discardDialog = new KitDeleteDialog({ .words = *discard,
                                                  .working = false,
                                                  .scrim = true,
                                                  .glyph = KitGlyph::trash,
                                                  .cancel = [this] { setDiscarding(false); },
                                                  .confirm =
                                                      [this, model] {
                                                          // Finishes what newProfile() put off. The wish is
                                                          // cleared first, so the new draft does not meet an
                                                          // old question.
                                                          m_discarding = false;
                                                          setTab(Marketplace::Tab::library);
                                                          model->create(QString());
                                                          drawOverlays();
                                                      } },
            this);
    }
    if (shown != Shown::remove)
        drop(m_deleteDialog);
    else if (!m_deleteDialog) {
        // The name is missing when no draft is open, and the dependents are empty when no item
        // page is showing, so the words have to cope with both.
        const std::optional<QString> name = draft ? std::optional<QString>(draft->document.name()) : std::nullopt;
        m_deleteDialog = new KitDeleteDialog({ .words = ProfilesListing::deleteWords(name,
                                                   m_item ? m_item->dependents() : QList<DeleteWords::Dependent>()),
                                                 .working = false,
                                                 .scrim = true,
                                                 .glyph = KitGlyph::trash,
                                                 .cancel = [this] { setConfirmingDelete(false); },
                                                 .confirm =
                                                     [this, model] {
                                                         // Cleared before the deletion starts, so redraws
                                                         // that the model causes on the way do not keep the
                                                         // dialog open.
                                                         m_confirmingDelete = false;
                                                         QCoro::Task<void> deleting = model->delete_();
                                                         drawOverlays();
                                                     } },
            this);
    }
    // A new dialog has to be laid over the page now, as no resize event will come for it.
    placeOverlays();
}

// Called after a resize as well as after drawing the dialogs, with pointers that are null for
// those not shown.
void ProfilesPage::placeOverlays()
{
    LibraryPageFrame::cover(*this, m_renameDialog);
    LibraryPageFrame::cover(*this, m_leaveDialog);
    LibraryPageFrame::cover(*this, m_discardDialog);
    LibraryPageFrame::cover(*this, m_deleteDialog);
}

} // namespace quenby
