#pragma once

#include <QList>
#include <QString>

#include <optional>

class QTimeZone;

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;

// The banner of the agents page while this computer has stopped answering and agents placed
// on it were working: they cannot run until it is back.
struct ThisMacPausedBanner
{
    QString lead;
    QString text;
    QString button;

    // None unless this computer is listed, is not online, and holds at least one agent that
    // was working (running, waiting, idle or starting) and is not moving away.
    [[nodiscard]] static std::optional<ThisMacPausedBanner> of(const QList<PlatformAgent> &agents,
        const QList<PlatformDevice> &devices, const std::optional<QString> &thisDevice, const QTimeZone &zone);

    friend bool operator==(const ThisMacPausedBanner &, const ThisMacPausedBanner &) = default;
};

} // namespace quenby
