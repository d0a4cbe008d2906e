// A terminal program's output, with resizes between its stretches, shown by two terminal
// engines: one reads each stretch whole, the other in reads cut where the input says. Both
// show the same screen, history and cursor, however the reads were cut, and the cursor stays
// on the screen. A short input can repeat a piece many times over, so stretches pass what the
// engine hands its emulator at once. The stream filter hands the emulator the same bytes and
// the same actions however the stream was cut (only where it says plain text may begin can
// differ). An input stays cheap (a short history, repeats mostly short, a bound on all it
// feeds, the engines handing their emulator the least they may at once), so a campaign gets
// through thousands a second; Fuzz/terminal.dict gives it the pieces terminal output is made
// of. Under libFuzzer the terminal's code is built for this target alone, with the compare
// hooks only in the stream filter (Fuzz/CMakeLists.txt).

#include "FuzzInput.h"

#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalStreamFilter.h"

#include <variant>

using namespace quenby;

namespace {

// Longer than the most the engines here hand their emulator in one write (some 4 KB), several
// times over; the count is a power of two, so most repeats are short and an input costs what
// its own bytes do, while a long one still comes up often enough.
constexpr int kMostRepeatsLog = 10;
constexpr qsizetype kMostRepeated = 64;
// What one input may have the engines show in all: past this its steps are left unread, so
// no input of the campaign's longest costs more than a few of the short ones. Near four times
// what the engines hand their emulator at once, so a stretch is still cut into several writes;
// the inputs near the bound took most of a campaign's time, and twice this (with writes twice
// as long) ran about a quarter fewer inputs a second.
constexpr qsizetype kMostFed = 16 * 1024;
// The most reads a stretch is cut into: a long stretch (a long repeat) is read in pieces that
// many times longer, as a program's long output is.
constexpr qsizetype kMostReads = 256;
// A history of some hundreds of lines: what leaves its top goes as often as a long one's, and
// the two engines' histories are compared line by line in a small part of the time a full
// one (hundreds of thousands of short lines) took, which was most of each input's.
constexpr qint64 kHistoryBytes = 16 * 1024;

TerminalConfig fuzzConfig()
{
    TerminalConfig config;
    config.scrollbackBytes = kHistoryBytes;
    return config;
}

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

// Cells as kept: palette colours as their numbers, which stand for the same colours in both
// engines (their palettes come from one configuration alone), so this is at least as strict
// as comparing the colours shown. Link numbers are each engine's own.
bool sameCell(const TerminalCell &a, const TerminalCell &b)
{
    return a.text[0] == b.text[0] && a.text[1] == b.text[1] && a.attributes == b.attributes
        && a.foreground == b.foreground && a.background == b.background;
}

// Every line of the history and the screen, cell by cell, and the cursor. A line is read as
// far as either engine kept cells of it: past that both show only empty cells, and most of a
// short history's lines are short, which reading every column of took most of this. Each
// line's cells are read in place, as one span, where reading each through cell() took a
// sixth of an input's time.
bool sameShown(const TerminalEngine &a, const TerminalEngine &b)
{
    if (a.historyLines() != b.historyLines() || a.rows() != b.rows() || a.columns() != b.columns())
        return false;
    const TerminalEngine::Cursor first = a.cursor();
    const TerminalEngine::Cursor second = b.cursor();
    if (first.row != second.row || first.column != second.column || first.visible != second.visible)
        return false;
    if (a.altScreen() != b.altScreen() || a.reverseVideo() != b.reverseVideo())
        return false;
    const qint64 lines = a.historyLines() + a.rows();
    const qint64 firstA = a.firstLine();
    const qint64 firstB = b.firstLine();
    const TerminalCell empty;
    for (qint64 line = 0; line < lines; ++line) {
        const std::span<const TerminalCell> cellsA = a.keptCells(firstA + line);
        const std::span<const TerminalCell> cellsB = b.keptCells(firstB + line);
        const size_t columns = std::max(cellsA.size(), cellsB.size());
        for (size_t column = 0; column < columns; ++column) {
            const TerminalCell &cellA = column < cellsA.size() ? cellsA[column] : empty;
            const TerminalCell &cellB = column < cellsB.size() ? cellsB[column] : empty;
            if (!sameCell(cellA, cellB))
                return false;
        }
    }
    return true;
}

// The reads of `bytes`: each from 1 to `longest` bytes, the lengths taken from the input.
void feedInReads(TerminalEngine &engine, QByteArrayView bytes, fuzz::FuzzInput &input)
{
    const int longest = 1 + input.below(256);
    const qsizetype shortest = (bytes.size() + kMostReads - 1) / kMostReads;
    quint32 state = input.byte() | 1u;
    for (qsizetype done = 0; done < bytes.size();) {
        // A small generator of the input's seed, so that long stretches need not spell out every cut.
        state = state * 1664525u + 1013904223u;
        const qsizetype length = std::min<qsizetype>(
            std::max(shortest, 1 + qsizetype((state >> 16) % quint32(longest))), bytes.size() - done);
        engine.feed(bytes.sliced(done, length));
        done += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::FuzzInput input(data, size);
    const int rows = 1 + input.below(40);
    const int columns = 1 + input.below(120);
    TerminalEngine whole(fuzzConfig(), rows, columns);
    TerminalEngine cut(fuzzConfig(), rows, columns);
    whole.setMostWritten(TerminalEngine::leastMostWritten);
    cut.setMostWritten(TerminalEngine::leastMostWritten);
    TerminalStreamFilter chunked;
    QByteArray chunkedOutput;
    QList<TerminalStreamFilter::Mark> chunkedMarks;
    // All the input has the engines show, in its order, with room for all of it taken at once;
    // a stretch is the part since the last resize. Each view into it is read before more is
    // added.
    QByteArray everything;
    everything.reserve(kMostFed);
    qsizetype stretch = 0;

    while (!input.empty()) {
        const quint8 step = input.byte();
        if (step < 8) {
            whole.feed(QByteArrayView(everything).sliced(stretch));
            stretch = everything.size();
            const int newRows = 1 + input.below(60);
            const int newColumns = 1 + input.below(200);
            whole.resize(newRows, newColumns);
            cut.resize(newRows, newColumns);
            continue;
        }
        const qsizetype start = everything.size();
        if (step < 24) {
            const QByteArrayView piece = input.take(1 + input.below(int(kMostRepeated)));
            const qsizetype times = qsizetype(1) << input.below(kMostRepeatsLog + 1);
            if (start + piece.size() * times > kMostFed)
                break;
            for (qsizetype time = 0; time < times; ++time)
                everything.append(piece);
        } else {
            const QByteArrayView piece = input.take(1 + step % 64);
            if (start + piece.size() > kMostFed)
                break;
            everything.append(piece);
        }
        const QByteArrayView bytes = QByteArrayView(everything).sliced(start);
        feedInReads(cut, bytes, input);
        chunked.filter(bytes, chunkedOutput, chunkedMarks);
    }
    whole.feed(QByteArrayView(everything).sliced(stretch));

    TerminalStreamFilter once;
    QByteArray onceOutput;
    QList<TerminalStreamFilter::Mark> onceMarks;
    once.filter(everything, onceOutput, onceMarks);
    FUZZ_CHECK(onceOutput == chunkedOutput);
    FUZZ_CHECK(actions(onceMarks) == actions(chunkedMarks));

    for (const TerminalEngine *engine : { &whole, &cut }) {
        const TerminalEngine::Cursor cursor = engine->cursor();
        FUZZ_CHECK(cursor.row >= 0 && cursor.row < engine->rows());
        FUZZ_CHECK(cursor.column >= 0 && cursor.column < engine->columns());
    }
    FUZZ_CHECK(sameShown(whole, cut));
    return 0;
}
