// A terminal program's output, in chunks cut where the input says and with resizes between
// them, through the stream filter and the terminal engine. The filter hands the emulator the
// same bytes and the same actions however the stream was cut (only where it says plain text
// may begin can differ), and the cursor stays on the screen.

#include "FuzzInput.h"

#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalStreamFilter.h"

#include <variant>

using namespace quenby;

namespace {

// The marks without the plain-text ones, which follow where the reads happened to end.
QList<TerminalStreamFilter::Mark> actions(const QList<TerminalStreamFilter::Mark> &marks)
{
    QList<TerminalStreamFilter::Mark> kept;
    for (const TerminalStreamFilter::Mark &mark : marks) {
        if (!std::holds_alternative<TerminalStreamFilter::PlainText>(mark.action))
            kept.append(mark);
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::FuzzInput input(data, size);
    TerminalEngine engine(TerminalConfig {}, 1 + input.below(40), 1 + input.below(120));
    TerminalStreamFilter chunked;
    QByteArray chunkedOutput;
    QList<TerminalStreamFilter::Mark> chunkedMarks;
    QByteArray whole;

    while (!input.empty()) {
        const quint8 step = input.byte();
        if (step < 8) {
            engine.resize(1 + input.below(60), 1 + input.below(200));
            continue;
        }
        const QByteArrayView chunk = input.take(1 + step % 64);
        engine.feed(chunk);
        chunked.filter(chunk, chunkedOutput, chunkedMarks);
        whole.append(chunk);
    }

    TerminalStreamFilter once;
    QByteArray onceOutput;
    QList<TerminalStreamFilter::Mark> onceMarks;
    once.filter(whole, onceOutput, onceMarks);
    FUZZ_CHECK(onceOutput == chunkedOutput);
    FUZZ_CHECK(actions(onceMarks) == actions(chunkedMarks));

    const TerminalEngine::Cursor cursor = engine.cursor();
    FUZZ_CHECK(cursor.row >= 0 && cursor.row < engine.rows());
    FUZZ_CHECK(cursor.column >= 0 && cursor.column <= engine.columns());
    (void)engine.screenText();
    return 0;
}
