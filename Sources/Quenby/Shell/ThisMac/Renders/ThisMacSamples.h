#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"
#include "Agentd/LoginItemStatus.h"
#include "Agentd/PlatformDevice.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Renders/PlatformSamples.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace quenby {

class Clock;
class PlatformModel;
class ThisMacModel;

// The fixed samples of the This Computer page: the account's computers, the folders shared
// here, the credentials and keyring items, the daemon's answers, and seeded models that each
// show one situation of the page. Nothing here reaches the daemon, the platform, the keyring
// or the disk; the only outside values read are the home folder (for folder paths) and the
// clock.
//
// Fixtures are built once, on first read (thread-safe). Builders run on the main thread and
// make new models, marked seeded, that their caller owns.
namespace ThisMacSamples {

// The sample person's account and this computer's name, the platform samples' own.
inline constexpr QStringView account = PlatformSamples::personEmail;
inline constexpr QStringView macName = PlatformSamples::personMacName;
// Where the daemon says it is paired.
inline constexpr QStringView origin = u"https://api.example.com";

// The platform samples' clock.
[[nodiscard]] const QDateTime &now();
// "sha256:" and "5e" 32 times.
[[nodiscard]] const QString &digest();
[[nodiscard]] const QStringList &runtimeNames();

// This computer, with its three shared folders.
[[nodiscard]] const PlatformDevice &thisDevice();
// This computer and two more of the account, seen at the sample clock.
[[nodiscard]] const QList<PlatformDevice> &devices();
// This computer, the Studio Mac and two computers of other systems, seen at the clock of the
// first read.
[[nodiscard]] const QList<PlatformDevice> &fleet();
// The fleet as seen at `clock`.
[[nodiscard]] QList<PlatformDevice> fleetAt(const QDateTime &clock);
// The platform samples' agents, the first three on this computer.
[[nodiscard]] const QList<PlatformAgent> &agents();
// agents() with the fourth and fifth on the Office PC and the sixth on the build box.
[[nodiscard]] const QList<PlatformAgent> &fleetAgents();
[[nodiscard]] const QList<FolderGrant> &grants();
// One grant in order, one replaced by another folder, one whose folder is gone.
[[nodiscard]] const QList<FolderGrant> &troubledGrants();
// Two credentials kept in this computer's keyring, then the platform samples' three.
[[nodiscard]] const QList<PlatformCredential> &credentials();
[[nodiscard]] const QList<AgentdCredentialItem> &localItems();

// The daemon's status when everything is set up, and its three variants.
[[nodiscard]] const AgentdStatus &readyDaemon();
[[nodiscard]] const AgentdStatus &downloadingDaemon();
[[nodiscard]] const AgentdStatus &spaceLowDaemon();
[[nodiscard]] const AgentdStatus &outOfSpaceDaemon();

// The page's status from these inputs, on a supported processor with the account's computers
// and the clock's time.
[[nodiscard]] ThisMacStatus status(
    LoginItemStatus loginItem, ThisMac::AgentdAnswer agentd, std::optional<qint64> folders, const QDateTime &clock);
// The fully set-up computer (login item on, the ready daemon, three folders), computed afresh.
[[nodiscard]] ThisMacStatus ready();
[[nodiscard]] ThisMacStatus readyAt(const QDateTime &clock);

// What a seeded This Computer model publishes, in the order the page's own refresh writes it;
// every sample set's builder fills one. The rest is fixed: no host access, the person's
// computer's system version and processor (PlatformSamples), no disconnect asked.
struct Seed
{
    ThisMacStatus status;
    std::optional<PlatformDevice> device;
    QList<PlatformDevice> devices;
    QList<FolderGrant> grants;
    std::optional<AgentdStatus> agentd;
    QString macName = ThisMacSamples::macName.toString();
    QList<AgentdCredentialItem> localItems;
    bool adoptOffered = false;
    std::optional<QDateTime> checkedAt;
};
// A new seeded model (never polls, never reaches the daemon) publishing `seed`.
[[nodiscard]] std::unique_ptr<ThisMacModel> seed(Seed seed);

// The page in the situation `text` names (in practice a render flag): the first scenario
// whose token the text holds, else the ready computer with troubled folders.
[[nodiscard]] std::unique_ptr<ThisMacModel> model(const QString &text);
[[nodiscard]] std::unique_ptr<ThisMacModel> model(const QString &text, const Clock &clock);
// The words that pick a scenario (the first of each, without its hyphen), in the order they
// are tried; the launch lane's own "-launch-mac-", which every lane flag holds, is not one a
// person asks for.
[[nodiscard]] QStringList scenarioWords();
// The ready computer offering to adopt two keyring items.
[[nodiscard]] std::unique_ptr<ThisMacModel> credentialsThisMac();
// A seeded platform model with the given agents (agents() when none) and devices (this
// computer when none), the platform samples' credentials and the three sample keys.
[[nodiscard]] std::unique_ptr<PlatformModel> platform(
    std::optional<QList<PlatformAgent>> agents, std::optional<QList<PlatformDevice>> devices);
// The credentials page's platform model: the platform samples' agents where they are, this
// computer's credentials first, four keys, no devices.
[[nodiscard]] std::unique_ptr<PlatformModel> credentialsModel();

} // namespace ThisMacSamples
} // namespace quenby
