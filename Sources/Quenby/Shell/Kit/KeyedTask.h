#pragma once

#include <QCoroTask>

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace quenby {

// The one task a view runs for what it shows (a storefront for its search, a sheet for its
// picked item), started again only when that changes: `run` with the key it is for starts
// the body unless it already runs, or ran, for the same key; a new key stops the old body's
// token and starts the new body with a fresh one. `stop` stops the body and forgets the key,
// so the next `run` starts again (the view calls it when it hides); so does destruction.
//
// The body gets the token and must check it after every suspension, returning without
// touching its owner once it is stopped: the owner may be gone by then. Its waits are
// pauseFor with the token, which end at once when it is stopped. The body's function object
// lives until its task ends, so a coroutine lambda may capture what it needs. A failure that
// escapes the body is dropped: the body reports its own. Main thread only.
class KeyedTask final
{
public:
    using Body = std::function<QCoro::Task<void>(std::stop_token)>;

    KeyedTask();
    ~KeyedTask();
    KeyedTask(const KeyedTask &) = delete;
    KeyedTask &operator=(const KeyedTask &) = delete;

    // True when it started `body`, false when a body for `key` runs or ran already.
    bool run(const QString &key, Body body);
    void stop();

    // The key of the running or last finished body; none after `stop`.
    [[nodiscard]] const std::optional<QString> &key() const { return m_key; }

private:
    static QCoro::Task<void> drive(Body body, std::stop_token stop);

    std::optional<QString> m_key;
    std::optional<std::stop_source> m_stop;
};

} // namespace quenby
