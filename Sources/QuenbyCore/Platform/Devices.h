#pragma once

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The rows of the This Computer page's list of the account's computers on which agents can
// run: this computer first, then the other devices by name. Pure functions of the records given.
namespace Devices {

enum class Kind { mac, windows, linux, other };

// What this computer says about itself.
struct Local
{
    QString name;
    // The system's version, dotted, such as 6.1.0; the Linux system line names no version,
    // so no row shows it.
    std::optional<QString> macOS;
    // The processor's name.
    std::optional<QString> chip;

    friend bool operator==(const Local &, const Local &) = default;
};

// One computer of the list, identified by `id`.
struct Row
{
    // The device id, or localID for this computer before the account has a record of it.
    QString id;
    QString name;
    Kind kind = Kind::mac;
    bool isThis = false;
    // Such as "macOS 15 · Apple M3".
    QString system;
    // How many live agents run there, in words.
    QString agents;
    bool online = false;
    std::optional<QDateTime> lastSeen;

    [[nodiscard]] QString noun() const;

    friend bool operator==(const Row &, const Row &) = default;
};

inline constexpr QStringView title = u"Devices";
inline constexpr QStringView hint = u"The computers on your account that agents can run on.";
// Heads this computer's group.
inline constexpr QStringView thisTitle = u"This Computer";
// Marks this computer's row.
inline constexpr QStringView thisBadge = u"This Computer";
// Heads the group of the other devices.
inline constexpr QStringView othersTitle = u"Devices on your account";
inline constexpr QStringView localID = u"this";

// This computer's row (when `local` describes it, it is a Linux computer; else it is the
// account's record under `thisDevice`, as reported), then every other device sorted by
// lower-cased name and then id.
[[nodiscard]] QList<Row> rows(const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice,
    const std::optional<Local> &local, const QList<PlatformAgent> &agents);

// Absent, empty and "macos" are a Mac; the names compare exactly.
[[nodiscard]] Kind kind(const std::optional<QString> &os);
[[nodiscard]] QString noun(Kind kind);
// The system line: "macOS" with the major version, "Windows" with the version, "Linux"
// alone, or any other system's name as it is.
[[nodiscard]] QString system(const std::optional<QString> &os, const std::optional<QString> &version);

} // namespace Devices
} // namespace quenby
