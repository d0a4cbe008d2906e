#include "LookUpBudget.h"

#include <QFutureInterface>

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quenby {
namespace {

using Promise = QFutureInterface<QList<QHostAddress>>;

struct Waiting
{
    QString name;
    Promise promise;
    bool person = false;
};

void endUnanswered(Promise promise)
{
    promise.reportCanceled();
    promise.reportFinished();
}

} // namespace

struct LookUpBudget::State
{
    HostLookUps::Resolver resolve;
    int running = 0;
    int waiting = 0;
    mutable std::mutex lock;
    int started = 0;
    int personStarted = 0;
    bool closed = false;
    std::deque<Waiting> line;
    std::vector<Promise> abandoned;

    // Runs one look-up in a slot of the person's or of the pages'; when it ends, the next in
    // line takes the slot.
    static void start(const std::shared_ptr<State> &state, Waiting asked, bool personSlot)
    {
        HostLookUps::lookUp(asked.name, state->resolve)
            .then(QtFuture::Launch::Sync,
                [state, promise = std::move(asked.promise), personSlot](const QList<QHostAddress> &addresses) mutable {
                    // The slot is free before the asker hears its answer: an asker that asks
                    // again as it hears (its next names) finds the room this one left.
                    std::optional<std::pair<Waiting, bool>> next = state->finished(personSlot);
                    state->endAbandoned();
                    promise.reportResult(addresses);
                    promise.reportFinished();
                    if (next)
                        start(state, std::move(next->first), next->second);
                });
    }

    std::optional<std::pair<Waiting, bool>> finished(bool personSlot)
    {
        const std::lock_guard held(lock);
        --(personSlot ? personStarted : started);
        if (closed)
            return std::nullopt;
        dropAbandoned();
        if (line.empty())
            return std::nullopt;
        const std::optional<bool> slot = takeSlot(line.front().person);
        if (!slot)
            return std::nullopt;
        std::pair<Waiting, bool> taken { std::move(line.front()), *slot };
        line.pop_front();
        return taken;
    }

    // Takes a free slot for a name (true: the person's own); none when all are busy. A name
    // of the person's takes a page's slot too when its own is busy. With the lock held.
    std::optional<bool> takeSlot(bool person)
    {
        if (person && personStarted < personRunning) {
            ++personStarted;
            return true;
        }
        if (started < running) {
            ++started;
            return false;
        }
        return std::nullopt;
    }

    // Names whose askers went (they cancelled their futures) are asked for nobody. Their
    // futures are finished once the lock is let go (endAbandoned): finishing one runs its
    // continuations, which may ask again.
    void dropAbandoned()
    {
        const auto gone = std::stable_partition(
            line.begin(), line.end(), [](const Waiting &entry) { return !entry.promise.isCanceled(); });
        for (auto entry = gone; entry != line.end(); ++entry)
            abandoned.push_back(std::move(entry->promise));
        line.erase(gone, line.end());
    }
    void endAbandoned()
    {
        std::vector<Promise> ending;
        {
            const std::lock_guard held(lock);
            ending.swap(abandoned);
        }
        for (Promise &promise : ending)
            promise.reportFinished();
    }
};

LookUpBudget::LookUpBudget(int running, int waiting, HostLookUps::Resolver resolve)
    : m_state(std::make_shared<State>())
{
    m_state->resolve = std::move(resolve);
    m_state->running = std::max(1, running);
    m_state->waiting = std::max(0, waiting);
}

LookUpBudget::~LookUpBudget()
{
    std::deque<Waiting> line;
    {
        const std::lock_guard held(m_state->lock);
        m_state->closed = true;
        line = std::exchange(m_state->line, {});
    }
    for (Waiting &entry : line)
        endUnanswered(std::move(entry.promise));
    m_state->endAbandoned();
}

QFuture<QList<QHostAddress>> LookUpBudget::lookUp(const QString &name, Asker asker)
{
    const bool person = asker == Asker::person;
    Waiting asked { name, {}, person };
    asked.promise.reportStarted();
    const QFuture<QList<QHostAddress>> future = asked.promise.future();
    std::unique_lock held(m_state->lock);
    if (m_state->closed) {
        held.unlock();
        endUnanswered(std::move(asked.promise));
        return future;
    }
    if (const std::optional<bool> slot = m_state->takeSlot(person)) {
        held.unlock();
        State::start(m_state, std::move(asked), *slot);
        return future;
    }
    m_state->dropAbandoned();
    std::optional<Promise> pushedOut;
    if (qsizetype(m_state->line.size()) >= m_state->waiting) {
        // What the person asked for goes before what a page asked for: the newest of the
        // page's names makes room for it. A page's name past a full line is not asked.
        const auto newest = std::find_if(
            m_state->line.rbegin(), m_state->line.rend(), [](const Waiting &entry) { return !entry.person; });
        if (!person || newest == m_state->line.rend()) {
            held.unlock();
            m_state->endAbandoned();
            endUnanswered(std::move(asked.promise));
            return future;
        }
        pushedOut = std::move(newest->promise);
        m_state->line.erase(std::next(newest).base());
    }
    if (person) {
        // Behind the person's earlier names, before every page's.
        const auto firstOfPage = std::find_if(
            m_state->line.begin(), m_state->line.end(), [](const Waiting &entry) { return !entry.person; });
        m_state->line.insert(firstOfPage, std::move(asked));
    } else {
        m_state->line.push_back(std::move(asked));
    }
    held.unlock();
    m_state->endAbandoned();
    if (pushedOut)
        endUnanswered(std::move(*pushedOut));
    return future;
}

int LookUpBudget::outstanding() const
{
    const std::lock_guard held(m_state->lock);
    const auto waiting = std::count_if(m_state->line.cbegin(), m_state->line.cend(),
        [](const Waiting &entry) { return !entry.promise.isCanceled(); });
    return m_state->started + m_state->personStarted + int(waiting);
}

} // namespace quenby
