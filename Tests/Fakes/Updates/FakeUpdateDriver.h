#pragma once

#include "Updates/UpdateDriver.h"
#include "Updates/UpdateDriverDelegate.h"

#include <QDateTime>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

namespace quenby::test {

// An update driver that does nothing by itself. Tests set its flags (observers are told at
// once, as a real driver would), count what the updater asked of it, and play the driver's
// events into the updater one by one through `delegate`.
class FakeUpdateDriver final : public UpdateDriver
{
public:
    explicit FakeUpdateDriver(UpdateDriverDelegate &delegate)
        : delegate(delegate)
    { }

    UpdateDriverDelegate &delegate;

    // What the updater asked.
    int starts = 0;
    int backgroundChecks = 0;
    int userChecks = 0;
    QList<Flag> observed;
    // How often an install action handed to the updater ran; outlives the driver, as the
    // action may run after the updater and its driver are gone.
    std::shared_ptr<int> installs = std::make_shared<int>(0);

    // The answer `start()` gives.
    std::optional<UpdateError> startError;

    [[nodiscard]] bool canCheckForUpdates() const override { return m_canCheck; }
    [[nodiscard]] bool sessionInProgress() const override { return m_session; }
    [[nodiscard]] bool automaticallyChecksForUpdates() const override { return m_automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool on) override { change(m_automaticChecks, on, Flag::automaticChecks); }
    [[nodiscard]] bool automaticallyDownloadsUpdates() const override { return m_automaticDownloads; }
    void setAutomaticallyDownloadsUpdates(bool on) override
    {
        change(m_automaticDownloads, on, Flag::automaticDownloads);
    }
    [[nodiscard]] std::optional<QDateTime> lastUpdateCheckDate() const override { return m_lastChecked; }

    void observe(Flag flag, std::function<void()> changed) override
    {
        observed.append(flag);
        changed();
        m_observers.insert(flag, std::move(changed));
    }

    [[nodiscard]] std::optional<UpdateError> start() override
    {
        ++starts;
        return startError;
    }

    void checkInBackground() override { ++backgroundChecks; }
    void checkByUser() override { ++userChecks; }

    void setCanCheck(bool on) { change(m_canCheck, on, Flag::canCheck); }
    void setSessionInProgress(bool on) { change(m_session, on, Flag::sessionInProgress); }
    void setLastChecked(std::optional<QDateTime> when) { change(m_lastChecked, std::move(when), Flag::lastChecked); }

    // Asks the updater whether to hold back the install, as the driver does once an update
    // is ready; the action handed over counts its runs in `installs`.
    bool askToPostponeRelaunch(const UpdateItem &item)
    {
        return delegate.shouldPostponeRelaunch(item, [installs = installs] { ++*installs; });
    }

private:
    template<typename T> void change(T &member, T value, Flag flag)
    {
        member = std::move(value);
        for (auto it = m_observers.constFind(flag); it != m_observers.cend() && it.key() == flag; ++it)
            it.value()();
    }

    bool m_canCheck = true;
    bool m_session = false;
    bool m_automaticChecks = true;
    bool m_automaticDownloads = false;
    std::optional<QDateTime> m_lastChecked;
    QMultiMap<Flag, std::function<void()>> m_observers;
};

} // namespace quenby::test
