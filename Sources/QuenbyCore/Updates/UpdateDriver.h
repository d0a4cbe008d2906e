#pragma once

#include "Updates/UpdateError.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace quenby {

// The part of the system that finds, fetches and installs updates of the application,
// reporting each step to its delegate. The updater only ever talks to it through this face,
// so tests drive a scripted one event by event.
class UpdateDriver
{
public:
    // The driver's state that its owner mirrors.
    enum class Flag { canCheck, sessionInProgress, automaticChecks, automaticDownloads, lastChecked };

    virtual ~UpdateDriver() = default;

    // Whether a check may be asked for now.
    [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
    [[nodiscard]] virtual bool sessionInProgress() const = 0;
    // The person's two settings, kept by the driver.
    [[nodiscard]] virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    [[nodiscard]] virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    [[nodiscard]] virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;

    // Calls `changed` at once and again whenever `flag` may have changed, for as long as the
    // driver lives.
    virtual void observe(Flag flag, std::function<void()> changed) = 0;

    // Starts the driver; gives the error when it cannot run at all.
    [[nodiscard]] virtual std::optional<UpdateError> start() = 0;

    // A check nobody is waiting for: an update found is offered quietly.
    virtual void checkInBackground() = 0;
    // The person's check: an update found, or one already offered quietly, is brought forward.
    virtual void checkByUser() = 0;
};

} // namespace quenby
