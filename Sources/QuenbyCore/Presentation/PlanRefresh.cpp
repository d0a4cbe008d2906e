#include "PlanRefresh.h"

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
