/*
 * Runs the connections storefront: shelves while nothing is asked, a results grid once there is
 * search text or a category. The controls read `m_asked` through bindings and write it through the
 * setters, which redraw and, for text or category, start a new search. Showing the view starts the
 * front's read and the search; hiding stops both. Fronts and results are kept in the MarketStore,
 * whose generationChanged signal leads back to followStore(). Reads are coroutines that can
 * outlive the view or its question, so after a wait they check both before they touch members.
 */
#include "Shell/Marketplace/Connections/ConnectionsExplore.h"

#include "Library/PlatformMcp.h"
#include "Library/ServerCounts.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Connections/ExploreResultsGrid.h"
#include "Shell/Marketplace/Connections/ExploreShelves.h"
#include "Shell/Marketplace/Kit/CategoryPills.h"
#include "Shell/Marketplace/Kit/ExploreFrame.h"
#include "Shell/Marketplace/Kit/ExploreReads.h"
#include "Shell/Marketplace/Kit/MarketplaceFilter.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Shell/Marketplace/Kit/VerifiedToggle.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

using ExploreFront = ConnectionsExplore::Front;
using ExploreCategory = ConnectionsExplore::Category;

// An empty string stands for no category, so the title can be joined into a key without a special
// case.
QString exploreCategoryTitle(std::optional<ExploreCategory> category)
{
    return category ? Marketplace::raw(*category) : QString();
}

// One category's shelf, folded into the shared front as soon as its read lands; a failed
// read leaves the category without a shelf.
QCoro::Task<void> exploreReadShelf(
    std::shared_ptr<ExploreFront> front, CatalogSource source, ExploreCategory category, bool browsing)
{
    try {
        // Browsing asks the catalog for the category by its ID; without it the category's search
        // words are used and the hits are sorted out below.
        if (browsing) {
            QCoro::Task<McpCatalogPage> reading
                = source.browse(QString(), Marketplace::serverID(category), std::nullopt);
            McpCatalogPage page = co_await std::move(reading);
            std::optional<qint64> total;
            // A category missing from the counts keeps an empty total, which is not the same as a
            // total of 0.
            if (front->serverCounts && front->serverCounts->contains(category))
                total = front->serverCounts->value(category);
            front->shelves.insert(category, { std::move(page.entries), total });
            co_return;
        }
        QCoro::Task<CatalogSource::Slice> reading = source.page(Marketplace::search(category), std::nullopt);
        CatalogSource::Slice slice = co_await std::move(reading);
        QList<McpCatalogEntry> placed;
        for (const McpCatalogEntry &entry : std::as_const(slice.entries)) {
            if (Marketplace::categories(entry).contains(category))
                placed.append(entry);
        }
        // Hits that belong to the category are preferred, but if none does, the whole slice is
        // shown rather than an empty shelf. Of 20 hits with 3 placed, the shelf holds 3; with none
        // placed, it holds all 20. The total is the search's own in both cases.
        front->shelves.insert(
            category, { placed.isEmpty() ? std::move(slice.entries) : std::move(placed), slice.total });
    } catch (...) {
        // A shelf that cannot be read is left out; the others stand.
    }
}

// The first catalog page, for the catalog's total and the counts per category only.
QCoro::Task<void> exploreReadCounts(std::shared_ptr<ExploreFront> front, CatalogSource source)
{
    // A successful browse returns early with both total and counts. If it throws, control falls
    // through to the plain page, which gives a total but no counts, and that in turn makes the
    // shelves and resultsPage() search instead of browse.
    if (source.browses()) {
        try {
            QCoro::Task<McpCatalogPage> reading = source.browse(QString(), std::nullopt, std::nullopt);
            const McpCatalogPage page = co_await std::move(reading);
            front->total = page.total;
            front->serverCounts
                = Marketplace::serverCounts<ExploreCategory>(page, &Marketplace::connectionCategoryFromServerID);
            co_return;
        } catch (...) {
            // The plain page is tried next.
        }
    }
    try {
        QCoro::Task<CatalogSource::Slice> reading = source.page(QString(), std::nullopt);
        const CatalogSource::Slice slice = co_await std::move(reading);
        front->total = slice.total;
    } catch (...) {
        // Nothing is known of the catalog's size; nothing is shown about it.
    }
}

// Builds the front in stages: the recommended shelf, the counts, then the shelves of all
// categories. The store is held by a QPointer because it may go away during any wait; the reading
// then goes on and only the keeping is skipped. The front is shared because the shelf reads all
// write into the same one.
QCoro::Task<ExploreFront> exploreReadFront(QPointer<MarketStore> store, CatalogSource source)
{
    // Asked before the first wait, so it tells whether a front was there when this read began, not
    // one that arrived meanwhile.
    const bool held = store && store->holds(ConnectionsExplore::frontKey());
    auto front = std::make_shared<ExploreFront>();

    bool shelfRead = false;
    try {
        QCoro::Task<QList<McpCatalogEntry>> reading = source.shelf();
        front->shelf = co_await std::move(reading);
        shelfRead = true;
    } catch (...) {
        // The failure travels inside the front as its sentence instead of being thrown, so it is
        // kept and shown with whatever the category reads still bring in.
        front->failure = ConnectionsExplore::failureSentence(std::current_exception());
    }
    // Skipped after a failed shelf, which leaves the total and the counts empty; the category
    // shelves are still tried, by search.
    if (shelfRead) {
        QCoro::Task<void> counting = exploreReadCounts(front, source);
        co_await std::move(counting);
    }

    // On a first visit the half-finished front is kept and announced, so the view can draw the
    // recommended shelf while the categories load. With a front already held this is skipped,
    // because it would replace full shelves with none.
    if (!held && store) {
        store->keep(ConnectionsExplore::frontKey(), *front);
        store->raiseGeneration();
    }

    // Every read is started before the first is awaited, so the eight run at once.
    const bool browsing = source.browses() && front->serverCounts.has_value();
    std::vector<QCoro::Task<void>> reads;
    reads.reserve(Marketplace::allConnectionCategories.size());
    for (const ExploreCategory category : Marketplace::allConnectionCategories)
        reads.push_back(exploreReadShelf(front, source, category, browsing));
    for (QCoro::Task<void> &read : reads)
        co_await std::move(read);

    // Keeps the finished front over the early one and announces it again, now with the category
    // shelves.
    if (store) {
        store->keep(ConnectionsExplore::frontKey(), *front);
        store->raiseGeneration();
    }
    co_return *front;
}

QCoro::Task<std::optional<ExploreFront>> exploreFront(QPointer<PlatformModel> platform, CatalogSource source)
{
    return ExploreReads::keptFront<ExploreFront>(platform ? &platform->market() : nullptr,
        ConnectionsExplore::frontKey(), [platform, source]() -> QCoro::Task<ExploreFront> {
            // The platform may be gone by the time this runs; the front is then read without a
            // store to keep it in.
            if (!platform)
                return exploreReadFront(nullptr, source);
            return ConnectionsExplore::readFront(*platform, source);
        });
}

} // namespace

// ---- The storefront's reads, keys and order -------------------------------------------------

QString ConnectionsExplore::raw(Sort sort)
{
    switch (sort) {
    case Sort::popular:
        return u"Popular"_s;
    case Sort::newest:
        return u"Newest"_s;
    case Sort::name:
        return u"A–Z"_s;
    }
    return {};
}

// The inverse of raw(), found by trying each sort, so the words live in one place. Words that
// match no sort give none.
std::optional<ConnectionsExplore::Sort> ConnectionsExplore::sortFromRaw(const QString &raw)
{
    for (const Sort sort : allSorts) {
        if (ConnectionsExplore::raw(sort) == raw)
            return sort;
    }
    return std::nullopt;
}

QString ConnectionsExplore::frontKey()
{
    return u"q|mcp.front"_s;
}

QString ConnectionsExplore::askedKey()
{
    return u"q|mcp.asked"_s;
}

// Callers pass trimmed text, so " git" and "git" share one entry. The text "git" without a
// category gives "q|mcp.results|git|". Filters and sort are left out because they are applied to
// the loaded entries afterwards.
QString ConnectionsExplore::resultsKey(const QString &text, std::optional<Category> category)
{
    return u"q|mcp.results|"_s + text + u'|' + exploreCategoryTitle(category);
}

QString ConnectionsExplore::trimmed(const QString &text)
{
    return ExploreReads::trimmed(text);
}

QString ConnectionsExplore::failureSentence(std::exception_ptr error)
{
    return ExploreReads::failureSentence(std::move(error), u"The registry couldn’t be read. Try again."_s);
}

QCoro::Task<ConnectionsExplore::Front> ConnectionsExplore::readFront(PlatformModel &platform, CatalogSource source)
{
    return exploreReadFront(&platform.market(), std::move(source));
}

QCoro::Task<std::optional<ConnectionsExplore::Front>> ConnectionsExplore::front(
    PlatformModel &platform, CatalogSource source)
{
    return exploreFront(&platform, std::move(source));
}

// Keeps the entries that pass both tests, in their incoming order, which sorted() relies on for
// the popular order and for ties.
QList<McpCatalogEntry> ConnectionsExplore::filtered(
    const QList<McpCatalogEntry> &entries, Marketplace::Runs runs, Marketplace::SignInFilter signIn, bool verifiedOnly)
{
    QList<McpCatalogEntry> passing;
    passing.reserve(entries.size());
    for (const McpCatalogEntry &entry : entries) {
        if (Marketplace::shows(entry, runs, signIn, std::nullopt) && Marketplace::shows(entry, verifiedOnly))
            passing.append(entry);
    }
    return passing;
}

QList<McpCatalogEntry> ConnectionsExplore::sorted(QList<McpCatalogEntry> entries, Sort sort)
{
    switch (sort) {
    case Sort::popular:
        return entries;
    case Sort::newest:
        // No date counts as the distant past: after every dated entry, in the catalog's order.
        std::stable_sort(entries.begin(), entries.end(), [](const McpCatalogEntry &a, const McpCatalogEntry &b) {
            // An undated left side is never "before", even against another undated entry. This
            // makes two undated entries equal, which a valid ordering needs and which lets the
            // stable sort keep their order.
            if (!a.publishedAt)
                return false;
            if (!b.publishedAt)
                return true;
            return *a.publishedAt > *b.publishedAt;
        });
        return entries;
    case Sort::name: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Each title is turned into its collation key once, not once per comparison. The
        // title is case-folded first: the C locale's collation ignores the case setting.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(entries.size()));
        for (const McpCatalogEntry &entry : std::as_const(entries))
            keys.push_back(collator.sortKey(entry.displayTitle().toCaseFolded()));
        // Positions are sorted instead of entries, so each key stays at the index of its entry.
        // Titles "b", "A", "c" start as 0, 1, 2 and end as 1, 0, 2.
        std::vector<qsizetype> order(size_t(entries.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(),
            [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        QList<McpCatalogEntry> ordered;
        ordered.reserve(entries.size());
        // Moving out of `entries` is fine here because each index occurs exactly once in `order`.
        for (const qsizetype index : order)
            ordered.append(std::move(entries[index]));
        return ordered;
    }
    }
    return entries;
}

// ---- The view -------------------------------------------------------------------------------

// The view's work: the front's read and the search, both stopped when the view hides, and
// the token of everything else it starts (quiet reloads, further pages), stopped when it goes.
class ConnectionsExplore::Tasks
{
public:
    ~Tasks() { life.request_stop(); }

    KeyedTask reading;
    KeyedTask searching;
    std::stop_source life;
};

ConnectionsExplore::ConnectionsExplore(
    PlatformModel &platform, CatalogSource source, Open open, Services services, QWidget *parent)
    : QWidget(parent)
    , m_platform(&platform)
    , m_store(&platform.market())
    , m_source(std::move(source))
    , m_open(std::move(open))
    , m_sleep(services.sleep ? std::move(services.sleep) : Sleep(&pauseFor))
    , m_tasks(std::make_unique<Tasks>())
{
    // Has to come first: the prompt and the controls' bindings below read `m_asked` and `m_front`,
    // so the controls start out with the remembered question.
    restore();
    KitIdentity::setIdentifier(*this, u"connections-explore"_s);

    m_searchField = new MarketplaceSearch({ .prompt = prompt(),
        .text = { .get = [this] { return m_asked.search; }, .set = [this](const QString &text) { setSearch(text); } },
        .glyph = KitGlyph::search });
    KitIdentity::setIdentifier(*m_searchField, u"explore-search"_s);

    QList<MarketplaceFilter::Choice> runs;
    for (const Marketplace::Runs value : Marketplace::allRuns)
        runs.append({ .value = int(value), .title = Marketplace::raw(value) });
    m_runsFilter = new MarketplaceFilter({ .label = u"Runs"_s,
        .value = { .get = [this] { return QVariant(int(m_asked.runs)); },
            .set = [this](const QVariant &value) { setRuns(Marketplace::Runs(value.toInt())); } },
        .choices = runs });
    KitIdentity::setIdentifier(*m_runsFilter, u"explore-runs"_s);

    QList<MarketplaceFilter::Choice> signIns;
    for (const Marketplace::SignInFilter value : Marketplace::allSignInFilters)
        signIns.append({ .value = int(value), .title = Marketplace::raw(value) });
    m_signInFilter = new MarketplaceFilter({ .label = u"Sign-in"_s,
        .value = { .get = [this] { return QVariant(int(m_asked.signIn)); },
            .set = [this](const QVariant &value) { setSignIn(Marketplace::SignInFilter(value.toInt())); } },
        .choices = signIns });
    KitIdentity::setIdentifier(*m_signInFilter, u"explore-sign-in"_s);

    m_verifiedToggle = new VerifiedToggle(
        { .on = { .get = [this] { return m_asked.verified; }, .set = [this](const bool &on) { setVerified(on); } } });

    m_pills = new CategoryPills(
        { .chosen = { .get
              = [this] { return m_asked.category ? QVariant(Marketplace::serverID(*m_asked.category)) : QVariant(); },
              .set =
                  [this](const QVariant &value) {
                      // An invalid QVariant is the pill for everything and maps to no category,
                      // the counterpart of the empty QVariant the getter returns.
                      setCategory(value.isValid() ? Marketplace::connectionCategoryFromServerID(value.toString())
                                                  : std::nullopt);
                  } },
            .items = {},
            .allCount = std::nullopt });

    m_banner = new KitBanner({ .tone = KitTone::bad, .text = QString() });
    KitIdentity::setIdentifier(*m_banner, u"explore-failure"_s);
    m_shelves = new ExploreShelves;
    m_grid = new ExploreResultsGrid;

    m_frame = std::make_unique<ExploreFrame>(*this, u"explore-scroll"_s,
        ExploreFrame::Tools { m_searchField, { m_runsFilter, m_signInFilter, m_verifiedToggle } }, m_pills,
        QList<QWidget *> { m_banner, m_shelves, m_grid });

    connect(m_store, &MarketStore::generationChanged, this, &ConnectionsExplore::followStore);

    // The pills, banner and shelves were built empty; these calls fill them from the restored
    // state before any read has started.
    showFront();
    showResults();
    showMode();
}

ConnectionsExplore::~ConnectionsExplore() = default;

// Brings back the last question, its results if they are still kept, and the last front, so a
// rebuilt view opens where the earlier one stood. A seeded search then takes the place of the
// remembered text.
void ConnectionsExplore::restore()
{
    if (const std::optional<Asked> asked = m_store->peek<Asked>(askedKey())) {
        m_asked = *asked;
        if (const std::optional<Results> kept
            = m_store->peek<Results>(resultsKey(trimmed(m_asked.search), m_asked.category)))
            m_results = *kept;
    }
    if (const std::optional<Front> kept = m_store->peek<Front>(frontKey()))
        m_front = *kept;
    const MarketplaceSources::Seed &seed = MarketplaceSources::seed();
    if (seed.search)
        m_asked.search = *seed.search;
    m_allRecommended = seed.allRecommended;
    // Assigned directly because setFailure() would update the banner, which isn't built yet at
    // this point.
    m_failure = m_front.failure;
}

// Text of nothing but spaces doesn't count as a search. This one test decides between shelves and
// grid, so showMode() and showResults() can't disagree.
bool ConnectionsExplore::searching() const
{
    return !trimmed(m_asked.search).isEmpty() || m_asked.category.has_value();
}

// Filters and sorts only what has been loaded so far, without a new read. `m_results` itself stays
// complete, so loosening a filter brings entries back at once.
QList<McpCatalogEntry> ConnectionsExplore::shownResults() const
{
    return sorted(filtered(m_results.entries, m_asked.runs, m_asked.signIn, m_asked.verified), m_asked.sort);
}

QString ConnectionsExplore::prompt() const
{
    if (!m_front.total)
        return u"Search connections"_s;
    return u"Search "_s + Marketplace::count(*m_front.total) + u" connections"_s;
}

void ConnectionsExplore::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void ConnectionsExplore::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stop();
}

void ConnectionsExplore::start()
{
    ExploreReads::followFront<Front>(m_tasks->reading, *this, *m_platform, m_source, &ConnectionsExplore::front);
    searchChanged();
}

// Leaves `life` alone: quiet reloads and further pages go on while the view is hidden and end with
// the view itself.
void ConnectionsExplore::stop()
{
    m_tasks->reading.stop();
    m_tasks->searching.stop();
}

void ConnectionsExplore::followStore()
{
    // A hidden view ignores the store; start() catches up when it is shown again.
    if (!isVisible())
        return;
    if (const std::optional<Front> kept = m_store->peek<Front>(frontKey()))
        take(*kept);
    // A quiet reload is not stopped by typing; its page is dropped when the search moved on.
    QCoro::Task<void> reloading = loadResults(true, m_tasks->life.get_token());
    Q_UNUSED(reloading);
}

void ConnectionsExplore::searchChanged()
{
    if (!isVisible())
        return;
    // Only text and category form the key, because only they change what is read.
    const QString key = m_asked.search + u'|' + exploreCategoryTitle(m_asked.category);
    QPointer<ConnectionsExplore> self(this);
    m_tasks->searching.run(key, [self](std::stop_token stop) -> QCoro::Task<void> {
        // The view may be gone by the time the task body runs, so it is reached through the
        // QPointer rather than `this`.
        if (!self)
            co_return;
        self->remember();
        QCoro::Task<void> loading = self->loadResults(false, stop);
        co_await std::move(loading);
    });
}

// Reads the first page for the present text and category. A quiet call skips the typing pause and
// the spinner and keeps its errors to itself. Text and category are copied up front, because the
// user can change `m_asked` during each wait and the answer must be matched against what was
// asked.
QCoro::Task<void> ConnectionsExplore::loadResults(bool quietly, std::stop_token stop)
{
    QPointer<ConnectionsExplore> self(this);
    const QString text = trimmed(m_asked.search);
    const std::optional<Category> category = m_asked.category;
    if (text.isEmpty() && !category)
        co_return;
    const QString key = resultsKey(text, category);
    // Kept results are shown at once, but the read still goes on and replaces them when it lands.
    if (const std::optional<Results> kept = m_store->peek<Results>(key)) {
        m_results = *kept;
        setFailure(std::nullopt);
        showResults();
    }

    bool quiet = quietly;
    std::optional<quint64> spinning;
    if (quietly) {
        if (stop.stop_requested())
            co_return;
    } else {
        const bool held = m_store->holds(key);
        // Only typed text that isn't kept yet waits out the pause, so a burst of keystrokes
        // doesn't send a read for each. A category alone or a kept result is read straight away.
        if (!text.isEmpty() && !held) {
            QCoro::Task<bool> resting = ExploreReads::rested(m_sleep, typingWait, stop);
            if (!co_await std::move(resting) || !self || stop.stop_requested())
                co_return;
        }
        if (held) {
            // With kept entries on screen, the refresh needs no spinner, and its failure shouldn't
            // put an error over good results.
            quiet = true;
        } else {
            spinning = ++m_reads;
            m_loadingBy = *spinning;
            setLoading(true);
        }
    }

    std::optional<CatalogSource::Slice> slice;
    std::exception_ptr error;
    try {
        QCoro::Task<CatalogSource::Slice> reading = resultsPage(text, std::nullopt);
        slice = co_await std::move(reading);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // An answer counts only if its task wasn't stopped and the question is still the same;
    // otherwise it is dropped, error included.
    const bool isCurrent = !stop.stop_requested() && current(text, category);
    if (slice && isCurrent) {
        m_results = { std::move(slice->entries), slice->cursor, slice->total };
        setFailure(std::nullopt);
        keepResults(text, category);
        showResults();
    } else if (error && isCurrent && !quiet) {
        setFailure(failureSentence(error));
    }
    // Only the read that set the spinner last clears it, so a dropped read cannot hide the
    // spinner of the read that replaced it.
    if (spinning && m_loadingBy == *spinning)
        setLoading(false);
}

// Category and source are copied before the first wait, and no member is used after it, so the
// read can finish even if the view has gone.
QCoro::Task<CatalogSource::Slice> ConnectionsExplore::resultsPage(QString text, std::optional<QString> cursor) const
{
    const std::optional<Category> category = m_asked.category;
    const CatalogSource source = m_source;
    // Browsing by category needs the server's counts as well as a source that browses, the same
    // condition exploreReadFront() uses for the shelves.
    if (category && m_front.serverCounts && source.browses()) {
        QCoro::Task<McpCatalogPage> reading = source.browse(text, Marketplace::serverID(*category), cursor);
        McpCatalogPage page = co_await std::move(reading);
        co_return CatalogSource::Slice { std::move(page.entries), page.cursor, page.total };
    }
    QString query = text;
    // The category's search words are used only when nothing was typed.
    if (query.isEmpty() && category)
        query = Marketplace::search(*category);
    QCoro::Task<CatalogSource::Slice> reading = source.page(query, cursor);
    co_return co_await std::move(reading);
}

// Compares trimmed text, so a space typed at the end doesn't make a running read out of date.
bool ConnectionsExplore::current(const QString &text, std::optional<Category> category) const
{
    return trimmed(m_asked.search) == text && m_asked.category == category;
}

void ConnectionsExplore::keepResults(const QString &text, std::optional<Category> category)
{
    m_store->keep(resultsKey(text, category), m_results);
}

void ConnectionsExplore::loadMore()
{
    // Without a cursor there is no further page, and a read in progress blocks this one, so the
    // same page isn't requested twice.
    if (!m_results.cursor || m_loading)
        return;
    m_loadingBy = ++m_reads;
    setLoading(true);
    QPointer<ConnectionsExplore> self(this);
    const quint64 number = m_loadingBy;
    const QString text = trimmed(m_asked.search);
    const std::optional<Category> category = m_asked.category;
    const std::stop_token life = m_tasks->life.get_token();
    QCoro::Task<CatalogSource::Slice> reading = resultsPage(text, m_results.cursor);
    // The lambda captures nothing and takes everything as parameters. Its closure is destroyed at
    // the end of this statement while the coroutine runs on; parameters are copied into the
    // coroutine's frame, captures would be lost.
    [](QPointer<ConnectionsExplore> self, quint64 number, QString text, std::optional<Category> category,
        std::stop_token life, QCoro::Task<CatalogSource::Slice> reading) -> QCoro::Task<void> {
        std::optional<CatalogSource::Slice> slice;
        try {
            slice = co_await std::move(reading);
        } catch (...) { }
        if (!self || life.stop_requested())
            co_return;
        // A failed page or a changed question leaves entries and cursor untouched, so after a
        // failure the same page can be asked for again.
        if (slice && self->current(text, category)) {
            // Pages can overlap, so entries are told apart by name: with a and b loaded, a page of
            // b and c adds only c. A name repeated within the new page is caught too.
            QSet<QString> names;
            for (const McpCatalogEntry &entry : std::as_const(self->m_results.entries))
                names.insert(entry.name);
            for (McpCatalogEntry &entry : slice->entries) {
                if (!names.contains(entry.name)) {
                    names.insert(entry.name);
                    self->m_results.entries.append(std::move(entry));
                }
            }
            self->m_results.cursor = slice->cursor;
            self->keepResults(text, category);
        }
        // If a new search took over the spinner meanwhile, `m_loadingBy` holds its higher number
        // and the spinner stays on for it.
        if (self->m_loadingBy == number)
            self->setLoading(false);
        // Needed even after setLoading(), which draws nothing when the loading state didn't
        // change.
        self->showResults();
    }(self, number, text, category, life, std::move(reading));
}

void ConnectionsExplore::take(const Front &front)
{
    // An equal front needs no redraw, but its failure is still applied, because searches write to
    // the same `m_failure` and may have changed it.
    if (front == m_front) {
        setFailure(front.failure);
        return;
    }
    m_front = front;
    setFailure(front.failure);
    showFront();
}

void ConnectionsExplore::remember()
{
    m_store->keep(askedKey(), m_asked);
}

void ConnectionsExplore::setSearch(const QString &text)
{
    if (text == m_asked.search)
        return;
    m_asked.search = text;
    m_searchField->refresh();
    showMode();
    showResults();
    // Also remembers the new text, inside the task it starts, which is why remember() isn't called
    // here as it is for the filters.
    searchChanged();
}

void ConnectionsExplore::setCategory(std::optional<Category> category)
{
    if (category == m_asked.category)
        return;
    m_asked.category = category;
    // Later, not now: a pill's own click lands here, and refreshing replaces the props of
    // the pill whose action is still running.
    QMetaObject::invokeMethod(m_pills, &CategoryPills::refresh, Qt::QueuedConnection);
    showMode();
    showResults();
    searchChanged();
}

void ConnectionsExplore::setRuns(Marketplace::Runs runs)
{
    if (runs == m_asked.runs)
        return;
    m_asked.runs = runs;
    remember();
    // Filters narrow both the shelves and the grid, so both are redrawn; no read is needed.
    showControls();
}

void ConnectionsExplore::setSignIn(Marketplace::SignInFilter signIn)
{
    if (signIn == m_asked.signIn)
        return;
    m_asked.signIn = signIn;
    remember();
    showControls();
}

void ConnectionsExplore::setVerified(bool verified)
{
    if (verified == m_asked.verified)
        return;
    m_asked.verified = verified;
    remember();
    showControls();
}

void ConnectionsExplore::setSort(Sort sort)
{
    if (sort == m_asked.sort)
        return;
    m_asked.sort = sort;
    remember();
    // The shelves keep the catalog's order, so a new sort concerns the grid alone.
    showResults();
}

void ConnectionsExplore::setAllRecommended(bool all)
{
    if (all == m_allRecommended)
        return;
    m_allRecommended = all;
    showFront();
}

void ConnectionsExplore::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    showResults();
}

void ConnectionsExplore::setFailure(std::optional<QString> failure)
{
    // The banner is touched only on a change; showFront() sets it again from `m_failure` in any
    // case.
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    KitBanner::Props banner = m_banner->props();
    banner.text = m_failure.value_or(QString());
    m_banner->setProps(banner);
    m_banner->setVisible(m_failure.has_value());
}

void ConnectionsExplore::showControls()
{
    m_runsFilter->refresh();
    m_signInFilter->refresh();
    m_verifiedToggle->refresh();
    showFront();
    showResults();
}

void ConnectionsExplore::showFront()
{
    m_searchField->setProps({ .prompt = prompt(), .text = m_searchField->props().text, .glyph = KitGlyph::search });

    QList<CategoryPills::Item> items;
    for (const Category category : Marketplace::allConnectionCategories) {
        // The server's count wins over the total found with the shelf: with 40 counted and a shelf
        // total of 25, the pill says 40. With neither, it shows no count.
        std::optional<qint64> count;
        if (m_front.serverCounts && m_front.serverCounts->contains(category))
            count = m_front.serverCounts->value(category);
        else if (m_front.shelves.contains(category))
            count = m_front.shelves.value(category).total;
        items.append({ .value = Marketplace::serverID(category), .words = Marketplace::raw(category), .count = count });
    }
    CategoryPills::Props pills = m_pills->props();
    // The pills are replaced only when something differs. The sizes are compared first because
    // this form of std::equal would read past the end of a shorter second list.
    if (pills.items.size() != items.size() || pills.allCount != m_front.total
        || !std::equal(items.cbegin(), items.cend(), pills.items.cbegin(), [](const auto &a, const auto &b) {
               return a.value == b.value && a.words == b.words && a.count == b.count;
           })) {
        pills.items = items;
        pills.allCount = m_front.total;
        m_pills->setProps(pills);
    }

    const Marketplace::Runs runs = m_asked.runs;
    const Marketplace::SignInFilter signIn = m_asked.signIn;
    const bool verified = m_asked.verified;
    ExploreShelves::Props shelves;
    shelves.recommended = filtered(m_front.shelf, runs, signIn, verified);
    shelves.allRecommended = m_allRecommended;
    for (const Category category : Marketplace::allConnectionCategories) {
        // A category whose read failed or hasn't landed has no section, unlike one whose entries
        // were all filtered out, which is passed on with an empty list.
        if (!m_front.shelves.contains(category))
            continue;
        const Shelf &shelf = m_front.shelves[category];
        shelves.sections.append({ category, shelf.total, filtered(shelf.entries, runs, signIn, verified) });
    }
    // Counts as still reading only while nothing at all has arrived and no failure is known; the
    // unfiltered lists are tested, so strict filters don't look like loading.
    shelves.reading = m_front.shelf.isEmpty() && m_front.shelves.isEmpty() && !m_failure;
    shelves.owned = [this](const McpCatalogEntry &entry) { return owned(entry); };
    shelves.open = [this](const McpCatalogEntry &entry, const std::optional<QString> &category) {
        if (m_open)
            m_open(entry, category);
    };
    shelves.toggleAll = [this] { setAllRecommended(!m_allRecommended); };
    shelves.seeAll = [this](Category category) { setCategory(category); };
    m_shelves->setProps(std::move(shelves));

    m_banner->setProps({ .tone = KitTone::bad, .text = m_failure.value_or(QString()) });
    m_banner->setVisible(m_failure.has_value());
}

void ConnectionsExplore::showResults()
{
    if (!searching()) {
        // Empty props clear the old entries and callbacks, so the hidden grid holds nothing of the
        // last search.
        m_grid->setProps({});
        return;
    }
    ExploreResultsGrid::Props grid;
    grid.title = m_asked.category ? Marketplace::raw(*m_asked.category) : u"Results"_s;
    // The catalog's total for the question, which can be larger than the number of entries loaded
    // and left by the filters.
    grid.total = m_results.total;
    grid.loading = m_loading;
    grid.shown = shownResults();
    grid.more = m_results.cursor.has_value();
    for (const Sort sort : allSorts)
        grid.sorts.append(raw(sort));
    // The sort travels as its words: "Newest" comes back as Sort::newest, and words that match no
    // sort are ignored.
    grid.sort = { .get = [this] { return QVariant(raw(m_asked.sort)); },
        .set =
            [this](const QVariant &value) {
                if (const std::optional<Sort> sort = sortFromRaw(value.toString()))
                    setSort(*sort);
            } };
    grid.loadMore = [this] { loadMore(); };
    grid.owned = [this](const McpCatalogEntry &entry) { return owned(entry); };
    // Copied into the callback, so an entry opens with the category this grid was drawn for.
    const std::optional<QString> title
        = m_asked.category ? std::optional(Marketplace::raw(*m_asked.category)) : std::nullopt;
    grid.open = [this, title](const McpCatalogEntry &entry) {
        if (m_open)
            m_open(entry, title);
    };
    m_grid->setProps(std::move(grid));
}

// Keeps exactly one of shelves and grid visible; it must follow each change of text or category.
void ConnectionsExplore::showMode()
{
    const bool results = searching();
    m_shelves->setVisible(!results);
    m_grid->setVisible(results);
}

// Matches on the registry name an MCP was added from, not on its title, so an MCP without a
// registry source never marks an entry as owned.
bool ConnectionsExplore::owned(const McpCatalogEntry &entry) const
{
    const QList<PlatformMcp> &mcps = m_platform->mcps();
    return std::any_of(mcps.cbegin(), mcps.cend(), [&entry](const PlatformMcp &mcp) {
        const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource();
        return source && source->name == entry.name;
    });
}

} // namespace quenby
