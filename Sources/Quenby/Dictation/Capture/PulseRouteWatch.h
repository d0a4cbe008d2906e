#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace quenby {

class PulseConnection;

// Word from the sound server that the inputs changed: a source came or went, or the default
// source is another one (the server's own changes, such as a new default output, are left
// out). A dropped connection counts as a change too, after which the watch is spent.
class PulseRouteWatch
{
public:
    // `changed` is called on the libpulse thread. Throws CaptureError (no_microphone) when the
    // server cannot be reached.
    PulseRouteWatch(const QString &server, std::function<void()> changed);
    ~PulseRouteWatch();
    PulseRouteWatch(const PulseRouteWatch &) = delete;
    PulseRouteWatch &operator=(const PulseRouteWatch &) = delete;

    [[nodiscard]] bool alive() const { return m_alive; }

private:
    void askDefault();

    std::unique_ptr<PulseConnection> m_connection;
    std::function<void()> m_changed;
    QByteArray m_defaultSource;
    std::atomic<bool> m_alive { true };
};

} // namespace quenby
