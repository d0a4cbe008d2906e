#pragma once

#include <QString>

#include <functional>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace quenby {

// One connection to the sound server, served by a libpulse thread of its own. Everything
// that touches the connection holds its lock (Locker); libpulse calls back on its thread with
// the lock held, and whatever waits for a reply waits under the lock, woken by `signal()`.
class PulseConnection
{
public:
    // Connects to `server` ("" the session's own, as libpulse finds it) as `name` and waits
    // until the connection is ready. Throws CaptureError (no_microphone) when it cannot.
    PulseConnection(const QString &server, const char *name);
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    class Locker
    {
    public:
        explicit Locker(const PulseConnection &connection);
        ~Locker();
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    [[nodiscard]] pa_context *context() const { return m_context; }
    [[nodiscard]] pa_threaded_mainloop *loop() const { return m_loop; }

    // Wakes whoever waits; from a callback on the libpulse thread.
    void signal() const;
    // Waits under the lock until `operation` is done or the connection dropped; false in the
    // latter case. Takes over the operation's reference; a null operation is a failure.
    bool wait(pa_operation *operation) const;
    // Waits under the lock for the next `signal()`.
    void waitForSignal() const;
    // Under the lock: the connection is still up.
    [[nodiscard]] bool ready() const;

    // Called on the libpulse thread, lock held, when a ready connection drops. Set it under
    // the lock.
    std::function<void()> dropped;

private:
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_wasReady = false;
};

} // namespace quenby
