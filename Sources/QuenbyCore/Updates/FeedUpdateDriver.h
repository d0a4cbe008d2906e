#pragma once

#include "Updates/UpdateDriver.h"
#include "Updates/UpdateHandOff.h"
#include "Updates/UpdateItem.h"

#include <QMultiMap>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class ActionTimer;
class Clock;
class DefaultsStore;
class UpdateDriverDelegate;

// The update driver of this system. It reads a small JSON feed (UpdateFeed) over https,
// compares the release it names with the running one, offers a newer one to its delegate
// and, when the person asks for it, hands the install to the package manager that installed
// the application (UpdateHandOff). With automatic checks on, it checks once a day.
//
// A session runs from a check to its end. A newer release found by a check nobody asked for
// is offered quietly and the session stays open, so the person's next check brings it
// forward; the person's own check goes straight on to the install. Nothing is downloaded
// here: the package manager fetches the release itself, so the automatic-download setting is
// kept for the person but changes nothing.
class FeedUpdateDriver final : public QObject, public UpdateDriver
{
public:
    struct Setup
    {
        // The feed's address; updates cannot start without an https address (or an http one
        // on this machine's loopback address, for local feeds).
        QUrl feed;
        // The running application's release number.
        QString currentVersion;
        // The running program, whose package takes the install.
        QString executable;
        std::shared_ptr<DefaultsStore> defaults;
        std::shared_ptr<Clock> clock;
        // The wait until the next daily check.
        std::unique_ptr<ActionTimer> timer;
        UpdateHandOff::Tools handOff;
    };

    // Defaults keys of the two settings and of the last check's time (ISO 8601, UTC).
    static constexpr QStringView automaticChecksKey = u"updates.automaticChecks";
    static constexpr QStringView automaticDownloadsKey = u"updates.automaticDownloads";
    static constexpr QStringView lastCheckedKey = u"updates.lastChecked";

    static constexpr std::chrono::hours checkInterval { 24 };

    FeedUpdateDriver(UpdateDriverDelegate &delegate, Setup setup, QObject *parent = nullptr);
    ~FeedUpdateDriver() override;

    [[nodiscard]] bool canCheckForUpdates() const override;
    [[nodiscard]] bool sessionInProgress() const override;
    [[nodiscard]] bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    [[nodiscard]] bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool on) override;
    [[nodiscard]] std::optional<QDateTime> lastUpdateCheckDate() const override;
    void observe(Flag flag, std::function<void()> changed) override;
    [[nodiscard]] std::optional<UpdateError> start() override;
    void checkInBackground() override;
    void checkByUser() override;

private:
    enum class Phase {
        idle,
        checking, // the feed is being read
        offered, // a newer release was offered quietly; the session waits for the person
        installing, // the install waits for its go-ahead or is being handed over
    };

    void setPhase(Phase phase);
    void notify(Flag flag);
    void beginCheck(bool userInitiated);
    QCoro::Task<void> readFeed();
    void feedFailed(const UpdateError &error);
    void install();
    void handOff(quint64 session);
    QCoro::Task<void> runHandOff();
    void endSession();
    void scheduleCheck();

    UpdateDriverDelegate &m_delegate;
    Setup m_setup;
    bool m_started = false;
    Phase m_phase = Phase::idle;
    bool m_userInitiated = false;
    bool m_handingOff = false;
    // Counts sessions, so an install action from an ended session does nothing.
    quint64 m_session = 0;
    std::optional<UpdateItem> m_offered;
    QMultiMap<Flag, std::function<void()>> m_observers;
    std::stop_source m_stop;
};

} // namespace quenby
