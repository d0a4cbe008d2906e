/*
 * Puts a typed, read-through cache in front of the catalog and skill reads. `catalog` and `skills`
 * wrap each read in a lambda that makes a key from its arguments and passes through
 * `askMarketStore` to `ask`, which works on type-erased values. `ask` answers from a cache, joins
 * a running read or begins one with `start`, while a stale hit also sends `again` to refresh the
 * entry. `runRead` and `runAgain` write results back. Every coroutine here that can outlive the
 * store holds it by QPointer and tests it after a suspension before touching its members.
 */
#include "Shell/Marketplace/Store/MarketStore.h"

#include "Library/MarketKey.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QLoggingCategory>
#include <QThread>

#include <QCoroFuture>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcMarketStore, "marketplace.store")

// One `page` answer as the store keeps it. A type of the store's own, so that nothing else
// kept under a page key passes for a page.
struct StoredMcpPage
{
    QList<McpCatalogEntry> entries;
    std::optional<QString> cursor;
    std::optional<qint64> total;
};

// The wrapped reads hold the store weakly: once it has gone they read straight through.
template<typename T, typename Read> QCoro::Task<T> askMarketStore(QPointer<MarketStore> store, QString key, Read read)
{
    // The test is made as the task begins. A call made after the store was destroyed reads for
    // itself: nothing is kept, and two such calls for the same thing read twice.
    if (!store) {
        QCoro::Task<T> direct = read();
        T answer = co_await std::move(direct);
        co_return answer;
    }
    QCoro::Task<T> asking = store->value<T>(std::move(key), std::move(read));
    T answer = co_await std::move(asking);
    co_return answer;
}

// The source's operation is held by value in each frame below, so that a source made of
// capturing coroutine lambdas keeps its captures for as long as its read runs.

QCoro::Task<StoredMcpPage> readMcpPage(CatalogSource::Page read, QString search, std::optional<QString> cursor)
{
    QCoro::Task<CatalogSource::Slice> reading = read(std::move(search), std::move(cursor));
    CatalogSource::Slice slice = co_await std::move(reading);
    co_return StoredMcpPage { std::move(slice.entries), std::move(slice.cursor), slice.total };
}

// The slice is turned into the store's own type on the way in and back on the way out. A search
// for "git" without a cursor has the key parts "mcp.page", "git" and "", so an absent cursor and
// an empty one share an answer.
QCoro::Task<CatalogSource::Slice> askMcpPage(
    QPointer<MarketStore> store, CatalogSource::Page read, QString search, std::optional<QString> cursor)
{
    QString key = MarketKey::query({ u"mcp.page"_s, search, cursor.value_or(QString()) });
    QCoro::Task<StoredMcpPage> asking = askMarketStore<StoredMcpPage>(
        store, std::move(key), [read = std::move(read), search, cursor] { return readMcpPage(read, search, cursor); });
    StoredMcpPage page = co_await std::move(asking);
    co_return CatalogSource::Slice { std::move(page.entries), std::move(page.cursor), page.total };
}

QCoro::Task<QList<McpCatalogEntry>> askMcpShelf(QPointer<MarketStore> store, CatalogSource::Shelf read)
{
    QCoro::Task<QList<McpCatalogEntry>> asking
        = askMarketStore<QList<McpCatalogEntry>>(store, MarketKey::query({ u"mcp.shelf"_s }), std::move(read));
    QList<McpCatalogEntry> shelf = co_await std::move(asking);
    co_return shelf;
}

QCoro::Task<McpCatalogServer> askMcpServer(
    QPointer<MarketStore> store, CatalogSource::Server read, McpCatalogEntry entry)
{
    // The key is built in a statement of its own, before `entry` is moved into the lambda;
    // afterwards its name and version could no longer be relied on.
    QString key = MarketKey::detail({ u"mcp.server"_s, entry.name, entry.version });
    QCoro::Task<McpCatalogServer> asking = askMarketStore<McpCatalogServer>(
        store, std::move(key), [read = std::move(read), entry = std::move(entry)] { return read(entry); });
    McpCatalogServer server = co_await std::move(asking);
    co_return server;
}

QCoro::Task<QStringList> askMcpBins(
    QPointer<MarketStore> store, CatalogSource::Bins read, QString package, QString version)
{
    QString key = MarketKey::detail({ u"mcp.bins"_s, package, version });
    // An empty list given here after an exception is not kept, because the read failed inside the
    // store, so the next ask reads again. An empty list the source returns normally is an answer
    // and is kept.
    try {
        QCoro::Task<QStringList> asking = askMarketStore<QStringList>(
            store, std::move(key), [read = std::move(read), package, version] { return read(package, version); });
        QStringList bins = co_await std::move(asking);
        co_return bins;
    } catch (...) {
        // The source's own never fails; one that does anyway still gives no commands.
        qCDebug(lcMarketStore) << "A package's commands could not be read";
    }
    co_return QStringList();
}

QCoro::Task<McpCatalogPage> askMcpBrowse(QPointer<MarketStore> store, CatalogSource::Browse read, QString search,
    std::optional<QString> category, std::optional<QString> cursor)
{
    QString key
        = MarketKey::query({ u"mcp.browse"_s, search, category.value_or(QString()), cursor.value_or(QString()) });
    QCoro::Task<McpCatalogPage> asking = askMarketStore<McpCatalogPage>(store, std::move(key),
        [read = std::move(read), search, category, cursor] { return read(search, category, cursor); });
    McpCatalogPage page = co_await std::move(asking);
    co_return page;
}

QCoro::Task<QList<CatalogSkill>> askSkillsRecommended(QPointer<MarketStore> store, SkillCatalogLoader::Recommended read)
{
    QCoro::Task<QList<CatalogSkill>> asking
        = askMarketStore<QList<CatalogSkill>>(store, MarketKey::query({ u"skills.recommended"_s }), std::move(read));
    QList<CatalogSkill> skills = co_await std::move(asking);
    co_return skills;
}

QCoro::Task<QList<DirectorySkill>> askSkillsSearch(
    QPointer<MarketStore> store, SkillCatalogLoader::Search read, QString query)
{
    QString key = MarketKey::query({ u"skills.search"_s, query });
    QCoro::Task<QList<DirectorySkill>> asking = askMarketStore<QList<DirectorySkill>>(
        store, std::move(key), [read = std::move(read), query] { return read(query); });
    QList<DirectorySkill> found = co_await std::move(asking);
    co_return found;
}

QCoro::Task<SkillLookup> askSkillsLookUp(
    QPointer<MarketStore> store, SkillCatalogLoader::LookUp read, QString repo, std::optional<QString> ref)
{
    QString key = MarketKey::detail({ u"skills.lookup"_s, repo, ref.value_or(QString()) });
    QCoro::Task<SkillLookup> asking = askMarketStore<SkillLookup>(
        store, std::move(key), [read = std::move(read), repo, ref] { return read(repo, ref); });
    SkillLookup lookup = co_await std::move(asking);
    co_return lookup;
}

QCoro::Task<QList<CatalogSkillFile>> askSkillFiles(
    QPointer<MarketStore> store, SkillCatalogLoader::Files read, CatalogSkill skill)
{
    // The commit is part of the key, so the same path at another commit is a separate answer and
    // never stands in for this one. As above, the key must be made before `skill` is moved.
    QString key = MarketKey::detail({ u"skills.files"_s, skill.repo, skill.commit, skill.path });
    QCoro::Task<QList<CatalogSkillFile>> asking = askMarketStore<QList<CatalogSkillFile>>(
        store, std::move(key), [read = std::move(read), skill = std::move(skill)] { return read(skill); });
    QList<CatalogSkillFile> files = co_await std::move(asking);
    co_return files;
}

} // namespace

MarketStore::MarketStore(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_queries(MarketKey::queries, MarketKey::maxAge)
    , m_details(MarketKey::details, MarketKey::maxAge)
    , m_clock(clock ? std::move(clock) : Clock::system())
{ }

MarketStore::~MarketStore() = default;

// Looks at the key alone, not at the type: it can be true while `peek<T>` gives nothing because
// the kept value is of another type.
bool MarketStore::holds(const QString &key) const
{
    return cacheFor(key).answer(key, m_clock->now()) != Cache::Answer::missing;
}

// Drops the kept answer only. A read of the key already under way is not stopped, and keeps its
// answer when it succeeds.
void MarketStore::remove(const QString &key)
{
    cacheFor(key).remove(key);
}

// The age counts from this moment, when the answer arrived, not from when it was asked for. The
// generation is left alone; callers that want observers told raise it themselves.
void MarketStore::keepErased(const QString &key, std::any value)
{
    cacheFor(key).put(key, std::move(value), m_clock->now());
}

void MarketStore::raiseGeneration()
{
    ++m_generation;
    Q_EMIT generationChanged();
}

CatalogSource MarketStore::catalog(CatalogSource source)
{
    // The wrapped source may outlive the store, so the lambdas hold a weak pointer and not `this`.
    const QPointer<MarketStore> self(this);
    CatalogSource wrapped;
    wrapped.page = [self, read = std::move(source.page)](QString search, std::optional<QString> cursor) {
        return askMcpPage(self, read, std::move(search), std::move(cursor));
    };
    wrapped.shelf = [self, read = std::move(source.shelf)] { return askMcpShelf(self, read); };
    wrapped.server = [self, read = std::move(source.server)](
                         McpCatalogEntry entry) { return askMcpServer(self, read, std::move(entry)); };
    wrapped.bins = [self, read = std::move(source.bins)](QString package, QString version) {
        return askMcpBins(self, read, std::move(package), std::move(version));
    };
    // Left empty when the source has no `browse`, so that `browses()` gives the same answer for
    // the wrapped source. A wrapper set regardless would make it true and fail only when called.
    if (source.browses()) {
        wrapped.browse = [self, read = std::move(source.browse)](
                             QString search, std::optional<QString> category, std::optional<QString> cursor) {
            return askMcpBrowse(self, read, std::move(search), std::move(category), std::move(cursor));
        };
    }
    return wrapped;
}

SkillCatalogLoader MarketStore::skills(SkillCatalogLoader loader)
{
    const QPointer<MarketStore> self(this);
    SkillCatalogLoader wrapped;
    wrapped.recommended = [self, read = std::move(loader.recommended)] { return askSkillsRecommended(self, read); };
    wrapped.search = [self, read = std::move(loader.search)](
                         QString query) { return askSkillsSearch(self, read, std::move(query)); };
    wrapped.lookUp = [self, read = std::move(loader.lookUp)](QString repo, std::optional<QString> ref) {
        return askSkillsLookUp(self, read, std::move(repo), std::move(ref));
    };
    wrapped.files = [self, read = std::move(loader.files)](
                        CatalogSkill skill) { return askSkillFiles(self, read, std::move(skill)); };
    wrapped.add = std::move(loader.add);
    return wrapped;
}

// Skills without a record are left out, so the result can be shorter than the list given: of three
// skills with only the first and third known, two records come back.
QList<DirectorySkill> MarketStore::knownAbout(const QList<DirectorySkill> &skills) const
{
    QList<DirectorySkill> known;
    for (const DirectorySkill &skill : skills) {
        const auto kept = m_about.constFind(skill.id());
        if (kept != m_about.cend())
            known.append(*kept);
    }
    return known;
}

void MarketStore::learned(const QList<DirectorySkill> &skills)
{
    for (const DirectorySkill &skill : skills)
        m_about.insert(skill.id(), skill);
}

// Reads, writes and removals all choose the cache here, so a key is always looked for where it was
// put.
MarketStore::Cache &MarketStore::cacheFor(const QString &key)
{
    return MarketKey::isDetail(key) ? m_details : m_queries;
}

const MarketStore::Cache &MarketStore::cacheFor(const QString &key) const
{
    return MarketKey::isDetail(key) ? m_details : m_queries;
}

QCoro::Task<std::any> MarketStore::ask(QString key, std::type_index type, ErasedRead read)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QPointer<MarketStore> self(this);

    Cache &cache = cacheFor(key);
    // There is no suspension between this look-up and `start` unless a running read is joined. On
    // the one thread, a second asker therefore finds either the kept answer or the running read,
    // and does not start its own.
    const Cache::Answer standing = cache.answer(key, m_clock->now());
    if (standing != Cache::Answer::missing) {
        std::optional<std::any> kept = cache.value(key);
        if (kept && std::type_index(kept->type()) == type) {
            // `kept` is already this frame's own value. The re-read may finish before `again`
            // returns and replace the cached entry, yet this asker still gets the older answer.
            // With the five-minute limit, an answer kept at 12:00 is returned alone at 12:04, and
            // returned with a re-read at 12:06.
            if (standing == Cache::Answer::stale)
                again(key, read);
            co_return std::move(*kept);
        }
        // A value of another type counts as no answer.
    }

    const auto running = m_pending.constFind(key);
    if (running != m_pending.constEnd()) {
        // Copied out of the map, because `runRead` erases the entry before it finishes the future.
        // A failed read rethrows from the await below.
        const QFuture<std::any> shared = running->answer;
        // A QCoro task can be awaited once; a future by every asker that shares the read.
        std::any answer = co_await shared;
        if (std::type_index(answer.type()) == type)
            co_return answer;
        // The shared read answered another type: read for this asker alone.
        if (!self)
            throw CancelledError();
    }

    const QFuture<std::any> own = start(key, std::move(read));
    // Only the local future is used from here on, so the store may go away during the wait without
    // another check.
    std::any answer = co_await own;
    co_return answer;
}

QFuture<std::any> MarketStore::start(const QString &key, ErasedRead read)
{
    QFutureInterface<std::any> promise;
    promise.reportStarted();
    const QFuture<std::any> answer = promise.future();
    // Numbers start at 1 and are not reused, which lets a read tell its own entry from a later one
    // under the same key.
    const quint64 number = ++m_flights;
    // Recorded before the read starts, so a read that ends at once still clears its entry.
    m_pending.insert(key, Flight { number, answer });
    // The task is not awaited: the coroutine owns copies of all it needs and reports through
    // `promise`, which shares its state with `answer`. If the read ends at once, the map entry is
    // already gone here, hence the local `answer`.
    runRead(QPointer<MarketStore>(this), key, number, std::move(read), promise);
    return answer;
}

QCoro::Task<void> MarketStore::runRead(
    QPointer<MarketStore> store, QString key, quint64 number, ErasedRead read, QFutureInterface<std::any> promise)
{
    std::any answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::any> reading = read();
        answer = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer is kept and the entry cleared before the future finishes, so a waiter that
    // resumes and asks again finds the kept answer instead of a finished read.
    if (store) {
        if (!failure)
            store->keepErased(key, answer);
        // A later read for another type of answer may have taken the key's place.
        const auto running = store->m_pending.constFind(key);
        // Suppose two askers of other types wait on read 1. When it ends, both start their own:
        // read 2, then read 3, which takes over the entry. Read 2 ending first sees number 3 and
        // leaves the entry to its owner.
        if (running != store->m_pending.constEnd() && running->number == number)
            store->m_pending.erase(running);
    }
    // Reported even when the store has gone, since the waiters hold the future and would otherwise
    // never resume.
    if (failure)
        promise.reportException(failure);
    else
        promise.reportResult(answer);
    promise.reportFinished();
}

void MarketStore::again(const QString &key, ErasedRead read)
{
    if (m_reading.contains(key))
        return;
    // Marked before the read starts. A read that ended at once would otherwise clear the mark
    // first, and the key would then stay marked and never be re-read.
    m_reading.insert(key);
    runAgain(QPointer<MarketStore>(this), key, std::move(read));
}

QCoro::Task<void> MarketStore::runAgain(QPointer<MarketStore> store, QString key, ErasedRead read)
{
    // Stays empty when the read throws, which is how the failure is told apart from an answer
    // after the handlers.
    std::optional<std::any> answer;
    try {
        QCoro::Task<std::any> reading = read();
        answer = co_await std::move(reading);
    } catch (const std::exception &failure) {
        // The stale answer stays; the next ask tries again.
        qCDebug(lcMarketStore) << "A background re-read failed:" << Failure::sentenceOf(failure);
    } catch (...) {
        qCDebug(lcMarketStore) << "A background re-read failed";
    }
    if (!store)
        co_return;
    // Cleared after success and failure alike, so that a failed re-read does not block the next
    // one.
    store->m_reading.remove(key);
    if (!answer)
        co_return;
    // Kept before the signal, so observers that ask again from their handler get the new answer
    // and set off no further re-read. The signal comes last, and the store is not touched after
    // it.
    store->keepErased(key, std::move(*answer));
    ++store->m_generation;
    Q_EMIT store->generationChanged();
}

} // namespace quenby
