/*
 * Drives the skills explore page: a storefront of shelves, a grid of search or category results,
 * or one repository's skills, picked from what the person has asked. Free coroutines read the
 * front in stages and publish it to the MarketStore, whose generation signal brings the widget
 * back through followStore to take the new front. The question lives in m_asked: setters change
 * it, redraw, and for search or category start loadResults under a keyed task. Anything that
 * suspends must check its QPointers, stop token and question again before writing, because the
 * page may have closed or moved on meanwhile.
 */
#include "Shell/Marketplace/Skills/SkillsExplore.h"

#include "Cloud/CloudFailure.h"
#include "Library/MarketKey.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillCatalogEndpoints.h"
#include "Library/SkillShelves.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Marketplace/Kit/CategoryPills.h"
#include "Shell/Marketplace/Kit/ExploreFrame.h"
#include "Shell/Marketplace/Kit/ExploreReads.h"
#include "Shell/Marketplace/Kit/MarketplaceFilter.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
#include "Shell/Marketplace/Kit/VerifiedToggle.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsExploreShelves.h"
#include "Shell/Marketplace/Skills/SkillsExploreWords.h"
#include "Shell/Marketplace/Skills/SkillsRepositoryView.h"
#include "Shell/Marketplace/Skills/SkillsResultsGrid.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

using SkillsFront = SkillsExplore::Front;
using SkillsCategory = SkillsExplore::Category;

// No category becomes a null string, so keys built from the result still work when nothing is
// chosen.
QString skillsCategoryRaw(std::optional<SkillsCategory> category)
{
    return category ? Marketplace::raw(*category) : QString();
}

// Publishes the working front while the store held none when the reading began; a front
// kept before stays until the whole new one replaces it.
void skillsShow(const QPointer<MarketStore> &store, bool held, const SkillsFront &front)
{
    // The store is tested at the moment of publishing, since the model may have gone during the
    // read that led here. Raising the generation is what makes an open page look at the kept front
    // again.
    if (held || !store)
        return;
    store->keep(SkillsExplore::frontKey(), front);
    store->raiseGeneration();
}

// One category's shelf, folded into the working front as soon as it lands; a failed search
// leaves the category without a shelf.
QCoro::Task<void> skillsReadShelf(
    std::shared_ptr<SkillsFront> front, SkillCatalogLoader loader, SkillsCategory category)
{
    // The front is shared through a shared_ptr and the loader is taken by value, so this
    // coroutine's frame owns what it needs while several of these reads are suspended together.
    try {
        QCoro::Task<QList<DirectorySkill>> reading = loader.search(Marketplace::search(category));
        const QList<DirectorySkill> found = co_await std::move(reading);
        front->shelves.insert(category, Marketplace::skillShelf(found, category));
    } catch (...) {
        // The other shelves stand; choosing this category later searches it again.
    }
}

// The platform's trending list through the store, when there is a platform to ask; none
// sends the caller to the trending searches.
QCoro::Task<std::optional<QList<DirectorySkill>>> skillsPlatformTrending(QPointer<PlatformModel> platform)
{
    // Four cases lead to nullopt: no model, a seeded model, a client that cannot be made, and a
    // request that throws.
    if (!platform || platform->seeded())
        co_return std::nullopt;
    // Held in an optional because client() may throw and a co_await cannot stand inside the catch;
    // the value has to outlive the try block that makes it.
    std::optional<CloudHTTPClient> client;
    try {
        client = platform->client();
    } catch (...) {
        co_return std::nullopt;
    }
    QPointer<MarketStore> store = &platform->market();
    try {
        // The lambda takes its own copy of the client, so it does not depend on this coroutine's
        // frame when the store calls it.
        QCoro::Task<std::optional<QList<DirectorySkill>>> asking = store->value<std::optional<QList<DirectorySkill>>>(
            SkillsExplore::trendingKey(), [client = *client]() { return SkillCatalogEndpoints::trendingSkills(client); });
        co_return co_await std::move(asking);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Tries three sources in order: a list set in MarketplaceSources, the platform's own list, then
// one search for each trending term merged by Marketplace::trending. Whichever answers, the list
// is limited by trendingCount.
QCoro::Task<QList<DirectorySkill>> skillsTrending(QPointer<PlatformModel> platform, SkillCatalogLoader loader)
{
    if (const std::optional<QList<DirectorySkill>> &given = MarketplaceSources::trending())
        co_return given->mid(0, SkillsExplore::trendingCount);
    QCoro::Task<std::optional<QList<DirectorySkill>>> asking = skillsPlatformTrending(platform);
    // An empty list is still an answer: the optional holds a value, so an empty list is returned
    // and the term searches are not run. Only nullopt moves on to them.
    if (const std::optional<QList<DirectorySkill>> listed = co_await std::move(asking))
        co_return listed->mid(0, SkillsExplore::trendingCount);
    QList<QList<DirectorySkill>> answers;
    // These searches run one after another, and the answers are appended in the order of the
    // terms, with failed terms leaving no gap.
    for (const QString &term : Marketplace::trendingSearches()) {
        try {
            QCoro::Task<QList<DirectorySkill>> reading = loader.search(term);
            answers.append(co_await std::move(reading));
        } catch (...) {
            // A term that cannot be searched is left out.
        }
    }
    co_return Marketplace::trending(answers, SkillsExplore::trendingCount);
}

// Hands descriptions to the callback in pieces: first what the store already knows, then one call
// for each batch that brings records. The callback may therefore run many times or not at all, and
// must merge what it gets instead of replacing what it has.
QCoro::Task<void> skillsReadAbout(QPointer<PlatformModel> platform, QList<DirectorySkill> skills,
    SkillsExplore::AboutBatch each, std::stop_token stop)
{
    if (!platform || stop.stop_requested())
        co_return;
    // A fetch set in MarketplaceSources is used even on a seeded platform; being seeded only rules
    // out the request through the cloud client.
    MarketplaceSources::About fetch = MarketplaceSources::about();
    if (!fetch) {
        if (platform->seeded())
            co_return;
        try {
            const CloudHTTPClient client = platform->client();
            fetch = [client](QStringList names, std::stop_token stopping) {
                return SkillCatalogEndpoints::skillsAbout(client, std::move(names), std::move(stopping));
            };
        } catch (...) {
            co_return;
        }
    }
    QPointer<MarketStore> store = &platform->market();
    // Names already asked may be left out of the batches below, so records learned earlier have to
    // reach the caller here.
    if (const QList<DirectorySkill> known = store->knownAbout(skills); !known.isEmpty())
        each(known);
    const QList<QStringList> batches = Marketplace::aboutBatches(skills, store->askedAbout());
    for (const QStringList &batch : batches) {
        // Checked before and after the request, because the model can go or a stop can arrive both
        // during the await and inside the callback of the batch before.
        if (!store || stop.stop_requested())
            co_return;
        // Asked before the answer comes: a name is never asked twice, answered or not.
        for (const QString &name : batch)
            store->askedAbout().insert(name);
        QList<DirectorySkill> records;
        try {
            QCoro::Task<QList<DirectorySkill>> asking = fetch(batch, stop);
            records = co_await std::move(asking);
        } catch (...) {
            // A failed batch does not end the reading. Its names stay in askedAbout, so the later
            // batches go on and the failed one is not tried again.
            continue;
        }
        if (!store || stop.stop_requested())
            co_return;
        if (records.isEmpty())
            continue;
        // Stored before the callback, which may raise the store's generation: a reader woken by
        // that can then find these records through knownAbout, although their names already count
        // as asked.
        store->learned(records);
        each(records);
    }
}

// Builds the whole front in four stages: recommended shelf, trending, category shelves,
// descriptions. Each stage ends with skillsShow, so a page that had nothing fills step by step,
// and the complete front is kept at the end whether or not one was held before.
QCoro::Task<SkillsFront> skillsReadFront(QPointer<PlatformModel> platform, SkillCatalogLoader loader)
{
    const QPointer<MarketStore> store = platform ? &platform->market() : nullptr;
    // Sampled once, before anything is published. Asking again later would find this reading's own
    // partial front in the store and would stop the stages after it from showing.
    const bool held = store && store->holds(SkillsExplore::frontKey());
    auto front = std::make_shared<SkillsFront>();

    try {
        QCoro::Task<QList<CatalogSkill>> reading = loader.recommended();
        front->shelf = co_await std::move(reading);
    } catch (...) {
        // A failed recommended shelf is recorded as a sentence and the reading goes on, so
        // trending and the category shelves can still fill the page. current_exception has to be
        // called inside the catch.
        front->failure = SkillsExplore::failureSentence(std::current_exception());
    }
    skillsShow(store, held, *front);
    // With the model gone nothing can keep the rest, so nothing more is read.
    if (!store)
        co_return *front;

    QCoro::Task<QList<DirectorySkill>> trending = skillsTrending(platform, loader);
    front->trending = co_await std::move(trending);
    skillsShow(store, held, *front);
    if (!store)
        co_return *front;

    // Every search is started before the first is awaited, so the eight run at once and
    // each is folded in as it lands.
    std::vector<QCoro::Task<void>> reads;
    // The tasks are kept in a vector so that starting them and awaiting them are two separate
    // loops; awaiting inside the first loop would run the searches one at a time.
    reads.reserve(Marketplace::allSkillCategories.size());
    for (const SkillsCategory category : Marketplace::allSkillCategories)
        reads.push_back(skillsReadShelf(front, loader, category));
    for (QCoro::Task<void> &read : reads)
        co_await std::move(read);
    skillsShow(store, held, *front);
    if (!store)
        co_return *front;

    // Asks for descriptions of the whole trending list but only the first aboutPerShelf skills of
    // each category shelf, which limits how many names are requested.
    QList<DirectorySkill> about = front->trending;
    for (const QList<DirectorySkill> &shelf : std::as_const(front->shelves))
        about.append(shelf.mid(0, SkillsExplore::aboutPerShelf));
    QCoro::Task<void> describing = skillsReadAbout(platform, about,
        [front, store, held](const QList<DirectorySkill> &records) {
            // The same skill can be on the trending list and on a category shelf, so each batch of
            // records is merged into both before the front is shown again.
            front->trending = Marketplace::withAbout(front->trending, records);
            for (QList<DirectorySkill> &shelf : front->shelves)
                shelf = Marketplace::withAbout(shelf, records);
            skillsShow(store, held, *front);
        },
        {});
    co_await std::move(describing);

    // Unlike skillsShow this ignores held: now that the reading is complete, it replaces a front
    // that was kept before.
    if (store) {
        store->keep(SkillsExplore::frontKey(), *front);
        store->raiseGeneration();
    }
    co_return *front;
}

// Goes through keptFront under the same key that skillsReadFront writes and followStore reads. The
// reading is passed as a function, so it starts only if keptFront calls it.
QCoro::Task<std::optional<SkillsFront>> skillsFront(QPointer<PlatformModel> platform, SkillCatalogLoader loader)
{
    return ExploreReads::keptFront<SkillsFront>(platform ? &platform->market() : nullptr, SkillsExplore::frontKey(),
        [platform, loader]() { return skillsReadFront(platform, loader); });
}

bool skillsOnShelf(const CatalogSkill &skill, const QList<CatalogSkill> &shelf)
{
    const QString id = skill.id();
    return std::any_of(shelf.cbegin(), shelf.cend(), [&id](const CatalogSkill &entry) { return entry.id() == id; });
}

// Directory records are matched by repository and name together, as skills in different
// repositories may share a name.
bool skillsOnShelf(const DirectorySkill &skill, const QList<CatalogSkill> &shelf)
{
    return std::any_of(shelf.cbegin(), shelf.cend(), [&skill](const CatalogSkill &entry) {
        return entry.repo == skill.repo && entry.name == skill.skill;
    });
}

} // namespace

// ---- Keys ------------------------------------------------------------------------------------

QString SkillsExplore::everyRuntime()
{
    // The value that stands for no particular runtime; it is the first choice in runtimes().
    return u"every"_s;
}

QList<std::pair<QString, QString>> SkillsExplore::runtimes()
{
    return {
        { everyRuntime(), u"Every runtime"_s },
        { u"claude-code"_s, u"Claude Code"_s },
        { u"codex"_s, u"Codex"_s },
        { u"opencode"_s, u"OpenCode"_s },
    };
}

// Built on first use and returned by reference afterwards, as are the two keys below. One shared
// key is what lets readers and writers of the front meet in the store.
const QString &SkillsExplore::frontKey()
{
    static const QString key = MarketKey::query({ u"skills.front"_s });
    return key;
}

const QString &SkillsExplore::askedKey()
{
    static const QString key = MarketKey::query({ u"skills.asked"_s });
    return key;
}

const QString &SkillsExplore::trendingKey()
{
    static const QString key = MarketKey::query({ u"skills.trending"_s });
    return key;
}

// Results are kept for a pair of text and category, while searchKey takes the words alone.
// Searching pdf with and without a category therefore uses two results keys but one search key.
QString SkillsExplore::resultsKey(const QString &text, std::optional<Category> category)
{
    return MarketKey::query({ u"skills.results"_s, text, skillsCategoryRaw(category) });
}

QString SkillsExplore::searchKey(const QString &words)
{
    return MarketKey::query({ u"skills.search"_s, words });
}

// The ref is part of the key, so two branches of one repository are kept apart.
QString SkillsExplore::lookupKey(const QString &repo, const std::optional<QString> &ref)
{
    return MarketKey::detail({ u"skills.lookup"_s, repo, ref.value_or(QString()) });
}

QString SkillsExplore::trimmed(const QString &text)
{
    return ExploreReads::trimmed(text);
}

QString SkillsExplore::failureSentence(std::exception_ptr error)
{
    return ExploreReads::failureSentence(std::move(error), SkillsExploreWords::shelfUnreadable());
}

// ---- Reading ---------------------------------------------------------------------------------

QCoro::Task<SkillsExplore::Front> SkillsExplore::readFront(PlatformModel &platform, SkillCatalogLoader loader)
{
    // The reference becomes a QPointer before the coroutine begins, so the reading can notice that
    // the model has gone instead of holding a dangling reference. front and readAbout do the same.
    return skillsReadFront(&platform, std::move(loader));
}

QCoro::Task<std::optional<SkillsExplore::Front>> SkillsExplore::front(PlatformModel &platform, SkillCatalogLoader loader)
{
    return skillsFront(&platform, std::move(loader));
}

QCoro::Task<void> SkillsExplore::readAbout(
    PlatformModel &platform, QList<DirectorySkill> skills, AboutBatch each, std::stop_token stop)
{
    return skillsReadAbout(&platform, std::move(skills), std::move(each), std::move(stop));
}

// A skill must pass both filters. The shelf matters only to the verified filter, where being on it
// is handed to verifiedSkill as a second ground beside the repository.
bool SkillsExplore::passes(const CatalogSkill &skill, RunsCode runsCode, bool verified, const QList<CatalogSkill> &shelf)
{
    if (!Marketplace::shows(std::optional<bool>(skill.runsCode), runsCode))
        return false;
    return !verified || Marketplace::verifiedSkill(skill.repo, skillsOnShelf(skill, shelf));
}

bool SkillsExplore::passes(
    const DirectorySkill &skill, RunsCode runsCode, bool verified, const QList<CatalogSkill> &shelf)
{
    // A directory skill's runsCode goes to shows as it is, where the catalogue overload wraps its
    // own in an optional; both then take the same test.
    if (!Marketplace::shows(skill.runsCode, runsCode))
        return false;
    // The owner's test first: it is a set look-up, the shelf's a walk.
    return !verified || Marketplace::verifiedSkill(skill.repo, false) || skillsOnShelf(skill, shelf);
}

// Keeps the skills at or below a folder, and those whose last path part is the folder's name. For
// folder tools it keeps tools, tools/pdf and skills/tools, but not toolset/pdf, because the prefix
// compared is tools/ with its slash.
QList<CatalogSkill> SkillsExplore::inFolder(const QList<CatalogSkill> &skills, const QString &folder)
{
    QList<CatalogSkill> kept;
    const QString inside = folder + u'/';
    for (const CatalogSkill &skill : skills) {
        const QString last = skill.path.section(u'/', -1);
        if (skill.path == folder || skill.path.startsWith(inside) || last == folder)
            kept.append(skill);
    }
    return kept;
}

// ---- The view --------------------------------------------------------------------------------

// The view's work: the front's read and the search, both stopped when the view hides. The
// quiet reload after a store change is a task of its own that nothing stops: it writes only
// while the view is there and still asks what it was asked.
class SkillsExplore::Tasks
{
public:
    // Kept as two tasks so that a new search replaces only the search, while the front's read goes
    // on.
    KeyedTask reading;
    KeyedTask searching;
};

SkillsExplore::SkillsExplore(PlatformModel &platform, SkillCatalogLoader loader, std::optional<QString> seed,
    Open open, Services services, QWidget *parent)
    : QWidget(parent)
    , m_platform(&platform)
    , m_store(&platform.market())
    , m_loader(std::move(loader))
    , m_open(std::move(open))
    , m_sleep(services.sleep ? std::move(services.sleep) : Sleep(&pauseFor))
    , m_tasks(std::make_unique<Tasks>())
{
    // Has to come before the controls are built and the first drawing is done, since their getters
    // and the show methods read m_asked, m_front and m_results.
    restore(seed);
    KitIdentity::setIdentifier(*this, u"skills-explore"_s);

    m_searchField = new MarketplaceSearch({ .prompt = SkillsExploreWords::searchPrompt(),
        .text = { .get = [this] { return m_asked.search; }, .set = [this](const QString &text) { setSearch(text); } },
        .glyph = KitGlyph::search });
    KitIdentity::setIdentifier(*m_searchField, u"skills-search"_s);

    QList<MarketplaceFilter::Choice> works;
    for (const auto &[value, title] : runtimes())
        works.append({ .value = value, .title = title });
    m_worksFilter = new MarketplaceFilter({ .label = SkillsExploreWords::worksWith(),
        .value = { .get = [this] { return QVariant(m_asked.works); },
            .set = [this](const QVariant &value) { setWorks(value.toString()); } },
        .choices = works });
    KitIdentity::setIdentifier(*m_worksFilter, u"skills-works-with"_s);

    // The enum travels through QVariant as an int and is cast back in the setter; the category
    // pills use the same form.
    QList<MarketplaceFilter::Choice> runs;
    for (const RunsCode value : Marketplace::allRunsCodeFilters)
        runs.append({ .value = int(value), .title = Marketplace::raw(value) });
    m_runsFilter = new MarketplaceFilter({ .label = SkillsExploreWords::runsCodeLabel(),
        .value = { .get = [this] { return QVariant(int(m_asked.runsCode)); },
            .set = [this](const QVariant &value) { setRunsCode(RunsCode(value.toInt())); } },
        .choices = runs });
    KitIdentity::setIdentifier(*m_runsFilter, u"skills-runs-code"_s);

    m_verifiedToggle = new VerifiedToggle(
        { .on = { .get = [this] { return m_asked.verified; }, .set = [this](const bool &on) { setVerified(on); } } });
    KitIdentity::setIdentifier(*m_verifiedToggle, u"skills-verified"_s);

    QList<CategoryPills::Item> items;
    for (const Category category : Marketplace::allSkillCategories)
        items.append({ .value = int(category), .words = Marketplace::raw(category), .count = std::nullopt });
    // An invalid QVariant stands for no category in both directions: the getter returns one when
    // nothing is chosen, and the setter turns one back into nullopt.
    m_pills = new CategoryPills({ .chosen = { .get =
                                                  [this] {
                                                      return m_asked.category ? QVariant(int(*m_asked.category))
                                                                              : QVariant();
                                                  },
                                      .set =
                                          [this](const QVariant &value) {
                                              setCategory(value.isValid() ? std::optional(Category(value.toInt()))
                                                                          : std::nullopt);
                                          } },
        .items = items,
        .allCount = std::nullopt });
    KitIdentity::setIdentifier(*m_pills, u"skills-categories"_s);

    m_banner = new KitBanner({ .tone = KitTone::bad, .text = QString() });
    KitIdentity::setIdentifier(*m_banner, u"skills-failure"_s);
    m_shelves = new SkillsExploreShelves;
    m_grid = new SkillsResultsGrid;
    m_repository = new SkillsRepositoryView;

    m_frame = std::make_unique<ExploreFrame>(*this, u"skills-explore-scroll"_s,
        ExploreFrame::Tools { m_searchField, { m_worksFilter, m_runsFilter, m_verifiedToggle } }, m_pills,
        QList<QWidget *> { m_banner, m_repository, m_grid, m_shelves });

    // Connected with this as the context object, so Qt drops the connection when the page is
    // destroyed.
    connect(m_store, &MarketStore::generationChanged, this, &SkillsExplore::followStore);
    // A skill got on its page turns its cards' Get pills to their added words.
    connect(m_platform, &PlatformModel::skillsChanged, this, [this] {
        showFront();
        showResults();
    });

    // Left until the views exist: setFailure can call showFront, which sets props on m_shelves,
    // and showMode sets visibility on all three views.
    setFailure(m_front.failure);
    showFront();
    showResults();
    showMode();
}

SkillsExplore::~SkillsExplore() = default;

// Fills the page from what is already at hand, before any reading. An explicit seed wins; without
// one the last question and its results come back from the store, and a search set in
// MarketplaceSources then replaces the remembered text. The kept front is taken in each case.
void SkillsExplore::restore(const std::optional<QString> &seed)
{
    if (seed) {
        m_asked.search = *seed;
    } else if (const std::optional<Asked> asked = m_store->peek<Asked>(askedKey())) {
        m_asked = *asked;
        if (const std::optional<QList<DirectorySkill>> kept
            = m_store->peek<QList<DirectorySkill>>(resultsKey(trimmed(m_asked.search), m_asked.category)))
            m_results = *kept;
    }
    if (const std::optional<Front> kept = m_store->peek<Front>(frontKey()))
        m_front = *kept;
    const MarketplaceSources::Seed &rendered = MarketplaceSources::seed();
    if (!seed && rendered.search)
        m_asked.search = *rendered.search;
    m_allRecommended = rendered.allRecommended;
}

// The single place that decides which view is shown. An address wins even when a category is
// chosen; otherwise any text left after trimming, or a category, gives the grid. A search of only
// spaces with no category stays on the storefront.
SkillsExplore::Content SkillsExplore::content() const
{
    if (std::holds_alternative<SkillCatalog::Query::Address>(SkillCatalog::query(m_asked.search).value))
        return Content::repository;
    if (!trimmed(m_asked.search).isEmpty() || m_asked.category)
        return Content::grid;
    return Content::storefront;
}

bool SkillsExplore::passes(const CatalogSkill &skill) const
{
    return passes(skill, m_asked.runsCode, m_asked.verified, m_front.shelf);
}

bool SkillsExplore::passes(const DirectorySkill &skill) const
{
    return passes(skill, m_asked.runsCode, m_asked.verified, m_front.shelf);
}

// The id alone is not enough: the library skill must also have a GitHub origin in the same
// repository. A skill of the same name from elsewhere, or one with no such origin, does not count
// as owned.
bool SkillsExplore::owned(const DirectorySkill &skill) const
{
    const QList<PlatformSkill> &library = m_platform->skills();
    return std::any_of(library.cbegin(), library.cend(), [&skill](const PlatformSkill &own) {
        if (own.id != skill.skill)
            return false;
        const std::optional<PlatformSkill::GitHubOrigin> origin = own.githubOrigin();
        return origin && origin->repo == skill.repo;
    });
}

// The recommended skills that match the typed text, for the top of the grid. With a category
// chosen the list is empty, and the grid then holds directory results only.
QList<CatalogSkill> SkillsExplore::catalogList() const
{
    if (m_asked.category)
        return {};
    QList<CatalogSkill> listed;
    for (const CatalogSkill &skill : SkillCatalog::filter(m_front.shelf, trimmed(m_asked.search))) {
        if (passes(skill))
            listed.append(skill);
    }
    return listed;
}

// Takes the list catalogList made, so that a result already standing there as a catalogue card is
// not listed a second time.
QList<DirectorySkill> SkillsExplore::directoryList(const QList<CatalogSkill> &catalog) const
{
    QList<DirectorySkill> listed;
    for (const DirectorySkill &skill : Marketplace::withoutPinned(m_results, catalog)) {
        if (passes(skill))
            listed.append(skill);
    }
    return listed;
}

void SkillsExplore::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void SkillsExplore::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stop();
}

// Runs at each showing, not just the first. It starts the front's read and the search again, which
// hideEvent had stopped.
void SkillsExplore::start()
{
    ExploreReads::followFront<Front>(m_tasks->reading, *this, *m_platform, m_loader, &SkillsExplore::front);
    searchChanged();
}

void SkillsExplore::stop()
{
    m_tasks->reading.stop();
    m_tasks->searching.stop();
}

void SkillsExplore::followStore()
{
    // A hidden page skips the change; start() follows the front and the search again when the page
    // is next shown.
    if (!isVisible())
        return;
    if (const std::optional<Front> kept = m_store->peek<Front>(frontKey()))
        take(*kept);
    // The default stop token never reports a stop, so what ends this reload early is the page
    // going away or the question changing. Being quiet, it neither waits first nor shows the
    // spinner.
    QCoro::Task<void> reloading = loadResults(true, std::stop_token {});
    Q_UNUSED(reloading);
}

void SkillsExplore::searchChanged()
{
    if (!isVisible())
        return;
    // Text and category together name the question: pdf with no category gives the key pdf
    // followed by a bar, and choosing a category changes the key although the text is the same.
    const QString key = m_asked.search + u'|' + skillsCategoryRaw(m_asked.category);
    QPointer<SkillsExplore> self(this);
    m_tasks->searching.run(key, [self](std::stop_token stop) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // Saved before loading, so the question survives in the store even if the page closes
        // before an answer comes.
        self->remember();
        QCoro::Task<void> loading = self->loadResults(false, stop);
        co_await std::move(loading);
    });
}

bool SkillsExplore::current(const QString &search, std::optional<Category> category) const
{
    // Compares the text as typed, not trimmed, so even an added space makes an older load stale.
    return m_asked.search == search && m_asked.category == category;
}

// Gives each load that shows the spinner a number of its own. If load 1 is replaced by load 2,
// endLoading(1) finds m_loadingBy at 2 and leaves the spinner on; endLoading(2) then clears it.
quint64 SkillsExplore::startLoading()
{
    m_loadingBy = ++m_loads;
    setLoading(true);
    return m_loadingBy;
}

void SkillsExplore::endLoading(quint64 by)
{
    // Only the load that set the spinner last clears it, so a load dropped while reading
    // cannot hide the spinner of the one that replaced it.
    if (by != 0 && by == m_loadingBy)
        setLoading(false);
}

// Answers the current question in one of three ways: a word search, a repository look-up, or the
// chosen category. Text shorter than fewestLetters is treated as if there were only the category.
// A quiet load skips both the waiting and the spinner, and in the word and address branches leaves
// what is shown standing when it fails.
QCoro::Task<void> SkillsExplore::loadResults(bool quietly, std::stop_token stop)
{
    QPointer<SkillsExplore> self(this);
    // The question, loader and sleep are copied into the coroutine's frame, because after an await
    // the page may be gone and its members must not be touched until self has been checked.
    const QString search = m_asked.search;
    const std::optional<Category> category = m_asked.category;
    const SkillCatalogLoader loader = m_loader;
    const Sleep sleep = m_sleep;
    // Whether the load may still write: not stopped, the page still there and still asking
    // the same question.
    const auto live = [&self, &stop, &search, &category] {
        return self && !stop.stop_requested() && self->current(search, category);
    };
    const SkillCatalog::Query query = SkillCatalog::query(search);

    if (const auto *words = std::get_if<SkillCatalog::Query::Words>(&query.value);
        words && words->text.size() >= fewestLetters) {
        const QString text = words->text;
        const QString key = resultsKey(text, category);
        // Kept results are shown at once, so going back to an earlier search has something on
        // screen while the words are searched again.
        if (const std::optional<QList<DirectorySkill>> kept = m_store->peek<QList<DirectorySkill>>(key))
            setResults(*kept);
        bool waited = false;
        quint64 spinning = 0;
        // The rest comes before the request so that a run of keystrokes does not send a search for
        // each one: a newer question stops this load while it waits. Words the store already holds
        // need no rest.
        if (!quietly && !m_store->holds(searchKey(text))) {
            QCoro::Task<bool> resting = ExploreReads::rested(sleep, searchWait, stop);
            if (!co_await std::move(resting) || !self || stop.stop_requested())
                co_return;
            waited = true;
            spinning = startLoading();
        } else if (stop.stop_requested()) {
            co_return;
        }
        std::optional<QList<DirectorySkill>> found;
        try {
            QCoro::Task<QList<DirectorySkill>> reading = loader.search(text);
            found = co_await std::move(reading);
        } catch (...) { }
        if (!self)
            co_return;
        // Done before the live check, so that a load which has gone stale still takes down its own
        // spinner.
        endLoading(spinning);
        if (!live())
            co_return;
        // A failed search empties the grid only if this load had waited, meaning the store had
        // nothing for these words. Otherwise the results already shown stay.
        if (found)
            setResults(std::move(*found));
        else if (waited)
            setResults({});
        // Kept once now and again below with descriptions, so the plain results remain in the
        // store even if the question changes while the descriptions are being read.
        m_store->keep(key, m_results);
        QCoro::Task<void> describing = fillAbout(m_results, stop, search, category);
        co_await std::move(describing);
        if (!live())
            co_return;
        m_store->keep(key, m_results);
        co_return;
    }

    if (const auto *address = std::get_if<SkillCatalog::Query::Address>(&query.value)) {
        const QString repo = address->repo;
        const std::optional<QString> ref = address->ref;
        const std::optional<QString> folder = address->path;
        bool waited = false;
        quint64 spinning = 0;
        if (!quietly && !m_store->holds(lookupKey(repo, ref))) {
            QCoro::Task<bool> resting = ExploreReads::rested(sleep, lookupWait, stop);
            if (!co_await std::move(resting) || !self || stop.stop_requested())
                co_return;
            waited = true;
            spinning = startLoading();
        } else if (stop.stop_requested()) {
            co_return;
        }
        std::optional<SkillLookup> answer;
        QString code;
        try {
            QCoro::Task<SkillLookup> reading = loader.lookUp(repo, ref);
            answer = co_await std::move(reading);
        } catch (const CloudFailure &failure) {
            code = failure.code();
        } catch (...) { }
        if (!self)
            co_return;
        endLoading(spinning);
        // An old address answering after the person typed another writes nothing.
        if (!live())
            co_return;
        // An address may point to a folder inside the repository; the look-up itself takes only
        // the repository and ref, and the folder narrows its answer here. Other folders of the
        // same repository can thus share one look-up key.
        if (answer) {
            SkillLookup shown { answer->repo, answer->ref, answer->commit,
                folder ? inFolder(answer->skills, *folder) : answer->skills };
            m_lookup = std::move(shown);
            setFailure(std::nullopt);
            showResults();
        } else if (waited) {
            setFailure(SkillCatalog::lookupFailure(code, repo, ref));
        }
        co_return;
    }

    // Reached with blank text, or with text too short to search, and no category: there is nothing
    // to ask, so old results are cleared.
    if (!category) {
        setResults({});
        co_return;
    }
    // The front has already read this shelf, so no request is made. This load holds no spinner
    // number, so it clears the spinner directly in case the load it replaced had set it.
    if (m_front.shelves.contains(*category)) {
        setResults(m_front.shelves.value(*category));
        setLoading(false);
        co_return;
    }
    const QString term = Marketplace::search(*category);
    quint64 spinning = 0;
    if (!quietly && !m_store->holds(searchKey(term)))
        spinning = startLoading();
    std::optional<QList<DirectorySkill>> found;
    try {
        QCoro::Task<QList<DirectorySkill>> reading = loader.search(term);
        found = co_await std::move(reading);
    } catch (...) { }
    if (!self)
        co_return;
    endLoading(spinning);
    // An old category answering after another was chosen writes nothing.
    if (!live())
        co_return;
    // A failed category search shows an empty list, so the results of an earlier question do not
    // stand under this category's title.
    setResults(found ? std::move(*found) : QList<DirectorySkill> {});
}

// Merges each batch into m_results as it stands at that moment, not into the list passed in, so
// descriptions from earlier batches are kept. Each batch is checked against the question first.
QCoro::Task<void> SkillsExplore::fillAbout(
    QList<DirectorySkill> skills, std::stop_token stop, QString search, std::optional<Category> category)
{
    QPointer<SkillsExplore> self(this);
    QCoro::Task<void> reading = readAbout(*m_platform, std::move(skills),
        [self, stop, search, category](const QList<DirectorySkill> &records) {
            if (!self || stop.stop_requested() || !self->current(search, category))
                return;
            self->setResults(Marketplace::withAbout(self->m_results, records));
        },
        stop);
    co_await std::move(reading);
}

// Copies only the parts that differ and redraws only when a list has changed, since the store's
// generation may rise many times during one reading.
void SkillsExplore::take(const Front &front)
{
    bool changed = false;
    if (front.shelf != m_front.shelf) {
        m_front.shelf = front.shelf;
        changed = true;
    }
    if (front.trending != m_front.trending) {
        m_front.trending = front.trending;
        changed = true;
    }
    if (front.shelves != m_front.shelves) {
        m_front.shelves = front.shelves;
        changed = true;
    }
    if (front.failure != m_front.failure)
        m_front.failure = front.failure;
    // Called even when the front's failure is unchanged, because m_failure may also hold a
    // look-up's failure, which is not part of the front.
    setFailure(front.failure);
    if (changed) {
        showFront();
        showResults();
    }
}

void SkillsExplore::remember()
{
    m_store->keep(askedKey(), m_asked);
}

void SkillsExplore::setSearch(const QString &text)
{
    // The early return here and in the other setters keeps an unchanged value from restarting the
    // search or redrawing the page.
    if (text == m_asked.search)
        return;
    m_asked.search = text;
    m_searchField->refresh();
    // content() reads m_asked, so the new text must be written before the view is chosen and
    // filled. The redraw comes at once with the results at hand; searchChanged brings the new ones
    // later.
    showMode();
    showResults();
    searchChanged();
}

void SkillsExplore::setCategory(std::optional<Category> category)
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

void SkillsExplore::setWorks(const QString &works)
{
    if (works == m_asked.works)
        return;
    m_asked.works = works;
    remember();
    m_worksFilter->refresh();
}

void SkillsExplore::setRunsCode(RunsCode runsCode)
{
    if (runsCode == m_asked.runsCode)
        return;
    m_asked.runsCode = runsCode;
    // The filters work on lists already loaded, so the choice is saved and the page redrawn
    // without a new search.
    remember();
    showControls();
}

void SkillsExplore::setVerified(bool verified)
{
    if (verified == m_asked.verified)
        return;
    m_asked.verified = verified;
    remember();
    showControls();
}

void SkillsExplore::setAllRecommended(bool all)
{
    if (all == m_allRecommended)
        return;
    m_allRecommended = all;
    showFront();
}

void SkillsExplore::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    showResults();
}

void SkillsExplore::setFailure(std::optional<QString> failure)
{
    const bool same = failure == m_failure;
    m_failure = std::move(failure);
    // An equal value is not enough to return: the banner's visibility must agree too, as the first
    // call may bring no failure while the banner has yet to be hidden. isVisibleTo answers for the
    // banner itself even while the page is not on screen.
    if (same && m_banner->isVisibleTo(this) == m_failure.has_value())
        return;
    m_banner->setProps({ .tone = KitTone::bad, .text = m_failure.value_or(QString()) });
    m_banner->setVisible(m_failure.has_value());
    // The shelves' reading state depends on m_failure, so a new or cleared failure has to reach
    // them as well.
    showFront();
}

void SkillsExplore::setResults(QList<DirectorySkill> results)
{
    if (results == m_results)
        return;
    m_results = std::move(results);
    showResults();
}

void SkillsExplore::showControls()
{
    m_runsFilter->refresh();
    m_verifiedToggle->refresh();
    showFront();
    showResults();
}

void SkillsExplore::openItem(const SkillsMarketplaceItem &item) const
{
    if (m_open)
        m_open(item);
}

// Rebuilds the storefront's props from m_front, applying the filters and the library's state. It
// requests nothing, so it can be called after any change.
void SkillsExplore::showFront()
{
    const QList<PlatformSkill> &library = m_platform->skills();
    SkillsExploreShelves::Props shelves;
    for (const CatalogSkill &skill : std::as_const(m_front.shelf)) {
        if (!passes(skill))
            continue;
        // Catalogue skills take their install count from the trending list; one that is not
        // trending keeps nullopt.
        std::optional<qint64> installs;
        for (const DirectorySkill &entry : std::as_const(m_front.trending)) {
            if (entry.repo == skill.repo && entry.skill == skill.name) {
                installs = entry.installs;
                break;
            }
        }
        shelves.recommended.append({ .skill = skill,
            .installs = installs,
            .added = SkillCatalog::inLibrary(skill, library) == SkillCatalog::InLibrary::added });
    }
    shelves.allRecommended = m_allRecommended;
    for (const DirectorySkill &skill : std::as_const(m_front.trending)) {
        if (passes(skill))
            shelves.trending.append(skill);
    }
    // A category is inserted even when the filters remove all its skills, so an empty section
    // stays distinct from a category whose search failed and which has no entry at all.
    for (auto it = m_front.shelves.cbegin(); it != m_front.shelves.cend(); ++it) {
        QList<SkillsExploreShelves::Directory> entries;
        for (const DirectorySkill &skill : it.value()) {
            if (passes(skill))
                entries.append({ .skill = skill, .added = owned(skill) });
        }
        shelves.sections.insert(int(it.key()), entries);
    }
    // Counts as reading only while both lists are empty and no failure is set; without the last
    // test a failed front would seem to be loading for good.
    shelves.reading = m_front.shelf.isEmpty() && m_front.trending.isEmpty() && !m_failure;
    shelves.openCatalog
        = [this](const CatalogSkill &skill) { openItem(SkillsMarketplaceItem::catalog(skill, std::nullopt)); };
    shelves.openDirectory = [this](const DirectorySkill &skill, const std::optional<QString> &category) {
        openItem(SkillsMarketplaceItem::directory(skill, category));
    };
    shelves.toggleAll = [this] { setAllRecommended(!m_allRecommended); };
    shelves.seeAll = [this](Category category) { setCategory(category); };
    m_shelves->setProps(std::move(shelves));
}

// Fills the view that content() picks and gives the other result views empty props, so they do not
// hold on to old cards. Visibility is left to showMode.
void SkillsExplore::showResults()
{
    const QList<PlatformSkill> &library = m_platform->skills();
    const auto added = [&library](const CatalogSkill &skill) {
        return SkillCatalog::inLibrary(skill, library) == SkillCatalog::InLibrary::added;
    };
    // The field's existing text binding is passed back unchanged; only the glyph follows the
    // question, turning to code for a repository address.
    m_searchField->setProps({ .prompt = SkillsExploreWords::searchPrompt(),
        .text = m_searchField->props().text,
        .glyph = content() == Content::repository ? KitGlyph::code : KitGlyph::search });

    switch (content()) {
    case Content::storefront:
        m_grid->setProps({});
        m_repository->setProps({});
        return;
    case Content::repository: {
        SkillsRepositoryView::Props repository;
        repository.lookup = m_lookup;
        if (m_lookup) {
            for (const CatalogSkill &skill : std::as_const(m_lookup->skills)) {
                repository.skills.append({ .skill = skill,
                    .verified = Marketplace::verifiedSkill(skill.repo, skillsOnShelf(skill, m_front.shelf)),
                    .added = added(skill) });
            }
        }
        repository.loading = m_loading;
        repository.open
            = [this](const CatalogSkill &skill) { openItem(SkillsMarketplaceItem::catalog(skill, std::nullopt)); };
        m_repository->setProps(std::move(repository));
        m_grid->setProps({});
        return;
    }
    case Content::grid:
        break;
    }

    SkillsResultsGrid::Props grid;
    grid.title = m_asked.category ? Marketplace::raw(*m_asked.category) : SkillsExploreWords::results();
    grid.loading = m_loading;
    const QList<CatalogSkill> catalog = catalogList();
    for (const CatalogSkill &skill : catalog) {
        std::optional<qint64> installs;
        // pinned takes a list, so the single skill is wrapped to find the result that matches this
        // very card. The first match gives the install count, and no match leaves it unset.
        const QList<CatalogSkill> alone { skill };
        for (const DirectorySkill &result : std::as_const(m_results)) {
            if (Marketplace::pinned(result, alone)) {
                installs = result.installs;
                break;
            }
        }
        grid.catalog.append({ .skill = skill, .installs = installs, .added = added(skill) });
    }
    for (const DirectorySkill &skill : directoryList(catalog))
        grid.directory.append({ .skill = skill, .added = owned(skill) });
    // One letter is too little to judge, so the empty grid asks for more text instead of saying
    // that nothing matches.
    grid.emptySentence = trimmed(m_asked.search).size() == 1 ? SkillCatalog::searchPrompt()
                                                              : SkillsExploreWords::nothingMatches();
    grid.openCatalog
        = [this](const CatalogSkill &skill) { openItem(SkillsMarketplaceItem::catalog(skill, std::nullopt)); };
    // The title is copied into the callback, so a card opens with the category it was listed under
    // and not whatever is chosen at the time of the click.
    const std::optional<QString> title
        = m_asked.category ? std::optional(Marketplace::raw(*m_asked.category)) : std::nullopt;
    grid.openDirectory
        = [this, title](const DirectorySkill &skill) { openItem(SkillsMarketplaceItem::directory(skill, title)); };
    m_grid->setProps(std::move(grid));
    m_repository->setProps({});
}

void SkillsExplore::showMode()
{
    const Content shown = content();
    m_repository->setVisible(shown == Content::repository);
    m_grid->setVisible(shown == Content::grid);
    m_shelves->setVisible(shown == Content::storefront);
}

} // namespace quenby
