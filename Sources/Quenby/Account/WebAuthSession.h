#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

// Opens a sign-in address for the person and reports, once, how it ended.
class WebAuthSession
{
public:
    struct Result
    {
        std::optional<QString> callback; // the raw callback address text, when one arrived
        bool cancelled = false; // the person (or a time-out) ended it without a callback
        std::optional<QString> error; // any other failure, for the log only
    };
    using Completion = std::function<void(Result)>;

    virtual ~WebAuthSession() = default;

    // false when it cannot start; otherwise `completion` runs exactly once, on the main thread.
    virtual bool start(const QUrl &address, const QString &callbackScheme, Completion completion) = 0;
    // Ends a running session; its completion reports `cancelled`.
    virtual void cancel() = 0;
};

using WebAuthSessionFactory = std::function<std::unique_ptr<WebAuthSession>()>;

} // namespace quenby
