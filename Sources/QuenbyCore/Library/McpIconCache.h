#pragma once

#include "Support/Clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QFutureInterface>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenby {

// The catalog's server icons for the whole app. Many tiles show the same few icons, so each
// name is read at most once while its read runs (every caller waits for that one read), an
// answer - the icon's bytes or "no icon" - is kept for the life of the cache, and a failed
// read is tried again only on a request at least five minutes later.
//
// Used on the main thread only; a read may still be running when the cache goes, and then
// finishes without touching it.
class McpIconCache
{
public:
    // Reads one icon; none when the server has none. Any failure counts as a failed read.
    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(QString name)>;

    static constexpr std::chrono::seconds retryPause { 300 };

    explicit McpIconCache(Load load, std::shared_ptr<Clock> clock = nullptr);

    McpIconCache(const McpIconCache &) = delete;
    McpIconCache &operator=(const McpIconCache &) = delete;

    // The icon's bytes, or none (no icon, a failed read, or a failed read less than five
    // minutes ago). Never fails.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> icon(QString name);

private:
    struct Held
    {
        // Set when the read succeeded: the bytes, or none for a server without an icon.
        std::optional<std::optional<QByteArray>> known;
        // The monotonic reading when the last read failed.
        std::chrono::nanoseconds failedAt { 0 };
    };

    struct State
    {
        Load load;
        std::shared_ptr<Clock> clock;
        QMap<QString, Held> held;
        QMap<QString, QFuture<std::optional<QByteArray>>> loading;
    };

    static QCoro::Task<std::optional<QByteArray>> iconOf(std::shared_ptr<State> state, QString name);
    static QFuture<std::optional<QByteArray>> startRead(const std::shared_ptr<State> &state, const QString &name);
    // The read itself, outside the cache's bookkeeping; it records its end only while the
    // cache still exists.
    static QCoro::Task<void> runRead(
        std::weak_ptr<State> cache, Load load, QString name, QFutureInterface<std::optional<QByteArray>> promise);

    std::shared_ptr<State> m_state;
};

} // namespace quenby
