// The conversation thread under a streaming reply and under a large conversation.
//
// ThreadFollowsAStreamedReply: a 50 KB reply arrives as 2,000 deltas a second, in real time
// on the event loop, through a live conversation store into a page thread shown on the
// offscreen platform; a tool event after every 20 deltas makes the store publish its model
// too. Counters: the store's model draws in the busiest second, the streaming row's
// refreshes and the thread's paints per second, the main thread's CPU share while the reply
// streams, and the longest the event loop was held (a 1 ms probe timer's worst lateness).
// "Busiest" counts are the most events within any one second. The thread's paints include
// the working line's animated mark, which moves on every frame while the agent works.
//
// ThreadRepublishesALargeConversation: a 2,000-item conversation republished with one item
// changed, on the page (40 rows drawn) and on a card (every row drawn): the time of one
// publication and the rows made again (one).
//
// A long conversation on the page as a person meets it, over N items of chatter (100 is the
// anchor), each step's frame painted:
//   ThreadOpensALongConversation: the thread made over the store, shown and laid out.
//   ThreadScrollsToTheTop: from the bottom the reader pages up to the top (400 Page Ups at
//   most), the page drawing 20 earlier items above whenever the top nears and keeping the
//   reader's place; each Page Up is a frame, and the worst and last frames are counters.
//   ThreadTakesANewMessage: one more message arrives on the store, as a wire line does, and
//   shows at the bottom.
#include "BenchPaints.h"

#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Chat/ConversationThread.h"
#include "Shell/Chat/StreamingRow.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Models/ConversationStream.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>

#include <time.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int threadDeltasPerSecond = 2000;
constexpr qsizetype threadReplyBytes = 50 * 1024;
constexpr int threadDeltaBytes = 25;

std::chrono::nanoseconds threadCpuNow()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

QList<QByteArray> threadStreamedReply()
{
    QList<QByteArray> lines {
        R"({"type":"state","state":{"agent":{"id":"agt-0123456789ab","name":"Builder"},"turn":"running","last":0}})",
        R"({"type":"event","event":{"n":1,"kind":"user","text":"Write it up"}})",
    };
    // Words, spaces and now and then a line break, so the reply is real paragraphs.
    const QByteArray pieces[] = { "Lorem ipsum dolor sit am ", "et, consectetur **adipis** ", "cing elit.\\n\\nSed do eiu " };
    qint64 n = 1;
    qsizetype count = 0;
    for (qsizetype sent = 0; sent < threadReplyBytes; sent += threadDeltaBytes, ++count) {
        lines.append(R"({"type":"delta","kind":"message","text":")" + pieces[count % 3] + R"("})");
        if (count % 20 == 19) {
            ++n;
            lines.append(R"({"type":"event","event":{"n":)" + QByteArray::number(n) + R"(,"kind":"tool","id":"t)"
                + QByteArray::number(n)
                + R"(","tool":"read","title":"Read a file","status":"done","summary":"Read notes.md"}})");
        }
    }
    return lines;
}

// Hands the lines out in real time, 2,000 deltas a second, from a 1 ms timer on the event
// loop; a stalled loop is caught up at the next tick, as a network peer's bytes would be.
class ThreadFeed final : public ConversationTransport
{
public:
    explicit ThreadFeed(const QList<QByteArray> &lines)
        : m_lines(lines)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { feed(); });
        m_clock.start();
        m_tick.start();
    }

    QCoro::Task<std::optional<QByteArray>> nextLine() override
    {
        while (m_queue.empty() && !m_closed)
            co_await qCoro(&m_tick, &QTimer::timeout);
        if (m_queue.empty()) {
            m_tick.stop();
            co_return std::nullopt;
        }
        QByteArray line = std::move(m_queue.front());
        m_queue.pop_front();
        co_return line;
    }
    QCoro::Task<void> send(QByteArray) override { co_return; }
    void close() override
    {
        m_closed = true;
        m_queue.clear();
    }

    [[nodiscard]] bool finished() const { return m_closed && m_queue.empty(); }
    // Seconds from the first line to the last.
    [[nodiscard]] double seconds() const { return m_seconds; }

private:
    void feed()
    {
        // Events count as deltas for the pace: 2,000 lines a second in all.
        const qint64 due = m_clock.nsecsElapsed() * threadDeltasPerSecond / 1'000'000'000;
        while (m_next < m_lines.size() && m_next < due)
            m_queue.push_back(m_lines.at(m_next++));
        if (m_next >= m_lines.size() && !m_closed) {
            // The tick goes on until the reader has seen the end.
            m_seconds = double(m_clock.nsecsElapsed()) / 1e9;
            m_closed = true;
        }
    }

    const QList<QByteArray> &m_lines;
    QTimer m_tick;
    QElapsedTimer m_clock;
    std::deque<QByteArray> m_queue;
    qsizetype m_next = 0;
    bool m_closed = false;
    double m_seconds = 0;
};

QCoro::Task<std::shared_ptr<ConversationTransport>> threadOpened(std::shared_ptr<ConversationTransport> transport)
{
    co_return transport;
}

QCoro::Task<void> threadNothing()
{
    co_return;
}

// The most of `times` that fall within one second of each other.
qsizetype threadBusiestSecond(const QList<std::chrono::steady_clock::time_point> &times)
{
    qsizetype busiest = 0;
    for (qsizetype first = 0; first < times.size(); ++first) {
        const auto within = std::count_if(
            times.cbegin() + first, times.cend(), [from = times.at(first)](auto at) { return at - from < 1s; });
        busiest = std::max<qsizetype>(busiest, within);
    }
    return busiest;
}

ConversationSource threadBenchSource(bool &running)
{
    ConversationSource source;
    source.key = u"agent:agt-0123456789ab"_s;
    source.probeID = u"agt-0123456789ab"_s;
    source.running = [&running] { return running; };
    source.title = [] { return std::optional<QString>(u"Builder"_s); };
    source.agentState = [] { return std::optional<PlatformAgentState>(); };
    source.services.pause = [&running](int, std::stop_token) {
        // The reply is over: the link ends for good after its pause.
        running = false;
        return threadNothing();
    };
    return source;
}

void ThreadFollowsAStreamedReply(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    WorkspaceFont::registerUnbundled();
    const QList<QByteArray> lines = threadStreamedReply();
    double busiest = 0;
    double refreshesPerSecond = 0;
    double refreshesBusiest = 0;
    double paintsPerSecond = 0;
    double cpuShare = 0;
    std::chrono::nanoseconds worstDelay { 0 };
    int runs = 0;
    for (auto _ : state) {
        bool running = true;
        std::shared_ptr<ThreadFeed> feed;
        ConversationSource source = threadBenchSource(running);
        source.connect = [&] {
            feed = std::make_shared<ThreadFeed>(lines);
            return threadOpened(feed);
        };
        auto store = std::make_shared<ConversationStore>(source);
        ConversationThread thread(store, { .style = ConversationStyle::page(), .agentName = u"Builder"_s });
        thread.resize(900, 700);
        thread.show();
        BenchPaints paints(*thread.scrollArea()->viewport());
        QApplication::processEvents();
        paints.paints = 0;

        QList<std::chrono::steady_clock::time_point> drawn;
        QObject::connect(store.get(), &ConversationStore::modelChanged,
            [&] { drawn.append(std::chrono::steady_clock::now()); });
        QList<std::chrono::steady_clock::time_point> refreshed;
        QObject::connect(thread.streamingRow(), &StreamingRow::refreshed,
            [&] { refreshed.append(std::chrono::steady_clock::now()); });

        // The probe: a 1 ms timer whose lateness is how long the loop was held.
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        std::chrono::nanoseconds worst { 0 };
        auto last = std::chrono::steady_clock::now();
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const auto now = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::nanoseconds(now - last) - 1ms);
            last = now;
        });

        const int refreshesBefore = thread.streamingRow()->refreshes();
        const auto cpuStart = threadCpuNow();
        const auto wallStart = std::chrono::steady_clock::now();
        probe.start();
        last = std::chrono::steady_clock::now();
        store->connect();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (feed && feed->finished() && !store->hasLink())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(10s, &loop, &QEventLoop::quit);
        loop.exec();
        probe.stop();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double cpu = std::chrono::duration<double>(threadCpuNow() - cpuStart).count();
        const double streamed = feed ? std::max(feed->seconds(), 1e-3) : wall;

        busiest = std::max(busiest, double(threadBusiestSecond(drawn)));
        refreshesBusiest = std::max(refreshesBusiest, double(threadBusiestSecond(refreshed)));
        refreshesPerSecond += double(thread.streamingRow()->refreshes() - refreshesBefore) / streamed;
        paintsPerSecond += double(paints.paints) / streamed;
        cpuShare += cpu / wall;
        worstDelay = std::max(worstDelay, worst);
        ++runs;
    }
    state.counters["model_draws_busiest_s"] = busiest;
    state.counters["streaming_refreshes_per_s"] = refreshesPerSecond / runs;
    state.counters["streaming_refreshes_busiest_s"] = refreshesBusiest;
    state.counters["thread_paints_per_s"] = paintsPerSecond / runs;
    state.counters["main_thread_cpu"] = cpuShare / runs;
    state.counters["worst_loop_delay_ms"] = std::chrono::duration<double, std::milli>(worstDelay).count();
    state.SetBytesProcessed(state.iterations() * threadReplyBytes);
}
BENCHMARK(ThreadFollowsAStreamedReply)->Iterations(2)->Unit(benchmark::kMillisecond);

QList<QByteArray> threadChatter(qint64 count)
{
    QList<QByteArray> lines;
    for (qint64 n = 1; n <= count; ++n) {
        const QByteArray kind = n % 2 ? "user" : "message";
        lines.append(R"({"type":"event","event":{"n":)" + QByteArray::number(n) + R"(,"kind":")" + kind
            + R"(","text":"Line )" + QByteArray::number(n) + R"( of a long conversation, with **some** words."}})");
    }
    return lines;
}

void ThreadRepublishesALargeConversation(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs the application object");
        return;
    }
    WorkspaceFont::registerUnbundled();
    bool running = false;
    const bool card = state.range(0) == 1;
    auto store = ConversationStore::seeded(threadBenchSource(running), threadChatter(2000));
    ConversationThread thread(
        store, { .style = card ? ConversationStyle::card(1) : ConversationStyle::page(), .agentName = u"Builder"_s });
    thread.setAttribute(Qt::WA_DontShowOnScreen);
    thread.resize(900, 700);
    thread.show();
    QApplication::processEvents();
    // An item the page draws too: the newest but one.
    const qsizetype changed = store->model().items.size() - 2;
    int flip = 0;
    int rebuilt = 0;
    for (auto _ : state) {
        ConversationModel model = store->model();
        model.items[changed].kind = ConversationItem::Message { u"Answer, take %1"_s.arg(++flip) };
        store->setModel(std::move(model));
        // The new row is laid out as the next paint would.
        QApplication::processEvents();
        rebuilt = thread.lastRebuilt();
    }
    state.counters["rows_drawn"] = double(thread.itemRows().size());
    state.counters["rows_rebuilt"] = double(rebuilt);
    ConversationStore::disconnectAll();
}
BENCHMARK(ThreadRepublishesALargeConversation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The thread's visible part painted once, as the window's next frame would.
void threadBenchPaint(ConversationThread &thread, QImage &frame)
{
    QPainter painter(&frame);
    thread.scrollArea()->viewport()->render(&painter);
}

// The thread of `store` on the page, shown at 900 × 700 and laid out.
std::unique_ptr<ConversationThread> threadBenchPage(const std::shared_ptr<ConversationStore> &store)
{
    auto thread = std::make_unique<ConversationThread>(
        store, ConversationThread::Props { .style = ConversationStyle::page(), .agentName = u"Builder"_s });
    thread->setAttribute(Qt::WA_DontShowOnScreen);
    thread->resize(900, 700);
    thread->show();
    QApplication::processEvents();
    return thread;
}

bool threadBenchHasWidgets(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void ThreadOpensALongConversation(benchmark::State &state)
{
    if (!threadBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    bool running = false;
    auto store = ConversationStore::seeded(threadBenchSource(running), threadChatter(state.range(0)));
    QImage frame(900, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        threadBenchPaint(*threadBenchPage(store), frame);
    }
    ConversationStore::disconnectAll();
}
BENCHMARK(ThreadOpensALongConversation)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ThreadScrollsToTheTop(benchmark::State &state)
{
    if (!threadBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    bool running = false;
    auto store = ConversationStore::seeded(threadBenchSource(running), threadChatter(state.range(0)));
    const std::unique_ptr<ConversationThread> page = threadBenchPage(store);
    ConversationThread &thread = *page;
    QImage frame(thread.scrollArea()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = thread.scrollArea()->verticalScrollBar();
    int drawn = 0;
    int steps = 0;
    double worst = 0;
    double last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back at the bottom with the first window, as the page is when opened.
        thread.setShown(40);
        thread.jumpToEnd();
        QApplication::processEvents();
        state.ResumeTiming();
        // Page Up, a frame each, until the top is reached: the worst frame and the last show
        // whether a reveal's cost grows with the rows drawn so far.
        int step = 0;
        for (; step < 400 && bar->value() > bar->minimum(); ++step) {
            QElapsedTimer clock;
            clock.start();
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            QApplication::processEvents();
            threadBenchPaint(thread, frame);
            worst = std::max(worst, double(clock.nsecsElapsed()) / 1e6);
            last = double(clock.nsecsElapsed()) / 1e6;
        }
        steps = step;
        drawn = int(thread.itemRows().size());
    }
    state.counters["rows_drawn"] = double(drawn);
    state.counters["frames"] = double(steps);
    state.counters["worst_frame_ms"] = worst;
    state.counters["last_frame_ms"] = last;
    ConversationStore::disconnectAll();
}
BENCHMARK(ThreadScrollsToTheTop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ThreadTakesANewMessage(benchmark::State &state)
{
    if (!threadBenchHasWidgets(state))
        return;
    WorkspaceFont::registerUnbundled();
    bool running = false;
    qint64 n = state.range(0);
    auto store = ConversationStore::seeded(threadBenchSource(running), threadChatter(n));
    const std::unique_ptr<ConversationThread> page = threadBenchPage(store);
    ConversationThread &thread = *page;
    QImage frame(thread.scrollArea()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ++n;
        store->inject(R"({"type":"event","event":{"n":)" + QByteArray::number(n)
            + R"(,"kind":"message","text":"A new answer, with **some** words."}})");
        QApplication::processEvents();
        threadBenchPaint(thread, frame);
    }
    state.counters["items"] = double(store->model().items.size());
    ConversationStore::disconnectAll();
}
BENCHMARK(ThreadTakesANewMessage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
