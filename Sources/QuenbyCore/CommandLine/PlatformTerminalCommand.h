#pragma once

#include "CommandLine/AttachRequest.h"
#include "CommandLine/TerminalIO.h"
#include "Support/Pause.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class Clock;
class CloudHTTPClient;

// `larkwell attach`: joins a terminal to the remote terminal of one agent. Looks the agent
// up, opens its terminal stream with the account's token, holds the terminal in raw mode,
// copies bytes both ways and sends window-size changes, and when the stream ends decides
// between ending, asking the person and reconnecting.
namespace PlatformTerminalCommand {

// How one connection ended.
struct Outcome
{
    enum class Kind {
        // The platform sent a refusal frame, or closed with 4404 ("not_found").
        refused,
        // The platform sent an exit frame, or closed with 1000.
        exited,
        // Any other close code, or a failure without a close frame.
        dropped,
    };

    Kind kind = Kind::dropped;
    // The refusal's reason, a snake_case code; empty for the other kinds.
    QString reason;
    // The exit frame's code, when it gave one.
    std::optional<qint64> code = std::nullopt;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// Injected so reconnect waits and their timing are tested without sleeping.
struct Services
{
    // The wait before a reconnect.
    Sleep sleep;
    // Whether a connection lasted long enough to start the drop count again.
    std::shared_ptr<Clock> clock;
    // The longest wait for the stream's opening handshake; a stream that takes longer counts
    // as dropped.
    std::chrono::milliseconds handshakeLimit { std::chrono::seconds(60) };

    // The real pause and clock.
    [[nodiscard]] static Services real();
};

// Runs the command to its end and answers the exit code (PlatformCLI's table): 0 when the
// remote terminal ended or the person declined to stop a running turn, 2 when the reference
// names no agent or several (the message is written to `io.error`), 3 for a refusal, 4 when
// the connection keeps dropping.
//
// From its start until it returns, SIGHUP and SIGTERM end the process at once with 129 or 143
// after the terminal's settings are put back; SIGWINCH while attached sends the new size.
// Earlier handlers of the three signals are put back when it returns.
//
// Throws what the agent list and the token source throw, and CancelledError when `stop` is
// requested; the terminal's settings are back before anything is thrown.
[[nodiscard]] QCoro::Task<int> run(CloudHTTPClient client, AttachRequest request, TerminalIO io,
    std::stop_token stop = {}, Services services = Services::real());

} // namespace PlatformTerminalCommand
} // namespace quenby
