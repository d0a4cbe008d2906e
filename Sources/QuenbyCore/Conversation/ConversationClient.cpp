#include "Conversation/ConversationClient.h"

#include "Conversation/ConversationOffline.h"
#include "Conversation/ConversationWire.h"
#include "Presentation/PlanRefresh.h"
#include "Support/TimerTimeout.h"

#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ConversationClient::ConversationClient(Connect connect, KeepGoing keepGoing, Pause pause)
    : m_connect(std::move(connect))
    , m_pause(pause ? std::move(pause) : sleeping())
    , m_keepGoing(std::move(keepGoing))
{ }

int ConversationClient::backoff(int n)
{
    if (n < 0)
        return 0;
    if (n > 5)
        return 30;
    return std::min(1 << n, 30);
}

ConversationClient::Pause ConversationClient::sleeping()
{
    return [](int level, std::stop_token stop) -> QCoro::Task<void> {
        co_await sleep(std::chrono::seconds(backoff(level)), std::move(stop));
    };
}

QCoro::Task<void> ConversationClient::sleep(std::chrono::milliseconds duration, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    // Queued through the timer so a request from another thread touches it on its own; the
    // call is dropped if the timer is already gone.
    std::stop_callback cut(stop, [&timer] {
        QMetaObject::invokeMethod(
            &timer, [&timer] { timer.start(0); }, Qt::QueuedConnection);
    });
    co_await TimerTimeout(&timer);
}

QCoro::Task<void> ConversationClient::run(Apply apply, Ended ended, std::stop_token stop)
{
    int level = 0;
    while (true) {
        if (m_stopped || stop.stop_requested())
            co_return;

        std::shared_ptr<ConversationTransport> transport;
        try {
            transport = co_await m_connect();
        } catch (...) {
            transport.reset();
        }

        Ending ending { level, false };
        if (transport) {
            if (m_stopped || stop.stop_requested()) {
                transport->close();
                co_return;
            }
            m_transport = transport;
            ending = co_await converse(transport, apply, ended, stop, level);
        }

        m_transport.reset();
        if (m_stopped || stop.stop_requested())
            co_return;
        const int pauseLevel = ending.starting ? std::min(ending.level, 1) : ending.level;
        co_await m_pause(pauseLevel, stop);
        const bool keepGoing = co_await m_keepGoing();
        if (!keepGoing)
            co_return;
        level = pauseLevel + 1;
    }
}

QCoro::Task<ConversationClient::Ending> ConversationClient::converse(
    std::shared_ptr<ConversationTransport> transport, Apply apply, Ended ended, std::stop_token stop, int level)
{
    bool greeted = true;
    try {
        co_await transport->send(ConversationWire::encode(ConversationOutgoing::hello(m_last)));
    } catch (...) {
        greeted = false;
    }
    if (!greeted) {
        transport->close();
        co_await ended(0);
        co_return Ending { level, false };
    }

    // Cancelling ends the line stream being read, which then counts as the connection's end.
    // The read returns inside close(), so this coroutine runs to its end (destroying this
    // callback) before close() is back: the transport is held on the stack meanwhile.
    std::stop_callback cut(stop, [transport] {
        const std::shared_ptr<ConversationTransport> held = transport;
        held->close();
    });

    int count = 0;
    bool healthy = false;
    while (true) {
        const std::optional<QByteArray> data = co_await transport->nextLine();
        if (!data)
            break;
        std::optional<ConversationLine> line = ConversationWire::decode(*data);
        if (!line)
            continue;
        ++count;

        if (const auto *event = std::get_if<ConversationEvent>(&line->payload)) {
            m_last = std::max(m_last, event->number());
        } else if (const auto *state = std::get_if<ConversationState>(&line->payload)) {
            // The service holds fewer events than we saw: the next greeting asks from there.
            if (state->reportedLast && *state->reportedLast < m_last)
                m_last = *state->reportedLast;
        }

        std::optional<ConversationRefusal> refusal;
        if (const auto *refused = std::get_if<ConversationRefusal>(&line->payload))
            refusal = *refused;

        co_await apply(*line);

        if (!refusal) {
            healthy = true;
            continue;
        }
        PlanRefresh::shared().note(refusal->reason ? refusal->reason : std::optional<QString>(refusal->code));
        if (refusal->code == u"agent_unavailable"_s) {
            if (refusal->isFinal())
                m_stopped = true;
            transport->close();
            co_await ended(count);
            co_return Ending { healthy ? 0 : level, refusal->reason == u"starting"_s };
        }
        // Every other refusal has been shown; the service decides whether the connection ends, and
        // a connection that ends after it reconnects with the backoff like any other.
    }

    transport->close();
    co_await ended(count);
    co_return Ending { healthy ? 0 : level, false };
}

QCoro::Task<void> ConversationClient::send(ConversationOutgoing message)
{
    const std::shared_ptr<ConversationTransport> transport = m_transport;
    if (!transport)
        throw ConversationOffline();
    co_await transport->send(ConversationWire::encode(message));
}

void ConversationClient::stop()
{
    m_stopped = true;
    if (const std::shared_ptr<ConversationTransport> transport = std::exchange(m_transport, nullptr))
        transport->close();
}

} // namespace quenby
