#include "LookUpBudget.h"

#include <QFutureInterface>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace quenby {

struct LookUpBudget::State
{
    using Promise = QFutureInterface<QList<QHostAddress>>;

    HostLookUps::Resolver resolve;
    int running = 0;
    int waiting = 0;
    mutable std::mutex lock;
    int started = 0;
    bool closed = false;
    std::deque<std::pair<QString, Promise>> line;

    // Runs one look-up; when it ends, the next in line takes its place.
    static void start(const std::shared_ptr<State> &state, const QString &name, Promise promise)
    {
        HostLookUps::lookUp(name, state->resolve)
            .then(QtFuture::Launch::Sync, [state, promise](const QList<QHostAddress> &addresses) mutable {
                promise.reportResult(addresses);
                promise.reportFinished();
                state->next(state);
            });
    }

    void next(const std::shared_ptr<State> &self)
    {
        std::unique_lock held(lock);
        --started;
        if (closed || line.empty())
            return;
        auto [name, promise] = std::move(line.front());
        line.pop_front();
        ++started;
        held.unlock();
        start(self, name, std::move(promise));
    }
};

namespace {

QFuture<QList<QHostAddress>> unanswered(QFutureInterface<QList<QHostAddress>> promise)
{
    promise.reportCanceled();
    promise.reportFinished();
    return promise.future();
}

} // namespace

LookUpBudget::LookUpBudget(int running, int waiting, HostLookUps::Resolver resolve)
    : m_state(std::make_shared<State>())
{
    m_state->resolve = std::move(resolve);
    m_state->running = std::max(1, running);
    m_state->waiting = std::max(0, waiting);
}

LookUpBudget::~LookUpBudget()
{
    std::deque<std::pair<QString, State::Promise>> line;
    {
        const std::lock_guard held(m_state->lock);
        m_state->closed = true;
        line = std::exchange(m_state->line, {});
    }
    for (auto &[name, promise] : line)
        (void)unanswered(promise);
}

QFuture<QList<QHostAddress>> LookUpBudget::lookUp(const QString &name)
{
    State::Promise promise;
    promise.reportStarted();
    std::unique_lock held(m_state->lock);
    if (m_state->started < m_state->running) {
        ++m_state->started;
        held.unlock();
        State::start(m_state, name, promise);
        return promise.future();
    }
    if (qsizetype(m_state->line.size()) >= m_state->waiting) {
        held.unlock();
        return unanswered(promise);
    }
    m_state->line.emplace_back(name, promise);
    return promise.future();
}

int LookUpBudget::outstanding() const
{
    const std::lock_guard held(m_state->lock);
    return m_state->started + int(m_state->line.size());
}

} // namespace quenby
