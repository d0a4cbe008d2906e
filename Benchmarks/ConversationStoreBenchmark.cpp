// A 50 KB reply streamed into one conversation store as 2,000 deltas a second, with a tool
// event after every 20 deltas: the lines arrive over an in-memory transport while a virtual
// clock moves 0.5 ms per line, and the store's paced-draw timer fires when the virtual time
// reaches it. Counters: the most model draws in any one (virtual) second of streaming, stream
// refreshes per second, the main thread's time per second of streaming, and the longest time
// one line held the thread.
#include "Shell/Models/ConversationStore.h"

#include "Shell/Models/ConversationStream.h"
#include "Support/ActionTimer.h"
#include "Support/TestClock.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int deltasPerSecond = 2000;
constexpr qsizetype replyBytes = 50 * 1024;
constexpr int deltaBytes = 25;
static_assert(deltasPerSecond == 2000, "the transport moves the clock 0.5 ms a line");

// The store's one timer, fired by the transport when the virtual time reaches it.
struct DueTimer final : ActionTimer
{
    struct Wait
    {
        std::optional<std::chrono::nanoseconds> due;
        std::function<void()> action;
    };

    DueTimer(std::shared_ptr<Wait> wait, std::shared_ptr<test::TestClock> clock)
        : m_wait(std::move(wait))
        , m_clock(std::move(clock))
    { }
    void start(std::chrono::milliseconds wait, std::function<void()> action) override
    {
        m_wait->due = m_clock->monotonic() + wait;
        m_wait->action = std::move(action);
    }
    void stop() override { m_wait->due.reset(); }
    [[nodiscard]] bool isActive() const override { return m_wait->due.has_value(); }

    std::shared_ptr<Wait> m_wait;
    std::shared_ptr<test::TestClock> m_clock;
};

// Hands out the lines at once, one line's pace of virtual time apart.
class PacedTransport final : public ConversationTransport
{
public:
    PacedTransport(
        const QList<QByteArray> &lines, std::shared_ptr<test::TestClock> clock, std::shared_ptr<DueTimer::Wait> timer)
        : m_lines(lines)
        , m_clock(std::move(clock))
        , m_timer(std::move(timer))
    { }

    QCoro::Task<std::optional<QByteArray>> nextLine() override
    {
        const auto at = std::chrono::steady_clock::now();
        if (m_last)
            worst = std::max(worst, at - *m_last);
        m_clock->advance(std::chrono::milliseconds(m_halves));
        m_halves = 1 - m_halves;
        if (m_timer->due && *m_timer->due <= m_clock->monotonic()) {
            m_timer->due.reset();
            if (std::function<void()> action = std::exchange(m_timer->action, {}))
                action();
        }
        m_last = std::chrono::steady_clock::now();
        if (m_next >= m_lines.size()) {
            finished = true;
            co_return std::nullopt;
        }
        co_return m_lines.at(m_next++);
    }
    QCoro::Task<void> send(QByteArray) override { co_return; }
    void close() override { m_next = m_lines.size(); }

    std::chrono::nanoseconds worst { 0 };
    // Every line has been handed out.
    bool finished = false;

private:
    const QList<QByteArray> &m_lines;
    std::shared_ptr<test::TestClock> m_clock;
    std::shared_ptr<DueTimer::Wait> m_timer;
    qsizetype m_next = 0;
    // The test clock moves in whole milliseconds: one every other line is 0.5 ms a line.
    int m_halves = 1;
    std::optional<std::chrono::steady_clock::time_point> m_last;
};

QCoro::Task<std::shared_ptr<ConversationTransport>> opened(std::shared_ptr<ConversationTransport> transport)
{
    co_return transport;
}

QCoro::Task<void> nothing()
{
    co_return;
}

QList<QByteArray> streamedReply()
{
    QList<QByteArray> lines {
        R"({"type":"state","state":{"agent":{"id":"agt-0123456789ab","name":"Builder"},"turn":"running","last":0}})",
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Write it up"}})",
    };
    const QByteArray chunk = QByteArray("Lorem ipsum dolor sit a. ").left(deltaBytes);
    qint64 n = 1;
    for (qsizetype sent = 0; sent < replyBytes; sent += deltaBytes) {
        lines.append(R"({"type":"delta","kind":"message","text":")" + chunk + R"("})");
        if ((sent / deltaBytes) % 20 == 19) {
            ++n;
            lines.append(R"({"type":"event","event":{"n":)" + QByteArray::number(n) + R"(,"kind":"tool","id":"t)"
                + QByteArray::number(n)
                + R"(","tool":"read","title":"Read a file","status":"done","summary":"Read notes.md"}})");
        }
    }
    return lines;
}

void StoreStreamsAReply(benchmark::State &state)
{
    const QList<QByteArray> lines = streamedReply();
    // The most draws in any one second of virtual time while lines stream in.
    qsizetype busiestSecond = 0;
    qint64 refreshes = 0;
    double virtualSeconds = 0;
    std::chrono::nanoseconds worst { 0 };
    for (auto _ : state) {
        auto clock = std::make_shared<test::TestClock>();
        auto wait = std::make_shared<DueTimer::Wait>();
        bool running = true;
        std::shared_ptr<PacedTransport> transport;

        ConversationSource source;
        source.key = u"agent:agt-0123456789ab"_s;
        source.probeID = u"agt-0123456789ab"_s;
        source.running = [&running] { return running; };
        source.connect = [&] {
            transport = std::make_shared<PacedTransport>(lines, clock, wait);
            return opened(transport);
        };
        source.services.clock = clock;
        source.services.timer = [&] { return std::make_unique<DueTimer>(wait, clock); };
        // The reply is over: the link ends for good after its pause.
        source.services.pause = [&running](int, std::stop_token) {
            running = false;
            return nothing();
        };
        ConversationStore store(source);
        QList<std::chrono::nanoseconds> drawn;
        QObject::connect(&store, &ConversationStore::modelChanged, [&] {
            // The link's end publishes the model once more; it is no paced draw.
            if (!transport || !transport->finished)
                drawn.append(clock->monotonic());
        });
        QObject::connect(&store.stream(), &ConversationStream::textChanged, [&refreshes] { ++refreshes; });
        const std::chrono::nanoseconds start = clock->monotonic();
        // Every step of the link completes at once: the whole reply is folded in this call.
        store.connect();
        virtualSeconds += std::chrono::duration<double>(clock->monotonic() - start).count();
        worst = std::max(worst, transport->worst);
        for (qsizetype first = 0; first < drawn.size(); ++first) {
            const auto within = std::count_if(drawn.cbegin() + first, drawn.cend(),
                [from = drawn.at(first)](std::chrono::nanoseconds at) { return at - from < 1s; });
            busiestSecond = std::max<qsizetype>(busiestSecond, within);
        }
        benchmark::DoNotOptimize(store.model().items.size());
    }
    state.counters["draws_in_busiest_s"] = double(busiestSecond);
    state.counters["stream_refreshes_per_s"] = double(refreshes) / virtualSeconds;
    state.counters["worst_line_us"] = std::chrono::duration<double, std::micro>(worst).count();
    state.counters["thread_share"]
        = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(state.iterations() * replyBytes);
}
BENCHMARK(StoreStreamsAReply)->Unit(benchmark::kMillisecond);

} // namespace
