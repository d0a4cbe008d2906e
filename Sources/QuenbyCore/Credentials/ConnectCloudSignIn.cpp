#include "ConnectCloudSignIn.h"

#include "Credentials/ConnectEndpoints.h"
#include "Credentials/ConnectFlow.h"
#include "Support/Clock.h"
#include "Support/Failure.h"
#include "Support/Pause.h"

#include <exception>
#include <utility>

namespace quenby::ConnectCloudSignIn {
namespace {

bool connectSessionEnded(const ConnectSession &session)
{
    using State = ConnectSession::State;
    const State::Case state = session.state.value();
    return state == State::done || state == State::failed || state == State::cancelled;
}

// Cancelling is a courtesy to the platform; whether it worked changes nothing for the person.
QCoro::Task<void> cancelConnectQuietly(CloudHTTPClient client, QString id)
{
    try {
        co_await ConnectEndpoints::connectCancel(std::move(client), std::move(id));
    } catch (...) { }
}

} // namespace

QCoro::Task<std::optional<ConnectSession>> run(CloudHTTPClient client, ConnectRuntime runtime,
    ConnectSession::PageHosts pageHosts, std::shared_ptr<Clock> clock, Pause pause, Hooks hooks, std::stop_token stop)
{
    if (!pause)
        pause = pauseFor;
    if (!clock)
        clock = Clock::system();
    if (stop.stop_requested())
        throw CancelledError();

    const std::chrono::nanoseconds begun = clock->monotonic();
    // The start is not cut short by the token: a session the platform made must be known
    // here to be cancelled, or it would wait on the platform for nobody.
    const QString id = co_await ConnectEndpoints::connectStart(client, runtime);
    if (stop.stop_requested()) {
        co_await cancelConnectQuietly(client, id);
        throw CancelledError();
    }
    if (hooks.started)
        hooks.started(id);

    std::optional<QUrl> opened;
    std::exception_ptr failure;
    try {
        for (;;) {
            const ConnectSession session = co_await ConnectEndpoints::connectSession(client, id, pageHosts, stop);
            if (stop.stop_requested())
                throw CancelledError();
            if (hooks.read)
                hooks.read(session);
            if (session.url && session.url != opened) {
                opened = session.url;
                if (hooks.open)
                    hooks.open(*session.url);
            }
            if (connectSessionEnded(session))
                co_return session;
            if (clock->monotonic() - begun >= ConnectFlow::cloudLimit) {
                co_await cancelConnectQuietly(client, id);
                co_return std::nullopt;
            }
            co_await pause(ConnectFlow::pollInterval, stop);
            if (stop.stop_requested())
                throw CancelledError();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await cancelConnectQuietly(client, id);
    std::rethrow_exception(failure);
}

} // namespace quenby::ConnectCloudSignIn
