#pragma once

#include "Agentd/PlatformDevice.h"
#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Starting an ended agent again, and the one sentence shown when the platform refuses.
//
// A caller runs `run` in place first; when the refusal offers the cloud, a button titled
// `cloudTitle` runs it again for the same agent in the cloud. On success the caller replaces
// its copy of the agent with the returned record.
namespace EndedAgentStart {

// Why a start did not happen, as the person reads it.
struct Refusal
{
    QString words;
    // The person may start the agent in the cloud instead.
    bool offersCloud = false;

    friend bool operator==(const Refusal &, const Refusal &) = default;
};

// Exactly one of the two is present.
struct Outcome
{
    std::optional<PlatformAgent> agent;
    std::optional<Refusal> refusal;
};

// The title of the menu item and button that start an ended agent.
inline constexpr QStringView title = u"Start";
// The title of the button offered with a refusal that offers the cloud.
inline constexpr QStringView cloudTitle = u"Start in the cloud";

// Whether the agent can be started again here: exactly when it has ended.
[[nodiscard]] bool offered(const PlatformAgent &agent);

// The refusal for a platform failure code. When the agent's computer is away the cloud is
// offered, naming the computer from `devices`.
[[nodiscard]] Refusal refusal(const QString &code, const PlatformAgent &agent, const QList<PlatformDevice> &devices);

// Starts the agent in place, or in the cloud with `cloud`. Never fails: every failure comes
// back as a refusal.
[[nodiscard]] QCoro::Task<Outcome> run(
    CloudHTTPClient client, PlatformAgent agent, bool cloud, QList<PlatformDevice> devices);

} // namespace EndedAgentStart
} // namespace quenby
