/*
 * Shows the person's connections as a filtered, sorted list with a registry group and a group of
 * their own, and runs updates, reconnects and removals from it. Model signals lead to `redraw`,
 * which takes a `Listing`, turns each connection into a `Look` and hands the list the ids whose
 * look changed, so that their views are made again. Showing the page starts a look-up that fills
 * `m_latest`, from which update tags, counts and buttons are derived. Operations are coroutines
 * that hold the page weakly, check it after a wait before touching it, and report through
 * `m_failure` and another redraw. `m_looks` must be filled before the list draws, because
 * `makeView` reads it.
 */
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"

#include "Cloud/CloudFailure.h"
#include "Library/LibraryEndpoints.h"
#include "Presentation/EmptyWords.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryGroup.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryPageFrame.h"
#include "Shell/Library/LibraryRow.h"
#include "Shell/Library/LibraryShelfTitle.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"
#include "Shell/Marketplace/Connections/ConnectionsLibraryWords.h"
#include "Shell/Marketplace/Kit/AddYourOwnRow.h"
#include "Shell/Marketplace/Kit/MarketTile.h"
#include "Shell/Marketplace/Kit/PublisherLine.h"
#include "Shell/Models/PlatformModel.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace Words = ConnectionsLibraryWords;

namespace {

using LibraryFilter = Marketplace::ConnectionFilter;

// The host question's preferred distance from the top; `placeOverlays` reduces it when the page is
// too short.
constexpr int libraryHostMoveTop = 120;

// The search text as the filter reads it: spaces and tabs off both ends (line breaks stay),
// lower-cased.
QString libraryQuery(const QString &text)
{
    // The two ends close in on each other and stop when they meet, so a text of blanks only gives
    // an empty query, which passes everything. For "  Git Hub " begin stops at 2 and end at 9, and
    // the seven characters between give "git hub".
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toLower();
}

// What one connection's filters read, worked out once per draw.
struct LibraryFacts
{
    // Read from the platform's market state; it also puts the connection first in the priority
    // order.
    bool needsYou = false;
    // False until the look-up has found the registry entry, so the updates count can grow while
    // the page is open.
    bool newer = false;
    // True when the connection has no registry source.
    bool own = false;
};

// The query must already have gone through `libraryQuery`: the title is lower-cased here, the
// query is not. Text and filter must both pass, so a connection that needs the person is still
// left out when its title and id lack the typed text.
bool libraryPasses(const PlatformMcp &mcp, const LibraryFacts &facts, const QString &query, LibraryFilter filter)
{
    if (!query.isEmpty() && !mcp.title.toLower().contains(query) && !mcp.id.contains(query))
        return false;
    switch (filter) {
    case LibraryFilter::all:
        return true;
    case LibraryFilter::needsYou:
        return facts.needsYou;
    case LibraryFilter::updates:
        return facts.newer;
    case LibraryFilter::yours:
        return facts.own;
    }
    // Reached only by a value outside the four cases; such a filter shows nothing.
    return false;
}

} // namespace

// Everything a row or card shows of one connection; a view is made again only when this
// changes.
struct ConnectionsLibrary::Look
{
    // The one button a connection may carry. `lookOf` picks it and `makeFix` builds it.
    enum class Fix { none, reconnect, pasteKey, update };

    QString title;
    std::optional<QString> tag;
    QString cardDescription;
    LibraryViews::Chips chips;
    QList<RowAction> menu;
    bool attention = false;
    Marketplace::ConnectionState state;
    Fix fix = Fix::none;
    // This connection is the one being updated, so its button says so.
    bool updating = false;
    // Some update is under way, of this connection or another, so the update button can't be
    // pressed.
    bool fixDisabled = false;
    // The tile and meta line.
    bool own = false;
    // The registry name, or the connection's id when it is the person's own. The tile takes it as
    // its key, and for registry connections as its icon too.
    QString key;
    QString publisher;
    // Empty for a registry connection, as `publisher` is for the person's own; `makeMeta` shows
    // one or the other by `own`.
    QString ownLine;
    QString runWords;

    // Compares every field, so whatever a view draws from must be a field here. Something read
    // from elsewhere in `makeView` could change without the view being made again.
    bool operator==(const Look &) const = default;
};

ConnectionsLibrary::ConnectionsLibrary(Props props, QWidget *parent)
    : MarketLibraryPage(u"connections-library"_s, LibraryViews::Section::connections, parent)
    , m_props(std::move(props))
{
    PlatformModel *platform = m_props.platform;
    // Before the redraws, so that theirs reads the new profiles.
    connect(platform, &PlatformModel::profileDocumentsChanged, this, [this] { m_usedBy.reset(); });
    // Each of these can alter a look, a count or the order, so each leads to a whole redraw;
    // unchanged looks keep that cheap in views.
    for (auto signal : { &PlatformModel::mcpsChanged, &PlatformModel::signInStatesChanged,
             &PlatformModel::signingInChanged, &PlatformModel::credentialsChanged, &PlatformModel::keysChanged,
             &PlatformModel::keyOptionalChanged, &PlatformModel::profileDocumentsChanged }) {
        connect(platform, signal, this, [this] { redraw(); });
    }
    // The page has its content before it is first shown; the registry look-up waits for
    // `showEvent`.
    redraw();
}

ConnectionsLibrary::~ConnectionsLibrary()
{
    m_lookup.stop();
    // An update waiting for the host question takes the view's going as a no.
    if (m_hostMoveAnswer && *m_hostMoveAnswer)
        (*m_hostMoveAnswer)(false);
}

// Open and used-by come first and remove comes last, with update and reconnect between them only
// when they apply. An expired connection with a newer version therefore gets five actions, and one
// with neither gets three.
QList<RowAction> ConnectionsLibrary::menu(const PlatformMcp &, bool newer, const Marketplace::ConnectionState &state)
{
    QList<RowAction> actions { RowAction::open, RowAction::customTitled(Words::usedBy.toString()) };
    if (newer)
        actions.append(RowAction::update);
    if (state.value == Marketplace::ConnectionState::Case::expired)
        actions.append(RowAction::reconnect);
    actions.append(RowAction::remove);
    return actions;
}

// ---- Choices -------------------------------------------------------------------------------

void ConnectionsLibrary::setFilter(Marketplace::ConnectionFilter filter)
{
    chooseFilter(m_filter, filter);
}

// ---- Computed afresh -------------------------------------------------------------------------

std::optional<QString> ConnectionsLibrary::update(const PlatformMcp &mcp) const
{
    // None for the person's own connection, and none while `m_latest` lacks the registry name,
    // either because the look-up has not reached it or because its read failed. "No update" can
    // thus also mean "not known yet".
    const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
    if (!source)
        return std::nullopt;
    const auto found = m_latest.constFind(source->name);
    if (found == m_latest.cend())
        return std::nullopt;
    return Marketplace::update(mcp, *found);
}

// The same test as `listing` makes, for a single connection. The facts are built the same way in
// both places and must stay alike, or this answer and the list would differ.
bool ConnectionsLibrary::matches(const PlatformMcp &mcp) const
{
    const LibraryFacts facts { .needsYou = m_props.platform->marketState(mcp).needsYou(),
        .newer = update(mcp).has_value(),
        .own = !mcp.registrySource().has_value() };
    return libraryPasses(mcp, facts, libraryQuery(text()), m_filter);
}

// Works out the whole listing for one number. The filter's value is the index, so the enum's
// values must stay within the `counts` array.
int ConnectionsLibrary::count(Marketplace::ConnectionFilter filter) const
{
    return listing().counts[size_t(filter)];
}

// Counts and groups come from one pass. The counts ignore the search text and the chosen filter,
// while the groups obey both: with five connections, two of them needing the person, the pills say
// 5 and 2 even if the typed text matches none.
ConnectionsLibrary::Listing ConnectionsLibrary::listing() const
{
    const PlatformModel &platform = *m_props.platform;
    const QList<PlatformMcp> &mcps = platform.mcps();
    const QString query = libraryQuery(text());
    Listing listing;
    listing.counts[size_t(LibraryFilter::all)] = int(mcps.size());
    QList<LibraryFacts> facts;
    facts.reserve(mcps.size());
    // Positions in `mcps` are collected instead of connections, so that the sort can reach the
    // facts, stored under the same positions.
    QList<qsizetype> registry;
    QList<qsizetype> own;
    for (qsizetype n = 0; n < mcps.size(); ++n) {
        const PlatformMcp &mcp = mcps[n];
        const LibraryFacts fact { .needsYou = platform.marketState(mcp).needsYou(),
            .newer = update(mcp).has_value(),
            .own = !mcp.registrySource().has_value() };
        // Each flag adds 0 or 1. A connection may count under several filters at once.
        listing.counts[size_t(LibraryFilter::needsYou)] += fact.needsYou;
        listing.counts[size_t(LibraryFilter::updates)] += fact.newer;
        listing.counts[size_t(LibraryFilter::yours)] += fact.own;
        facts.append(fact);
        if (libraryPasses(mcp, fact, query, m_filter))
            (fact.own ? own : registry).append(n);
    }
    // The readers refer to this call's locals and to the cached users, so they must not outlive
    // the call. Under priority, needing the person gives 0, a newer version 1 and the rest 2; a
    // connection with both gets 0, as the first test wins.
    const LibraryViews::OrderReaders<qsizetype> readers {
        .name = [&mcps](const qsizetype &n) { return mcps[n].title; },
        .date = {},
        .count = [&mcps, &users = usedBy()](const qsizetype &n) { return qint64(users.value(mcps[n].id).size()); },
        .priority = [&facts](const qsizetype &n) { return qint64(facts[n].needsYou ? 0
                                                           : facts[n].newer        ? 1
                                                                                   : 2); },
    };
    for (const qsizetype n : LibraryViews::order(registry, sort(), readers))
        listing.registry.append(mcps[n]);
    for (const qsizetype n : LibraryViews::order(own, sort(), readers))
        listing.own.append(mcps[n]);
    // Under the all and yours filters the own group is asked for even with nothing in it. Under
    // the other two it needs at least one connection that passed.
    listing.ownGroup = !listing.own.isEmpty() || m_filter == LibraryFilter::all || m_filter == LibraryFilter::yours;
    return listing;
}

// Worked out on first use and kept until the profiles change, since both the sort and every look
// read it. The reference is good only until that reset, so don't hold it across a wait.
const QHash<QString, QStringList> &ConnectionsLibrary::usedBy() const
{
    if (!m_usedBy)
        m_usedBy = Marketplace::usedByEach(ProfileLists::LibraryList::mcps, m_props.platform->profileDocuments());
    return *m_usedBy;
}

// The pointer leads into the model's own list, so use it at once. Buttons therefore keep an id and
// ask again when pressed, and the coroutines take their connection by value. Null when the
// connection has gone meanwhile.
const PlatformMcp *ConnectionsLibrary::connection(const QString &id) const
{
    for (const PlatformMcp &mcp : m_props.platform->mcps()) {
        if (mcp.id == id)
            return &mcp;
    }
    return nullptr;
}

// Gathers everything a view needs, so that making one asks the model nothing more. It reads
// `m_latest`, `m_working` and the profiles, and whatever changes those must be followed by a
// redraw.
ConnectionsLibrary::Look ConnectionsLibrary::lookOf(const PlatformMcp &mcp) const
{
    const PlatformModel &platform = *m_props.platform;
    const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
    const std::optional<QString> newer = update(mcp);
    // The end iterator stands both for a connection of the person's own and for a name not looked
    // up yet.
    const auto entry = source ? m_latest.constFind(source->name) : m_latest.cend();
    Look look;
    look.title = mcp.title;
    look.tag = newer ? std::optional(Words::updateTag.toString()) : std::nullopt;
    // A registry description is used only when it is there and not empty. A registry connection
    // without one gets no description, while the person's own gets its own line.
    if (entry != m_latest.cend() && entry->description && !entry->description->isEmpty())
        look.cardDescription = *entry->description;
    else if (!source)
        look.cardDescription = Marketplace::ownLine(mcp);
    look.chips = LibraryViews::chips(usedBy().value(mcp.id), 2);
    look.state = platform.marketState(mcp);
    look.menu = menu(mcp, newer.has_value(), look.state);
    look.attention = look.state.needsYou();
    // The order decides which single button shows: an expired sign-in goes before a missing key,
    // and both before an update. A connection that is expired and also has a newer version shows
    // reconnect, and its update stays in the menu.
    if (look.state.value == Marketplace::ConnectionState::Case::expired) {
        look.fix = Look::Fix::reconnect;
    } else if (look.state.value == Marketplace::ConnectionState::Case::needsKey) {
        look.fix = Look::Fix::pasteKey;
    } else if (newer) {
        look.fix = Look::Fix::update;
        // With A and B both due an update and A under way, A's button reads as updating and B's
        // keeps its title, but both are disabled.
        look.updating = m_working == mcp.id;
        look.fixDisabled = m_working.has_value();
    }
    look.own = !source;
    look.key = source ? source->name : mcp.id;
    look.publisher = source ? Marketplace::publisher(source->name) : QString();
    look.ownLine = source ? QString() : Marketplace::ownLine(mcp);
    look.runWords = mcp.run.runsOnMachine() ? Words::onMachine.toString() : Words::remote.toString();
    return look;
}

// ---- Drawing -----------------------------------------------------------------------------------

void ConnectionsLibrary::forgetItems()
{
    // Cleared together, so the next draw has no earlier look to compare with and no button of a
    // view let go.
    m_looks.clear();
    m_fixes.clear();
}

// The single way to bring the page up to date: it chooses between the empty page and the list,
// then places what lies over them. Calls made during a draw return at once.
void ConnectionsLibrary::redraw()
{
    // A view made while drawing may publish a change of its own; the draw under way sees it.
    if (m_drawing)
        return;
    m_drawing = true;
    if (m_props.platform->mcps().isEmpty()) {
        // The empty page holds nothing that changes, so it is made only on arriving here from
        // another kind of content.
        if (kind() != Kind::empty) {
            auto *empty = new KitEmptyPage({ .glyph = KitGlyph::connections,
                .words = EmptyWords::connections(),
                .primaryGlyph = std::nullopt,
                .primaryRole = KitRole::primary,
                .primary =
                    [this] {
                        if (m_props.explore)
                            m_props.explore();
                    },
                .second =
                    [this] {
                        if (m_props.add)
                            m_props.add();
                    } });
            KitIdentity::setIdentifier(*empty, u"connections-empty"_s);
            setContent(empty, Kind::empty);
        }
    } else {
        // The list's frame is made once and then kept; only its items are drawn each time.
        if (kind() != Kind::list)
            drawList();
        drawItems(listing());
    }
    // Drawn in both cases, as a question may be open over the empty page as well as over the list.
    drawOverlays();
    m_drawing = false;
}

// Sets up the list with closures that read the page when they are called. The filter travels
// through the pill as a `QVariant`, and `make` returns to `makeView`, which needs `m_looks` filled
// by `drawItems`.
void ConnectionsLibrary::drawList()
{
    makeList({ .sortLabel = Words::sortLabel.toString(),
        .prompt = Words::searchPrompt.toString(),
        .pill = { [this] { return QVariant::fromValue(m_filter); },
            [this](const QVariant &value) { setFilter(value.value<LibraryFilter>()); } },
        .bannerIdentifier = u"connections-library-failure"_s,
        .items = { .layout = m_props.layout,
            .ownTitle = Words::ownTitle.toString(),
            .ownNote = Words::ownNote.toString(),
            .make = [this](const QString &id, bool card) { return makeView(id, card); },
            .own =
                [this](const LibraryViews::OwnWay &) {
                    if (m_props.add)
                        m_props.add();
                } } });
}

// Compares new looks with the last ones and passes the list the ids to let go or make again. The
// steps after the comparison depend on their order.
void ConnectionsLibrary::drawItems(const Listing &listing)
{
    drawPills(listing.counts, Marketplace::allConnectionFilters);
    drawBanner(m_failure);

    QHash<QString, std::shared_ptr<Look>> looks;
    QSet<QString> changed;
    QStringList registry;
    QStringList own;
    const auto take = [&](const QList<PlatformMcp> &mcps, QStringList &ids) {
        for (const PlatformMcp &mcp : mcps) {
            // An id is taken once and the first connection with it wins, since looks, buttons and
            // views are all found by id.
            if (looks.contains(mcp.id))
                continue;
            ids.append(mcp.id);
            LibraryPageFrame::takeLook(looks, changed, m_looks, mcp.id, lookOf(mcp));
        }
    };
    take(listing.registry, registry);
    take(listing.own, own);
    // The views of connections no longer shown, or whose words changed, are let go first.
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it) {
        if (!looks.contains(it.key()))
            changed.insert(it.key());
    }
    // Must come before the list draws: `makeView` takes its look from here, and would find the old
    // one, or none for a new connection.
    m_looks = looks;
    // The old buttons are forgotten before the draw, because `makeFix` enters the new ones during
    // it; afterwards this would drop those instead.
    for (const QString &id : std::as_const(changed))
        m_fixes.remove(id);

    list()->draw(registry, own, listing.ownGroup, changed);
}

// Builds the line of origin, separator and where it runs, from the look alone.
QWidget *ConnectionsLibrary::makeMeta(const Look &look) const
{
    auto *meta = new QWidget;
    auto *row = new QHBoxLayout(meta);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The origin gives way first: the separator and where it runs keep their whole words.
    QWidget *origin = look.own ? static_cast<QWidget *>(new LibraryMeta(look.ownLine, Qt::ElideMiddle))
                               : new PublisherLine({ .text = look.publisher, .verified = true, .size = 10.5 });
    origin->setMinimumWidth(0);
    origin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(origin);
    for (const QString &words : { Words::separator.toString(), look.runWords }) {
        auto *piece = new LibraryMeta(words);
        piece->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The natural width becomes the minimum, so a narrow row takes its space from the origin,
        // whose minimum is 0.
        piece->setMinimumWidth(piece->sizeHint().width());
        row->addWidget(piece);
    }
    // Takes the spare width, keeping the pieces together at the start of the line.
    row->addStretch(1);
    row->setAlignment(Qt::AlignVCenter);
    return meta;
}

// The actions keep the id and a weak pointer, not the connection, so a press acts on the
// connection as it is then and does nothing once it or the page has gone.
QWidget *ConnectionsLibrary::makeFix(const QString &id, const Look &look)
{
    const QPointer<ConnectionsLibrary> self(this);
    KitButton *button = nullptr;
    switch (look.fix) {
    case Look::Fix::none:
        // No entry is made in `m_fixes` either, so `fixButton` answers null.
        return nullptr;
    case Look::Fix::reconnect:
        button = new KitButton({ .title = Words::reconnect.toString(),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [self, id] {
                if (!self)
                    return;
                if (const PlatformMcp *mcp = self->connection(id))
                    self->startReconnect(*mcp);
            } });
        break;
    case Look::Fix::pasteKey:
        button = new KitButton({ .title = Words::pasteKey.toString(),
            .glyph = KitGlyph::credentials,
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [self, id] {
                if (self && self->m_props.open)
                    self->m_props.open(id);
            } });
        break;
    case Look::Fix::update:
        button = new KitButton({ .title = look.updating ? Words::updating.toString() : Words::update.toString(),
            .style = KitButton::Style::ink,
            .size = KitButton::Size::sm,
            .action = [self, id] {
                // Checked again at the press: the enabled state was set when the button was made,
                // and an update may have begun since.
                if (!self || self->m_working)
                    return;
                if (const PlatformMcp *mcp = self->connection(id))
                    self->startUpdate(*mcp);
            } });
        button->setEnabled(!look.fixDisabled);
        break;
    }
    KitIdentity::setIdentifier(*button, u"connection-fix"_s);
    // Kept so that `fixButton` can find it; `drawItems` removes the entry when the look changes.
    m_fixes.insert(id, button);
    return button;
}

// Called by the list for a row or a card. The id must already have a look in `m_looks`, which is
// read here without a check.
QWidget *ConnectionsLibrary::makeView(const QString &id, bool card)
{
    // Counts every row and card made, so it shows how many views a change really cost.
    ++m_itemsMade;
    const std::shared_ptr<Look> look = m_looks.value(id);
    const QPointer<ConnectionsLibrary> self(this);
    LibraryItem item;
    item.title = look->title;
    item.titleTag = look->tag;
    item.description = look->cardDescription;
    item.chips = look->chips;
    item.menu = look->menu;
    item.attention = look->attention;
    item.runMenu = [self, id](const RowAction &action) {
        if (!self)
            return;
        if (const PlatformMcp *mcp = self->connection(id))
            self->run(action, *mcp);
    };
    item.open = [self, id] {
        if (self && self->m_props.open)
            self->m_props.open(id);
    };
    LibraryItemViews views;
    views.tile = new MarketTile({ .name = look->title,
        .key = look->key,
        .size = 32,
        .skill = false,
        .own = look->own,
        .icon = look->own ? std::nullopt : std::optional(look->key) });
    views.meta = makeMeta(*look);
    views.state = new ConnectionStateLine({ .state = look->state, .title = look->title, .oneLine = card });
    // Also enters the button in `m_fixes`, so call it once per view.
    views.action = makeFix(id, *look);
    if (card)
        return new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    return new LibraryRow(std::move(item), views);
}

QWidget *ConnectionsLibrary::fixButton(const QString &id) const
{
    return m_fixes.value(id).data();
}

// ---- Operations ------------------------------------------------------------------------------

void ConnectionsLibrary::run(const RowAction &action, const PlatformMcp &mcp)
{
    switch (action.value()) {
    case RowAction::open:
    // The used-by line is the custom action; it opens the connection's page just as open does.
    case RowAction::custom:
        if (m_props.open)
            m_props.open(mcp.id);
        return;
    case RowAction::update:
        startUpdate(mcp);
        return;
    case RowAction::reconnect:
        startReconnect(mcp);
        return;
    case RowAction::remove:
        // Nothing is deleted yet. The connection is kept as a copy for the question, and
        // `confirmRemove` or `cancelRemove` ends it.
        m_removing = mcp;
        drawOverlays();
        return;
    default:
        return;
    }
}

void ConnectionsLibrary::startUpdate(const PlatformMcp &mcp)
{
    // A QCoro task starts running at once and goes on when its handle is destroyed, so letting
    // this local go does not cancel the update.
    QCoro::Task<void> updating = runUpdate(mcp);
}

void ConnectionsLibrary::startReconnect(const PlatformMcp &mcp)
{
    // Runs on without its handle, as in `startUpdate`.
    QCoro::Task<void> reconnecting = reconnect(mcp);
}

// Reads the registry entry of each connection in turn, one at a time. Names already in `m_latest`
// are skipped, so a look-up stopped by hiding the page picks up at the names still lacking, and a
// failed one is tried again at the next showing.
QCoro::Task<void> ConnectionsLibrary::loadLatest(std::stop_token stop)
{
    const QPointer<ConnectionsLibrary> self(this);
    // Connections added while the look-up runs wait for the next one.
    const QList<PlatformMcp> mcps = m_props.platform->mcps();
    // A copy, because the page and its props may go while a read is awaited.
    const CatalogSource source = m_props.source;
    PlatformModel *platform = m_props.platform;
    if (!source.page)
        co_return;
    for (const PlatformMcp &mcp : mcps) {
        const std::optional<PlatformMcp::RegistrySource> registry = mcp.registrySource();
        if (!registry || m_latest.contains(registry->name))
            continue;
        std::optional<CatalogSource::Slice> slice;
        try {
            slice = co_await source.page(registry->name, std::nullopt);
        } catch (...) {
            // A failed read leaves this connection without an update; the look-up goes on.
        }
        // Either may have happened during the wait. Without this check the lines below would touch
        // a page that has gone, or go on after a stop.
        if (stop.stop_requested() || !self)
            co_return;
        if (!slice)
            continue;
        // The name was sent as a search text, so the page of answers may hold others; only an
        // exact name is this connection's entry.
        const auto found = std::find_if(slice->entries.cbegin(), slice->entries.cend(),
            [&registry](const McpCatalogEntry &entry) { return entry.name == registry->name; });
        if (found == slice->entries.cend())
            continue;
        const McpCatalogEntry entry = *found;
        m_latest.insert(registry->name, entry);
        // Drawn after each find, so tags and counts appear as the answers come in.
        redraw();
        // The second read is made only for a remote connection with a sign-in, to give the
        // platform the server's record for `noteKey`. A failure here is passed over, and the entry
        // already found stays.
        if (!mcp.signIn || !std::holds_alternative<PlatformMcp::Run::Remote>(mcp.run.value) || !source.server)
            continue;
        std::optional<McpCatalogServer> server;
        try {
            server = co_await source.server(entry);
        } catch (...) { }
        if (stop.stop_requested() || !self)
            co_return;
        if (server)
            platform->noteKey(entry, *server);
    }
}

// Reads the server's record, asks about a change of host if there is one, then saves the updated
// connection. The connection comes by value, as the model's list may change during the waits.
QCoro::Task<void> ConnectionsLibrary::runUpdate(PlatformMcp mcp)
{
    const QPointer<ConnectionsLibrary> self(this);
    const std::optional<PlatformMcp::RegistrySource> registry = mcp.registrySource();
    // Leaves before anything is marked as working, so there is nothing to undo.
    if (!registry || !m_latest.contains(registry->name))
        co_return;
    const McpCatalogEntry entry = m_latest.value(registry->name);
    const CatalogSource source = m_props.source;
    const QPointer<PlatformModel> platform = m_props.platform;
    m_working = mcp.id;
    // Counts updates, reconnects and removals under way; each adds one at its start and takes it
    // off when it ends with the page still there.
    ++m_running;
    redraw();
    // Every ending that still has its page must pass through here, or the update buttons would
    // stay disabled. With `write` set, no failure clears the banner; without it the banner is left
    // alone.
    const auto end = [self](std::optional<QString> failure, bool write) {
        if (!self)
            return;
        if (write)
            self->m_failure = std::move(failure);
        self->m_working = std::nullopt;
        --self->m_running;
        self->redraw();
    };

    std::optional<McpCatalogServer> record;
    std::optional<QString> unread;
    try {
        // Caught just below, so a source without a reader ends with the same sentence as an
        // unreadable registry.
        if (!source.server)
            throw std::runtime_error("no registry reader");
        record = co_await source.server(entry);
    } catch (const CloudFailure &failure) {
        unread = failure.userText();
    } catch (...) {
        unread = Words::registryUnread.toString();
    }
    // The update belongs to the person, not to the tab: it goes on when the tab has gone
    // meanwhile, and only its answer needs the tab.
    if (!platform)
        co_return;
    if (!record) {
        end(unread ? unread : std::optional(Words::registryUnread.toString()), true);
        co_return;
    }
    platform->noteKey(entry, *record);

    bool agreed = true;
    if (const std::optional<Marketplace::HostMove> move = Marketplace::hostMove(mcp, *record)) {
        // A move to another host is never made without the person's yes; with the tab gone
        // there is no one to ask.
        agreed = self ? co_await self->askHostMove(*move, mcp.title) : false;
        if (!platform)
            co_return;
    }
    // The question has been answered by now, because this callback returns a plain bool and can't
    // wait. It only passes the answer on.
    const std::optional<PlatformMcp> next
        = Marketplace::updated(mcp, *record, [agreed](const Marketplace::HostMove &) { return agreed; });
    if (!next) {
        // Declined: the connection stays as it is and the banner as it was.
        end(std::nullopt, false);
        co_return;
    }

    // Saved with no version when the current one can't be read, as a new document would be.
    std::optional<qint64> version;
    if (!platform->seeded()) {
        try {
            const LibraryEndpoints::VersionedMcp current = co_await LibraryEndpoints::mcp(platform->client(), mcp.id);
            version = current.version;
        } catch (...) {
            version = std::nullopt;
        }
        if (!platform)
            co_return;
    }
    // The answer is a sentence on failure and none on success, so success also clears an older
    // banner.
    const std::optional<QString> saved = co_await platform->saveMcp(*next, version, {});
    end(saved, true);
}

// Shows the question over the page and waits for the answer as a future. A press on either button,
// a click on the scrim, a later question or the page's end can each settle it.
QCoro::Task<bool> ConnectionsLibrary::askHostMove(Marketplace::HostMove move, QString title)
{
    // One question at a time: a second update that needs one answers the first's no.
    answerHostMove(false);
    // Shared because `std::function` needs a closure it can copy, and a `QPromise` can only be
    // moved.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answered = promise->future();
    m_hostMoveAnswer = std::make_shared<std::function<void(bool)>>([promise](bool agreed) {
        // Only the first answer counts; a later one finds the future finished and changes nothing.
        if (promise->future().isFinished())
            return;
        promise->addResult(agreed);
        promise->finish();
    });
    const QPointer<ConnectionsLibrary> self(this);
    auto *holder = new QWidget(this);
    KitIdentity::setIdentifier(*holder, u"connection-host-move"_s);
    auto *scrim = new KitScrim(holder);
    connect(scrim, &KitScrim::clicked, this, [self] {
        if (self)
            self->answerHostMove(false);
    });
    auto *dialog = new KitDialog({ .title = Words::hostMoveTitle.toString(),
                                         .message = Marketplace::hostMoveQuestion(move, title),
                                         .actions = {
                                             { Marketplace::hostMoveDecline.toString(), KitRole::cancel, false,
                                                 [self] {
                                                     if (self)
                                                         self->answerHostMove(false);
                                                 } },
                                             { Marketplace::hostMoveAgree.toString(), KitRole::primary, false,
                                                 [self] {
                                                     if (self)
                                                         self->answerHostMove(true);
                                                 } },
                                         } },
        holder);
    // Both answers are long: the card grows until each shows whole.
    KitDialog::Props fitted = dialog->props();
    fitted.width = std::max<qreal>(fitted.width, dialog->widthForActions());
    dialog->setProps(std::move(fitted));
    m_hostMoveDialog = dialog;
    m_hostMoveHolder = holder;
    // Placed before it is shown, so it never appears at a default size.
    placeOverlays();
    holder->show();
    holder->raise();
    dialog->setFocus(Qt::OtherFocusReason);
    // Nothing of the page is touched after this wait, since the answer may have come from the
    // page's own end.
    const bool agreed = co_await answered;
    co_return agreed;
}

// Takes the question down and then passes on the answer. With no question open it does nothing, so
// it can be called freely.
void ConnectionsLibrary::answerHostMove(bool agreed)
{
    // Taken out of the member first, so that whatever the answer sets off finds no question
    // pending and can ask a new one.
    const std::shared_ptr<std::function<void(bool)>> answer = std::move(m_hostMoveAnswer);
    m_hostMoveAnswer.reset();
    if (m_hostMoveHolder) {
        m_hostMoveHolder->hide();
        // Deleted later and not at once, because the call may come from a button inside this very
        // widget.
        m_hostMoveHolder->deleteLater();
    }
    m_hostMoveHolder = nullptr;
    m_hostMoveDialog = nullptr;
    if (answer && *answer)
        (*answer)(agreed);
}

// Signs in again and puts the answer in the banner; success gives none and so clears it. The
// sign-in itself goes on when the page has gone.
QCoro::Task<void> ConnectionsLibrary::reconnect(PlatformMcp mcp)
{
    const QPointer<ConnectionsLibrary> self(this);
    const QPointer<PlatformModel> platform = m_props.platform;
    ++m_running;
    const std::optional<QString> answer = co_await platform->signIn(mcp);
    if (!self)
        co_return;
    m_failure = answer;
    --m_running;
    redraw();
}

void ConnectionsLibrary::cancelRemove()
{
    m_removing = std::nullopt;
    drawOverlays();
}

void ConnectionsLibrary::confirmRemove()
{
    if (!m_removing)
        return;
    // Copied out before `m_removing` is emptied, which would take the id with it.
    const QString id = m_removing->id;
    // The dialog closes at once; the answer comes to the banner.
    m_removing = std::nullopt;
    drawOverlays();
    ++m_running;
    const QPointer<ConnectionsLibrary> self(this);
    // The closure captures nothing and takes parameters instead: those are copied into the
    // coroutine and last through the wait, whereas captures would end with the temporary closure.
    [](QPointer<ConnectionsLibrary> self, QPointer<PlatformModel> platform, QString id) -> QCoro::Task<void> {
        const std::optional<QString> answer = co_await platform->deleteMcp(id);
        if (!self)
            co_return;
        self->m_failure = answer;
        --self->m_running;
        self->redraw();
    }(self, m_props.platform, id);
}

// ---- Overlays ------------------------------------------------------------------------------------

KitDialog *ConnectionsLibrary::hostMoveDialog() const
{
    // Null when no question is open.
    return qobject_cast<KitDialog *>(m_hostMoveDialog.data());
}

void ConnectionsLibrary::drawOverlays()
{
    drawRemoval(m_removing ? std::optional(m_removing->title) : std::nullopt, Words::removeNoun.toString(),
        Words::removeMessage.toString(), Words::removeVerb.toString());
    placeOverlays();
}

// Fits the removal and the host question to the page's present size. It runs after each redraw and
// resize, and when a question opens.
void ConnectionsLibrary::placeOverlays()
{
    coverRemoval();
    if (QWidget *holder = m_hostMoveHolder.data()) {
        holder->setGeometry(rect());
        if (auto *scrim = holder->findChild<KitScrim *>())
            scrim->setGeometry(holder->rect());
        if (m_hostMoveDialog) {
            const QSize size = m_hostMoveDialog->sizeHint();
            // The card sits 120 down if it fits there, else as low as it can while still whole,
            // and never above the top. With a card 300 high, a page of 700 gives 120, one of 380
            // gives 80 and one of 250 gives 0.
            const int top = std::max(0, std::min(libraryHostMoveTop, holder->height() - size.height()));
            m_hostMoveDialog->setGeometry(
                std::max((holder->width() - size.width()) / 2, 0), top, size.width(), size.height());
        }
        // Raised again each time, as content made since the question opened would otherwise lie
        // over it.
        holder->raise();
    }
}

// Every showing starts the look-up, which reads only the names still lacking in `m_latest`.
void ConnectionsLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QPointer<ConnectionsLibrary> self(this);
    m_lookup.run(u"latest"_s, [self](std::stop_token stop) -> QCoro::Task<void> {
        // The caller needs a task in any case, so a page that has gone gives one that ends at
        // once.
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->loadLatest(std::move(stop));
    });
}

void ConnectionsLibrary::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stops only the look-up. Updates, reconnects and removals go on while the page is hidden.
    m_lookup.stop();
}

void ConnectionsLibrary::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlays are in no layout, so they follow the page's size only through this call.
    placeOverlays();
}

} // namespace quenby
