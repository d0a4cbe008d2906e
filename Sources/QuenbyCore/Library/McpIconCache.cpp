#include "McpIconCache.h"

#include <QCoroFuture>

namespace quenby {
namespace {

using IconBytes = std::optional<QByteArray>;

} // namespace

McpIconCache::McpIconCache(Load load, std::shared_ptr<Clock> clock)
    : m_state(std::make_shared<State>())
{
    m_state->load = std::move(load);
    m_state->clock = clock ? std::move(clock) : Clock::system();
}

QCoro::Task<std::optional<QByteArray>> McpIconCache::icon(QString name)
{
    return iconOf(m_state, std::move(name));
}

QCoro::Task<std::optional<QByteArray>> McpIconCache::iconOf(std::shared_ptr<State> state, QString name)
{
    const auto held = state->held.constFind(name);
    if (held != state->held.constEnd()) {
        if (held->known)
            co_return IconBytes(*held->known);
        if (state->clock->monotonic() - held->failedAt < retryPause)
            co_return IconBytes();
    }
    // A QCoro task can be awaited once; a future by every caller that shares the read.
    const auto running = state->loading.constFind(name);
    const QFuture<IconBytes> read = running != state->loading.constEnd() ? *running : startRead(state, name);
    co_return co_await read;
}

QFuture<std::optional<QByteArray>> McpIconCache::startRead(const std::shared_ptr<State> &state, const QString &name)
{
    QFutureInterface<IconBytes> promise;
    promise.reportStarted();
    const QFuture<IconBytes> read = promise.future();
    // Recorded before the read starts, so a read that ends at once still clears its entry.
    state->loading.insert(name, read);
    runRead(state, state->load, name, promise);
    return read;
}

QCoro::Task<void> McpIconCache::runRead(
    std::weak_ptr<State> cache, Load load, QString name, QFutureInterface<IconBytes> promise)
{
    std::optional<IconBytes> result;
    try {
        result = co_await load(name);
    } catch (...) {
        // Every failure - transport, refusal, cancellation - is a failed read; callers get none.
        result.reset();
    }
    if (const std::shared_ptr<State> state = cache.lock()) {
        state->loading.remove(name);
        Held &entry = state->held[name];
        if (result) {
            entry.known = *result;
        } else {
            entry.known.reset();
            entry.failedAt = state->clock->monotonic();
        }
    }
    promise.reportResult(result.value_or(IconBytes()));
    promise.reportFinished();
}

} // namespace quenby
