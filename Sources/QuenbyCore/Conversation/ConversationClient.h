#pragma once

#include "Conversation/ConversationLine.h"
#include "Conversation/ConversationOutgoing.h"
#include "Conversation/ConversationTransport.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace quenby {

// Keeps one agent's conversation connected: opens a transport through the owner's connect
// operation, greets with the newest event number seen, hands every decoded line to the
// owner, reacts to refusals and, when a connection ends, pauses and connects again.
//
// Lives on one thread; run, send and stop take turns on it. The owner keeps the client
// alive until run has returned.
class ConversationClient
{
public:
    using Connect = std::function<QCoro::Task<std::shared_ptr<ConversationTransport>>()>;
    // Waits before a new attempt; the integer is the attempt level. Must return early, without
    // failing, once the token asks to stop.
    using Pause = std::function<QCoro::Task<void>(int level, std::stop_token stop)>;
    using KeepGoing = std::function<QCoro::Task<bool>()>;
    using Apply = std::function<QCoro::Task<void>(ConversationLine line)>;
    // The number of lines that decoded on the connection that just ended (0 when the greeting
    // could not be sent).
    using Ended = std::function<QCoro::Task<void>(int count)>;

    // Without a pause, level n sleeps backoff(n) seconds.
    ConversationClient(Connect connect, KeepGoing keepGoing, Pause pause = {});

    // Seconds to wait at level n: 0 below 0, then 1, 2, 4, 8, 16 and 30 from level 5 on.
    [[nodiscard]] static int backoff(int n);
    // The default pause: backoff(level) seconds on a monotonic timer, cut short by the token.
    [[nodiscard]] static Pause sleeping();
    // Waits `duration` or until the token asks to stop, whichever comes first.
    [[nodiscard]] static QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token stop);

    // Returns once the client is stopped (by stop or a final "agent_unavailable" refusal), `stop`
    // is requested or keepGoing answers false. The token must be requested on the client's
    // thread. A failure of the owner's operations ends the run with that failure.
    // A run that waits for a line when it is stopped or `stop` is requested returns inside that
    // call (the transport's close resumes the read), so it needs no further turn of the event
    // loop; one that waits on connect or the pause returns when that wait is over.
    [[nodiscard]] QCoro::Task<void> run(Apply apply, Ended ended, std::stop_token stop = {});

    // Sends on the open transport; ConversationOffline without one. Never queued or retried.
    [[nodiscard]] QCoro::Task<void> send(ConversationOutgoing message);

    // Stops for good: closes the open transport; the run loop notices at its next step, which
    // for a run waiting on a line comes inside this call.
    void stop();

    [[nodiscard]] qint64 last() const { return m_last; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }
    [[nodiscard]] bool isConnected() const { return m_transport != nullptr; }

private:
    struct Ending
    {
        int level = 0;
        bool starting = false;
    };

    QCoro::Task<Ending> converse(
        std::shared_ptr<ConversationTransport> transport, Apply apply, Ended ended, std::stop_token stop, int level);

    Connect m_connect;
    Pause m_pause;
    KeepGoing m_keepGoing;
    std::shared_ptr<ConversationTransport> m_transport;
    qint64 m_last = 0;
    bool m_stopped = false;
};

} // namespace quenby
