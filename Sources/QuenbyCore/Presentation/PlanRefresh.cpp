#include "PlanRefresh.h"

#include "Platform/PlatformAgent.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

const QStringList PlanRefresh::billingCodes {
    u"credits_exhausted"_s,
    u"subscription_required"_s,
    u"billing_review_required"_s,
};

PlanRefresh::PlanRefresh(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock))
{ }

PlanRefresh &PlanRefresh::shared()
{
    static PlanRefresh instance;
    return instance;
}

PlanRefresh::Handler PlanRefresh::handler() const
{
    std::lock_guard guard(m_lock);
    return m_ask;
}

void PlanRefresh::setHandler(Handler handler)
{
    std::lock_guard guard(m_lock);
    m_ask = std::move(handler);
}

bool PlanRefresh::note(const std::optional<QString> &code)
{
    if (!code || !billingCodes.contains(*code))
        return false;
    return ask();
}

void PlanRefresh::note(const QList<PlatformAgent> &agents, const QList<PlatformAgent> &was)
{
    note(agents, was, AgentListChange::everything(0));
}

void PlanRefresh::note(const QList<PlatformAgent> &agents, const QList<PlatformAgent> &was, const AgentListChange &change)
{
    // The earlier reasons are looked up only for an agent that now carries a billing reason,
    // which is rare: a poll of thousands of agents then builds no table at all. A record the
    // same as before carries nothing newly, so only the changed ones are read when known.
    QHash<QString, std::optional<QString>> before;
    bool known = false;
    const auto asks = [&](const PlatformAgent &agent) {
        if (!agent.reason || !billingCodes.contains(*agent.reason))
            return false;
        if (!known) {
            for (const PlatformAgent &earlier : was)
                if (!before.contains(earlier.id)) // the first entry of an id wins
                    before.insert(earlier.id, earlier.reason);
            known = true;
        }
        const auto found = before.constFind(agent.id);
        const bool changed = found == before.cend() || !found.value() || *found.value() != *agent.reason;
        return changed && ask();
    };
    if (change.all) {
        for (const PlatformAgent &agent : agents) {
            if (agent.reason && asks(agent))
                return;
        }
        return;
    }
    for (const qsizetype position : change.positions) {
        if (position >= 0 && position < agents.size() && asks(agents.at(position)))
            return;
    }
}

bool PlanRefresh::cloudAwake(const QList<PlatformAgent> &agents)
{
    return std::any_of(agents.cbegin(), agents.cend(), [](const PlatformAgent &agent) {
        if (!agent.placement.isCloud())
            return false;
        switch (agent.state.value()) {
        case PlatformAgentState::starting:
        case PlatformAgentState::running:
        case PlatformAgentState::waitingUser:
        case PlatformAgentState::waitingAgent:
        case PlatformAgentState::idle:
            return true;
        default:
            return false;
        }
    });
}

void PlanRefresh::reset()
{
    std::lock_guard guard(m_lock);
    m_last.reset();
}

bool PlanRefresh::ask()
{
    Handler handler;
    {
        std::lock_guard guard(m_lock);
        const QDateTime t = m_clock->now();
        // A clock that went backwards gives a negative difference, which holds the ask back too.
        if (m_last && m_last->msecsTo(t) < std::chrono::milliseconds(debounce).count())
            return false;
        m_last = t;
        handler = m_ask;
    }
    // Called outside the lock so a handler may set the handler or note again.
    if (handler)
        handler();
    return true;
}

} // namespace quenby
