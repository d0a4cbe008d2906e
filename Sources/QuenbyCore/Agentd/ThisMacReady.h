#pragma once

#include "Platform/PlatformCredential.h"
#include "Platform/PlatformRuntime.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace quenby {

struct AgentdStatus;
struct PlatformAgent;
class PlatformSupport;
struct ThisMacStatus;

// The panel the This Computer page shows once the computer is set up: a header with the
// system, the processor and the last check, what the local agents are doing, the disk bar,
// and the runtimes agents can use here. Worked out in one go from the daemon's last answer,
// the page state and facts the page already has; the time comes in as an argument.
struct ThisMacReady
{
    // The disk bar's colour.
    enum class Fill { plenty, low, out };

    // One runtime the platform offers, as the panel lists it.
    struct Runtime
    {
        QString type;
        // The name with the version agents get.
        QString label;

        friend bool operator==(const Runtime &, const Runtime &) = default;
    };

    QString header;
    // The total count of local agents, or "—" while it is not known.
    QString agents;
    QString agentsLine;
    QList<Runtime> runtimes;
    std::optional<QString> runtimesNote;
    // Under the disk bar: the floor on the left, the free space on the right.
    QString diskLeft;
    QString diskRight;
    // The used share of the disk, from 0 to 1.
    double diskFraction = 0;
    Fill diskFill = Fill::plenty;

    static constexpr QStringView introduction = u"Local agents run here, each in its own sandbox.";

    // `agentd` is the daemon's last status answer, `macOS` this system's dotted version (the
    // kernel release on Linux, so "6.1.0" reads "Linux 6"), `chip` the processor's name,
    // `checkedAt` when the daemon last answered.
    [[nodiscard]] static ThisMacReady of(const std::optional<AgentdStatus> &agentd, const ThisMacStatus &status,
        const std::optional<QString> &macOS, const std::optional<QString> &chip,
        const std::optional<QDateTime> &checkedAt, const QList<PlatformRuntime> &runtimes, bool signedIn,
        const QDateTime &now);

    // The agents box counted from the account's agents on this computer (those the Devices
    // row counts), sorted into the agent groups every other count of agents uses, so the box,
    // the row and the Agents page never disagree. The line keeps the daemon's three parts,
    // running, asleep and paused; the daemon's unit counts stand in only
    // where the page has no account agents to count. `macOnline` says whether a computer
    // answers, as AgentGroups takes it.
    void countAgents(const QList<PlatformAgent> &here, const std::function<bool(const QString &)> &macOnline);

    // The runtimes the platform offers; none unless its support is known to be present.
    [[nodiscard]] static QList<PlatformRuntime> catalog(const PlatformSupport &support);

    // The person signed in to a runtime with a subscription: a credential that is a
    // subscription token or a sign-in file.
    [[nodiscard]] static bool signedIn(const QList<PlatformCredential> &credentials);

    // "Checked just now", "Checked 5 min ago"; absent when never checked.
    [[nodiscard]] static std::optional<QString> checked(const std::optional<QDateTime> &at, const QDateTime &now);

    friend bool operator==(const ThisMacReady &, const ThisMacReady &) = default;
};

} // namespace quenby
