/*
 * Keeps answers by key in two timed caches and reads what they lack. ask() returns a fresh answer
 * as it is, returns a stale one while again() re-reads it in the background, and joins a read
 * already under way for a missing one. First reads run through start() and runRead(), which settle
 * a shared future; background reads run through runAgain(), which raises the generation. The
 * coroutines hold the store by a guarded pointer because it may be destroyed while they wait.
 */
#include "Shell/Marketplace/MarketStore.h"

#include "Library/MarketKey.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QLoggingCategory>
#include <QThread>

#include <QCoroFuture>

#include <exception>

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcMarketStore, "marketplace.store")

} // namespace

MarketStore::MarketStore(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_queries(MarketKey::queries, MarketKey::maxAge)
    , m_details(MarketKey::details, MarketKey::maxAge)
    , m_clock(clock ? std::move(clock) : Clock::system())
{ }

MarketStore::~MarketStore() = default;

bool MarketStore::holds(const QString &key) const
{
    // A stale answer still counts as held, since ask() would return it without waiting.
    return cacheFor(key).answer(key, m_clock->now()) != Cache::Answer::missing;
}

void MarketStore::remove(const QString &key)
{
    cacheFor(key).remove(key);
}

void MarketStore::keepErased(const QString &key, std::any value)
{
    cacheFor(key).put(key, std::move(value), m_clock->now());
}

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
    // The caches and the maps of running reads have no lock, so asks must come from the store's
    // own thread.
    Q_ASSERT(QThread::currentThread() == thread());
    const QPointer<MarketStore> self(this);

    Cache &cache = cacheFor(key);
    const Cache::Answer standing = cache.answer(key, m_clock->now());
    if (standing != Cache::Answer::missing) {
        std::optional<std::any> kept = cache.value(key);
        if (kept && std::type_index(kept->type()) == type) {
            // The kept answer was taken out before this, so the caller gets it even if the re-read
            // ends at once and replaces the cache entry.
            if (standing == Cache::Answer::stale)
                again(key, read);
            co_return std::move(*kept);
        }
        // A value of another type counts as no answer.
    }

    const auto running = m_pending.constFind(key);
    if (running != m_pending.constEnd()) {
        // Taken out of the map before waiting, because the iterator may no longer be valid when
        // the coroutine resumes.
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
    std::any answer = co_await own;
    co_return answer;
}

QFuture<std::any> MarketStore::start(const QString &key, ErasedRead read)
{
    QFutureInterface<std::any> promise;
    promise.reportStarted();
    const QFuture<std::any> answer = promise.future();
    // Tells two reads of the same key apart when the later one has taken over the map entry.
    const quint64 number = ++m_flights;
    // Recorded before the read starts, so a read that ends at once still clears its entry.
    m_pending.insert(key, Flight { number, answer });
    runRead(QPointer<MarketStore>(this), key, number, std::move(read), promise);
    return answer;
}

// The parameters are held by value, so the key, the read with whatever it captured, and the
// promise last until the coroutine ends, even past the store.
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
    // The cache and the map are settled before the promise, so an asker that wakes and asks again
    // finds the answer kept and no finished read in its way. A failure isn't cached, so the next
    // ask reads again.
    if (store) {
        if (!failure)
            store->keepErased(key, answer);
        // A later read for another type of answer may have taken the key's place.
        const auto running = store->m_pending.constFind(key);
        // If read 1 was replaced by read 2 under this key, 1 does not equal 2 and the entry for
        // read 2 stays.
        if (running != store->m_pending.constEnd() && running->number == number)
            store->m_pending.erase(running);
    }
    if (failure)
        promise.reportException(failure);
    else
        promise.reportResult(answer);
    promise.reportFinished();
}

void MarketStore::again(const QString &key, ErasedRead read)
{
    // While one re-read of a key runs, further stale asks don't start another.
    if (m_reading.contains(key))
        return;
    m_reading.insert(key);
    runAgain(QPointer<MarketStore>(this), key, std::move(read));
}

QCoro::Task<void> MarketStore::runAgain(QPointer<MarketStore> store, QString key, ErasedRead read)
{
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
    // Cleared before the answer is looked at, so a failed re-read doesn't block the next try.
    store->m_reading.remove(key);
    if (!answer)
        co_return;
    store->keepErased(key, std::move(*answer));
    ++store->m_generation;
    Q_EMIT store->generationChanged();
}

} // namespace quenby
