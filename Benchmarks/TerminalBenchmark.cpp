// How fast a terminal takes a program's output, and how soon a key shows.
//
// Throughput: the same fixed-seed corpora fed in 64 KiB writes to the bare emulator (libvterm's
// screen with no callbacks) and to our engine (the read-ahead for OSC 7/8/52 and bracketed
// paste, the link cells, the history), and `cat` of the corpus through a real pseudo-terminal
// into a view that paints offscreen. The corpora are LARKWELL_TERMINAL_CORPUS_MIB mebibytes
// (4 unless set; 64 for the published figures): one of plain text, one heavy with escapes
// (a truecolour SGR every few cells, cursor moves, erases, scroll regions).
//
// Latency: a key sent as a Qt key event to a view running `cat`, until the paint that shows its
// echo; the median and the 99th percentile of 1,000 keys typed 20 ms apart, with nothing else
// running and while another terminal of the process streams output.
#include "Shell/Terminal/TerminalView.h"
#include "Support/TempDir.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalEnvironment.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <vterm.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr qsizetype kWrite = 64 * 1024;

qsizetype corpusBytes()
{
    const int mebibytes = qEnvironmentVariableIntValue("LARKWELL_TERMINAL_CORPUS_MIB");
    return qsizetype(mebibytes > 0 ? mebibytes : 4) * 1024 * 1024;
}

QByteArray asciiCorpus()
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> wordLength(1, 9);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> lineLength(20, 120);
    QByteArray corpus;
    corpus.reserve(corpusBytes() + 256);
    while (corpus.size() < corpusBytes()) {
        const int length = lineLength(random);
        qsizetype lineStart = corpus.size();
        while (corpus.size() - lineStart < length) {
            for (int i = wordLength(random); i > 0; --i)
                corpus.append(char(letter(random)));
            corpus.append(' ');
        }
        corpus.append("\r\n");
    }
    return corpus;
}

QByteArray escapeCorpus()
{
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> cells(2, 6);
    std::uniform_int_distribution<int> letter('!', '~');
    std::uniform_int_distribution<int> row(1, 50);
    std::uniform_int_distribution<int> column(1, 200);
    std::uniform_int_distribution<int> action(0, 99);
    QByteArray corpus;
    corpus.reserve(corpusBytes() + 256);
    while (corpus.size() < corpusBytes()) {
        corpus.append("\x1b[38;2;" + QByteArray::number(channel(random)) + ';' + QByteArray::number(channel(random))
            + ';' + QByteArray::number(channel(random)) + 'm');
        for (int i = cells(random); i > 0; --i)
            corpus.append(char(letter(random)));
        const int next = action(random);
        if (next < 10)
            corpus.append("\x1b[" + QByteArray::number(row(random)) + ';' + QByteArray::number(column(random)) + 'H');
        else if (next < 14)
            corpus.append("\x1b[K");
        else if (next < 16)
            corpus.append("\x1b[" + QByteArray::number(row(random) / 2 + 1) + ";"
                + QByteArray::number(row(random) / 2 + 26) + "r\n\n\n\x1b[r");
        else if (next < 17)
            corpus.append("\x1b[2J");
        else if (next < 25)
            corpus.append("\x1b[0m\r\n");
    }
    return corpus;
}

const QByteArray &corpus(int kind)
{
    static const QByteArray ascii = asciiCorpus();
    static const QByteArray escapes = escapeCorpus();
    return kind == 0 ? ascii : escapes;
}

void BareEmulator(benchmark::State &state)
{
    const QByteArray &bytes = corpus(int(state.range(0)));
    for (auto _ : state) {
        VTerm *vt = vterm_new(50, 200);
        vterm_set_utf8(vt, 1);
        VTermScreen *screen = vterm_obtain_screen(vt);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        for (qsizetype done = 0; done < bytes.size(); done += kWrite)
            vterm_input_write(vt, bytes.constData() + done, size_t(std::min(kWrite, bytes.size() - done)));
        vterm_free(vt);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BareEmulator)->ArgName("escapes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void OurEngine(benchmark::State &state)
{
    const QByteArray &bytes = corpus(int(state.range(0)));
    for (auto _ : state) {
        TerminalEngine engine(TerminalConfig {}, 50, 200);
        for (qsizetype done = 0; done < bytes.size(); done += kWrite)
            engine.feed(QByteArrayView(bytes).sliced(done, std::min(kWrite, bytes.size() - done)));
        benchmark::DoNotOptimize(engine.historyLines());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(OurEngine)->ArgName("escapes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One 16 KiB read of short lines scrolling a screen of rows x columns, once over the whole
// width and once inside left and right margins (DECLRMM, DECSLRM from the second column to the
// one before the last, as a pane beside another would set them). A line feed inside margins
// moves part of each row; it copied every cell of the region. The goal: `ratio`, the read
// inside margins over the read without them in the same run, stays within 3 at every size.
// Measured (measure preset, a machine under a load of 6 to 10): 1.3 at 24 x 80, 1.8 at
// 70 x 280 (1.2 ms), 2.3 at 300 x 400 (1.6 ms); with every cell copied it was 3.7, 31 (22 ms)
// and 179 (131 ms).
void LineFeedsInsideMargins(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int columns = int(state.range(1));
    const QByteArray read = QByteArray("line\r\n").repeated(16 * 1024 / 6);
    const QByteArray margins
        = "\x1b[?69h\x1b[2;" + QByteArray::number(columns - 1) + "s\x1b[" + QByteArray::number(rows) + ";2H";
    TerminalEngine whole(TerminalConfig {}, rows, columns);
    whole.feed(QByteArray("\x1b[" + QByteArray::number(rows) + ";1H"));
    TerminalEngine inside(TerminalConfig {}, rows, columns);
    inside.feed(margins);
    double wholeMs = 0;
    double insideMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        whole.feed(read);
        benchmark::DoNotOptimize(whole.keptCells(whole.screenTop()).data());
        wholeMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        inside.feed(read);
        benchmark::DoNotOptimize(inside.keptCells(inside.screenTop()).data());
        insideMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double reads = double(state.iterations());
    state.counters["whole_ms"] = wholeMs / reads;
    state.counters["margins_ms"] = insideMs / reads;
    state.counters["ratio"] = wholeMs > 0 ? insideMs / wholeMs : 0;
}
BENCHMARK(LineFeedsInsideMargins)
    ->ArgNames({ "rows", "columns" })
    ->Args({ 24, 80 })
    ->Args({ 70, 280 })
    ->Args({ 300, 400 })
    ->Unit(benchmark::kMillisecond);

// One 16 KiB read of the screen test (DECALN, ESC # 8 5,461 times, each an E in every cell)
// beside the same read of text (the plain corpus's first 16 KiB), on a screen of rows x columns:
// `decaln_ms` and `text_ms` are the work of each read in all, which the read budget spreads
// over as many turns as it takes (ScreenTestTurns); `ratio` is the one over the other.
// Measured (measure preset, a machine under a load of 6 to 8): the screen test 5.6 ms at
// 24 x 80, 47 ms at 70 x 280 and 286 ms at 300 x 400, where text took 0.19 to 0.25 ms; drawn a
// cell at a time by the emulator, it took 316 ms, 2.0 s and 12.3 s.
void ScreenTestRead(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const int columns = int(state.range(1));
    const QByteArray tests = QByteArray("\x1b#8").repeated(16 * 1024 / 3);
    const QByteArray text = corpus(0).first(16 * 1024);
    TerminalEngine aligned(TerminalConfig {}, rows, columns);
    TerminalEngine written(TerminalConfig {}, rows, columns);
    double testsMs = 0;
    double textMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        aligned.feed(tests);
        benchmark::DoNotOptimize(aligned.keptCells(aligned.screenTop()).data());
        testsMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        written.feed(text);
        benchmark::DoNotOptimize(written.keptCells(written.screenTop()).data());
        textMs += double(clock.nsecsElapsed()) / 1e6;
    }
    if (aligned.lineText(aligned.screenTop() + rows - 1) != QString(columns, u'E'))
        state.SkipWithError("the screen test did not fill the screen");
    const double reads = double(state.iterations());
    state.counters["decaln_ms"] = testsMs / reads;
    state.counters["text_ms"] = textMs / reads;
    state.counters["ratio"] = textMs > 0 ? testsMs / textMs : 0;
}
BENCHMARK(ScreenTestRead)
    ->ArgNames({ "rows", "columns" })
    ->Args({ 24, 80 })
    ->Args({ 70, 280 })
    ->Args({ 300, 400 })
    ->Unit(benchmark::kMillisecond);

QMap<QString, QString> childEnvironment()
{
    return TerminalEnvironment::build(
        TerminalEnvironment::current(), { u"/nonexistent/bin"_s, QDir::homePath(), QUuid::createUuid() }, {});
}

template<typename Condition> bool spin(Condition condition, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// `cat` of a corpus in a terminal `start` makes and starts in a folder holding it as `corpus`,
// until it ends; `counters` then reads what it needs of the terminal.
template<typename Start, typename Counters> void catCorpus(benchmark::State &state, Start start, Counters counters)
{
    const QByteArray &bytes = corpus(int(state.range(0)));
    const test::TempDir folder;
    (void)folder.write(u"corpus"_s, bytes);
    const TerminalEngine::Launch launch { folder.path(), u"stty raw; cat corpus"_s, childEnvironment() };
    for (auto _ : state) {
        auto terminal = start(launch);
        if (!spin([&] { return terminal->engine().exitCode().has_value(); }))
            state.SkipWithError("cat did not end");
        counters(*terminal);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The engine alone: what the pseudo-terminal and the reads cost without a view.
struct BareTerminal
{
    TerminalEngine terminal { TerminalConfig {}, 50, 200 };
    TerminalEngine &engine() { return terminal; }
};

// A program writing 64 KiB of the screen test (or of text, with `decaln` 0) at once on a
// screen of 300 x 400, until it ends: `longest_turn_ms` is the longest the thread the terminal
// lives on (the window's) was held between two turns of its loop, as a timer of no delay sees
// it, and `total_ms` how long the terminal took to show it all. A read was shown whole in one
// turn: seconds of the screen test. Measured (as above): the longest turn 1.3 ms over the
// 1.2 s the screen test took to show, 1.2 ms for text.
void ScreenTestTurns(benchmark::State &state)
{
    const bool tests = state.range(0) != 0;
    const QByteArray bytes
        = tests ? QByteArray("\x1b#8").repeated(64 * 1024 / 3) : corpus(0).first(64 * 1024);
    const test::TempDir folder;
    (void)folder.write(u"output"_s, bytes);
    for (auto _ : state) {
        TerminalEngine engine(TerminalConfig {}, 300, 400);
        qint64 longest = 0;
        QElapsedTimer sinceTurn;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (sinceTurn.isValid())
                longest = std::max(longest, sinceTurn.nsecsElapsed());
            sinceTurn.start();
        });
        turns.start(0);
        QElapsedTimer total;
        total.start();
        (void)engine.start({ folder.path(), u"stty raw; cat output"_s, childEnvironment() });
        if (!spin([&] { return engine.exitCode().has_value(); }, 600000))
            state.SkipWithError("the program did not end");
        state.counters["total_ms"] = double(total.nsecsElapsed()) / 1e6;
        state.counters["longest_turn_ms"] = double(longest) / 1e6;
    }
}
BENCHMARK(ScreenTestTurns)->ArgName("decaln")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void CatThroughEngine(benchmark::State &state)
{
    catCorpus(
        state,
        [](const TerminalEngine::Launch &launch) {
            auto bare = std::make_unique<BareTerminal>();
            (void)bare->terminal.start(launch);
            return bare;
        },
        [](BareTerminal &) {});
}
BENCHMARK(CatThroughEngine)
    ->ArgName("escapes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void CatThroughPaintedView(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    catCorpus(
        state,
        [](const TerminalEngine::Launch &launch) {
            auto view = std::make_unique<TerminalView>(
                TerminalView::Props { .id = QUuid::createUuid(), .config = TerminalConfig {} });
            view->setAttribute(Qt::WA_DontShowOnScreen);
            view->resize(1400, 900);
            view->show();
            QApplication::processEvents();
            // The terminal itself passes the bytes as they are.
            (void)view->start(launch);
            return view;
        },
        [&state](TerminalView &view) { state.counters["paints"] = view.paintCount(); });
}
BENCHMARK(CatThroughPaintedView)
    ->ArgName("escapes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// One paint of a full screen, as every frame of a flooding program costs: plain lines, or
// lines with a colour every few cells.
void PaintFullScreen(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    TerminalView view({ .id = QUuid::createUuid(), .config = TerminalConfig {} });
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1400, 900);
    view.show();
    QApplication::processEvents();
    const QByteArray &bytes = corpus(int(state.range(0)));
    view.engine().feed(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 256 * 1024)));
    QImage image(view.size(), QImage::Format_RGB32);
    for (auto _ : state)
        view.render(&image);
    state.counters["cells"] = double(view.engine().rows() * view.engine().columns());
}
BENCHMARK(PaintFullScreen)->ArgName("escapes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void KeystrokeToScreen(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const bool busy = state.range(0) != 0;
    TerminalView view({ .id = QUuid::createUuid(), .config = TerminalConfig {} });
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(900, 600);
    view.show();
    view.setFocus();
    (void)view.start({ QDir::tempPath(), u"stty raw -echo; printf 'ready'; cat"_s, childEnvironment() });
    std::optional<TerminalView> other;
    if (busy) {
        other.emplace(TerminalView::Props { .id = QUuid::createUuid(), .config = TerminalConfig {} });
        other->setAttribute(Qt::WA_DontShowOnScreen);
        other->resize(900, 600);
        other->show();
        (void)other->start(
            { QDir::tempPath(), u"yes 'streaming output of another terminal, line after line'"_s, childEnvironment() });
    }
    spin([&] { return view.engine().screenText().contains(u"ready"_s); });
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (int key = 0; key < 1000; ++key) {
            // Back to the line's start now and then, unmeasured: at the last column the cursor
            // would wait there for the next character.
            if (key % 60 == 0) {
                QTest::keyClick(&view, Qt::Key_Return);
                spin([&] { return view.engine().cursor().column == 0; }, 5000);
            }
            // Keys as a person types them, apart: back to back, each would wait for the next
            // frame after the last one's paint.
            QTest::qWait(20);
            const int column = view.engine().cursor().column;
            const int row = view.engine().cursor().row;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(&view, char('a' + key % 26));
            const int paints = view.paintCount();
            const bool shown = spin(
                [&] {
                    const TerminalEngine::Cursor now = view.engine().cursor();
                    return (now.column != column || now.row != row) && view.paintCount() > paints;
                },
                5000);
            if (!shown) {
                state.SkipWithError("a key did not show");
                break;
            }
            micros.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(KeystrokeToScreen)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
