#pragma once

#include "Platform/AgentListChange.h"
#include "Support/Clock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace quenby {

struct PlatformAgent;

// Decides when to ask the account service for a fresh copy of the plan: refusals that mean
// the stored plan is stale turn into at most one ask per ten seconds. Safe from any thread.
class PlanRefresh
{
public:
    using Handler = std::function<void()>;

    static const QStringList billingCodes;
    static constexpr std::chrono::seconds debounce { 10 };
    static constexpr std::chrono::seconds interval { 60 };

    explicit PlanRefresh(std::shared_ptr<Clock> clock = Clock::system());

    // The one refresher of the process.
    [[nodiscard]] static PlanRefresh &shared();

    [[nodiscard]] Handler handler() const;
    void setHandler(Handler handler);

    // Reports the error code of one refused request; true when this call asked for a refresh.
    bool note(const std::optional<QString> &code);

    // Reports a new agent list and the one it replaces: an agent that newly carries a billing
    // reason asks, at most once per call.
    void note(const QList<PlatformAgent> &agents, const QList<PlatformAgent> &was);
    // The same, reading only the records `change` says changed when it names them.
    void note(const QList<PlatformAgent> &agents, const QList<PlatformAgent> &was, const AgentListChange &change);

    // Forgets the last ask, so the next billing sign asks at once.
    void reset();

    // Whether cloud agents are spending credits, so the shell should refresh the plan every
    // `interval`.
    [[nodiscard]] static bool cloudAwake(const QList<PlatformAgent> &agents);

private:
    bool ask();

    mutable std::mutex m_lock;
    std::optional<QDateTime> m_last;
    Handler m_ask;
    std::shared_ptr<Clock> m_clock;
};

} // namespace quenby
