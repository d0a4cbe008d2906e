#pragma once

#include "Agentd/AgentdStatus.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <chrono>
#include <optional>
#include <variant>

namespace quenby {

class HostFacts;

// What this computer is as a host of agents: the state of the This Computer page worked out
// from everything the application knows, and the records it reads. Pure functions: the time
// comes in as an argument and nothing is read or written.
namespace ThisMac {

// The processor family. On Linux `appleSilicon` stands for a processor agents can run on
// (HostFacts::supportedHost) and `intel` for any other.
enum class Hardware { appleSilicon, intel };

// The processor family of the computer `facts` describe.
[[nodiscard]] Hardware hardware(const HostFacts &facts);

// The outcome of the daemon's last status request.
struct AgentdAnswer
{
    // The daemon did not answer; `since` is when it was first found silent.
    struct NoAnswer
    {
        QDateTime since;

        friend bool operator==(const NoAnswer &, const NoAnswer &) = default;
    };

    // The daemon refused the request in a way that shows it is older than this application.
    struct TooOld
    {
        friend bool operator==(const TooOld &, const TooOld &) = default;
    };

    std::variant<AgentdStatus, NoAnswer, TooOld> value;

    [[nodiscard]] static AgentdAnswer answer(AgentdStatus status) { return { std::move(status) }; }
    [[nodiscard]] static AgentdAnswer noAnswer(QDateTime since) { return { NoAnswer { std::move(since) } }; }
    [[nodiscard]] static AgentdAnswer tooOld() { return { TooOld {} }; }

    friend bool operator==(const AgentdAnswer &, const AgentdAnswer &) = default;
};

// Everything the status is worked out from.
struct Inputs
{
    Hardware hardware = Hardware::appleSilicon;
    // The platform serves this account's device list, that is, it offers agents on computers.
    bool serverHasLocal = false;
    LoginItemStatus loginItem = LoginItemStatus::notRegistered;
    // The application runs from a copy the system moved aside; always false on Linux.
    bool translocated = false;
    AgentdAnswer agentd;
    // The account's devices; absent while they have not been loaded.
    std::optional<QList<PlatformDevice>> devices;
    // The signed-in account as the connect action names it (read by the action's title only).
    std::optional<QString> account;
    // The version of the daemon shipped with this application, dotted numbers.
    std::optional<QString> bundledVersion;
    // How many folders are granted; absent while not yet read.
    std::optional<qint64> folders;
    // How many of the account's agents live on this computer, by the agent groups (the count
    // the Devices row and the agents box show); absent while the agents are not known. Where
    // present it is the agents count of the summary and headline, in place of the daemon's
    // units, which count machines of its own and would read another number beside them.
    std::optional<qint64> agents;
    // The names of the agent runtimes that set-up installs.
    std::optional<QStringList> runtimes;
    QDateTime now;

    friend bool operator==(const Inputs &, const Inputs &) = default;
};

// A silent daemon counts as starting for this long.
inline constexpr std::chrono::seconds startingFor { 20 };
// A connecting pairing still counts as ready for this long...
inline constexpr std::chrono::seconds reconnectingFor { 30 };
// ...and as offline after this long.
inline constexpr std::chrono::seconds unreachableAfter { 120 };
// Space is low when the free bytes are at most this much above the floor.
inline constexpr qint64 warnAbove = 3'000'000'000;
// The floor when the daemon reports none.
inline constexpr qint64 floor = 5'368'709'120;
// The least time between two requests to prepare the base disk.
inline constexpr std::chrono::seconds prepareEvery { 3'600 };
// The least time between two automatic requests to install the guest image.
inline constexpr std::chrono::seconds installEvery { 30 };

inline constexpr QStringView introduction
    = u"Run agents on this computer, in folders you choose. Each one is sandboxed; it sees only its folder.";
inline constexpr QStringView setupTime = u"A few minutes";
inline constexpr QStringView gettingReady = u"You can keep working; agents can start here when it’s done.";
inline constexpr QStringView setupUnfinished
    = u"Setting up didn’t finish, so agents here take a few minutes to start. Try again to finish it.";
inline constexpr std::array<QStringView, 3> setupSteps { u"Sandbox installed", u"Getting Linux",
    u"Installing runtimes" };

// The state of the This Computer page.
[[nodiscard]] ThisMacStatus status(const Inputs &inputs);

// The three set-up steps while step `now` (0, 1 or 2) is under way.
[[nodiscard]] QList<ThisMacStatus::Step> setup(int now, const std::optional<QString> &runtimes,
    const std::optional<QString> &doing, std::optional<double> progress);

// Whether dotted version `a` is newer than `b`. A text that is not dotted whole numbers is
// never newer nor older than anything.
[[nodiscard]] bool isNewer(const QString &a, const QString &b);

// A short elapsed time: "45 s ago", "2 min ago", "2 h ago".
[[nodiscard]] QString ago(double seconds);

// The device `agent` runs on while it is placed on a computer and has not ended; none for a
// cloud agent or an ended one.
[[nodiscard]] std::optional<QString> hostOf(const PlatformAgent &agent);
// The agents, in input order, that run on the device with exactly that id (a local
// placement there) and have not ended; none without a device id.
[[nodiscard]] QList<PlatformAgent> agentsHere(const QList<PlatformAgent> &agents, const std::optional<QString> &device);

} // namespace ThisMac
} // namespace quenby
