// Typing into the reply box, as the chat's typing check types: the 57-key sentence posted as
// one burst of key events before any is handled, into the box beside an empty chat and beside
// 200 messages, offscreen. Each iteration empties the box, posts the burst and runs the event
// loop until the box holds every key; the counter is milliseconds per key.
#include "Design/WorkspaceFont.h"
#include "Shell/Chat/Renders/ChatTypingCheck.h"
#include "Shell/Models/ConversationStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace quenby;

namespace {

void ReplyBoxTakesAKeyBurst(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    WorkspaceFont::registerUnbundled();
    ConversationStore::disconnectAll();
    const int messages = int(state.range(0));
    ChatTypingCheck::Scene scene(messages);
    ChatTypingCheck::pump(0.5);
    QWidget *text = scene.textView();
    if (!text) {
        state.SkipWithError("no reply box drawn");
        return;
    }
    scene.focusText();
    const qsizetype keys = ChatTypingCheck::sentence.size();
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        ChatTypingCheck::postBurst(*text, ChatTypingCheck::sentence);
        while (scene.text().size() < keys && timer.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        if (scene.text() != ChatTypingCheck::sentence) {
            state.SkipWithError("a key was lost");
            break;
        }
    }
    state.counters["ms_per_key"]
        = benchmark::Counter(state.iterations() > 0 ? totalMs / double(state.iterations()) / double(keys) : 0);
    ConversationStore::disconnectAll();
}
BENCHMARK(ReplyBoxTakesAKeyBurst)->Arg(0)->Arg(200)->ArgName("messages")->Unit(benchmark::kMillisecond);

} // namespace
