// Folding a streamed reply and drawing it: per-delta cost must stay flat however long the
// reply grows, one more event must not cost more as the conversation grows, a replay of
// everything after a reconnect must be cheap, and Markdown blocks of a long reply must fit
// the 0.1 s redraw budget. The decode of a long conversation's mix of lines runs beside Qt's
// document reader over the same lines.
#include "Conversation/ChatMarkdown.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationWire.h"
#include "CountingAllocator.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using quenby::bench::CountingAllocator;

namespace {

// 200,000 small deltas, about 2 MB of wire text, decoded and folded into one model.
void FoldStreamedReply(benchmark::State &state)
{
    const qsizetype deltas = state.range(0);
    QList<QByteArray> wire;
    wire.reserve(deltas);
    qint64 bytes = 0;
    for (qsizetype i = 0; i < deltas; ++i) {
        wire.append(R"({"type":"delta","kind":"message","text":"word )" + QByteArray::number(i % 10) + R"("})");
        bytes += wire.last().size();
    }
    const QByteArray start = R"({"type":"progress","message":"","phase":"writing"})";
    const std::optional<ConversationLine> opening = ConversationWire::decode(start);
    if (!opening) {
        state.SkipWithError("the progress line does not decode");
        return;
    }
    for (auto _ : state) {
        ConversationModel model;
        model.apply(*opening);
        for (const QByteArray &line : std::as_const(wire)) {
            if (auto decoded = ConversationWire::decode(line))
                model.apply(*decoded);
        }
        if (!model.streaming || model.streaming->size() < deltas) {
            state.SkipWithError("the deltas were not folded into the streamed reply");
            return;
        }
        benchmark::DoNotOptimize(model.streaming);
    }
    state.SetItemsProcessed(state.iterations() * deltas);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(FoldStreamedReply)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// Markdown blocks of a reply of the given size, as one redraw does.
void MarkdownBlocksOfReply(benchmark::State &state)
{
    const QString paragraph = u"Some **bold** text with `code`, a [link](https://example.com) and more words.\n\n"
                              u"- item one\n- item two\n\n```cpp\nint main() { return 0; }\n```\n\n"_s;
    QString reply;
    while (reply.size() < state.range(0))
        reply += paragraph;
    for (auto _ : state)
        benchmark::DoNotOptimize(ChatMarkdown::blocks(ChatMarkdown::streaming(reply)));
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(MarkdownBlocksOfReply)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

QByteArray eventLine(qint64 n, const QByteArray &body)
{
    return R"({"type":"event","event":{"n":)" + QByteArray::number(n) + "," + body + "}}";
}

ConversationLine decoded(const QByteArray &wire)
{
    std::optional<ConversationLine> line = ConversationWire::decode(wire);
    if (!line)
        qFatal("a benchmark line does not decode: %s", wire.constData());
    return *line;
}

// A conversation of `held` items: prompts, replies and tool calls in turn, every tool call
// and approval with its own id, the oldest ones first.
ConversationModel heldConversation(qint64 held)
{
    ConversationModel model;
    model.apply(decoded(R"({"type":"state","state":{"turn":"idle"}})"));
    for (qint64 n = 1; n <= held; ++n) {
        const QByteArray id = QByteArray::number(n);
        switch (n % 4) {
        case 0:
            model.apply(decoded(eventLine(n, R"("kind":"user","text":"please look")")));
            break;
        case 1:
            model.apply(decoded(eventLine(
                n, R"("kind":"tool","id":"t)" + id + R"(","tool":"read","title":"Read a.txt","status":"running")")));
            break;
        case 2:
            model.apply(decoded(eventLine(n, R"("kind":"approval","approval":{"id":"a)" + id + R"("})")));
            break;
        default:
            model.apply(decoded(eventLine(n, R"("kind":"message","text":"done")")));
            break;
        }
    }
    return model;
}

enum class NewLine { message, delta, updateNewestTool, updateOldestTool, answerOldestApproval };

// The cost of one more line when `held` items are already there. Each round folds a batch
// of lines numbered above the held ones, then cuts the model back to what it held, so every
// round starts from the same conversation without copying it.
void OneMoreLine(benchmark::State &state, NewLine kind)
{
    const qint64 held = state.range(0);
    ConversationModel model = heldConversation(held);
    constexpr int batch = 1000;
    QList<ConversationLine> lines;
    for (int i = 0; i < batch; ++i) {
        const qint64 n = held + 1 + i;
        switch (kind) {
        case NewLine::message:
            lines.append(decoded(eventLine(n, R"("kind":"message","text":"more")")));
            break;
        case NewLine::delta:
            lines.append(decoded(R"({"type":"delta","kind":"message","text":"word "})"));
            break;
        case NewLine::updateNewestTool:
            lines.append(decoded(eventLine(n,
                R"("kind":"tool.update","id":"t)" + QByteArray::number(held - 3 - (held % 4))
                    + R"(","status":"done")")));
            break;
        case NewLine::updateOldestTool:
            lines.append(decoded(eventLine(n, R"("kind":"tool.update","id":"t1","status":"done")")));
            break;
        case NewLine::answerOldestApproval:
            lines.append(decoded(eventLine(n, R"("kind":"answered","id":"a2","option":"allow")")));
            break;
        }
    }
    if (kind == NewLine::delta)
        model.apply(decoded(R"({"type":"progress","message":"","phase":"writing"})"));
    for (auto _ : state) {
        for (const ConversationLine &line : std::as_const(lines))
            model.apply(line);
        benchmark::DoNotOptimize(model.items.constData());
        model.items.resize(held);
        model.last = held;
        if (model.streaming)
            model.streaming->clear();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
// 1k, 10k and 100k items held.
void heldSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(OneMoreLine, message, NewLine::message)->Apply(heldSizes);
BENCHMARK_CAPTURE(OneMoreLine, delta, NewLine::delta)->Apply(heldSizes);
BENCHMARK_CAPTURE(OneMoreLine, update_newest_tool, NewLine::updateNewestTool)->Apply(heldSizes);
BENCHMARK_CAPTURE(OneMoreLine, update_oldest_tool, NewLine::updateOldestTool)->Apply(heldSizes);
BENCHMARK_CAPTURE(OneMoreLine, answer_oldest_approval, NewLine::answerOldestApproval)->Apply(heldSizes);

// A reconnect that asks from the start (since 0) while the model already holds every event:
// the state line, then all events again, decoded from the wire and passed over.
void ReplayFromTheStart(benchmark::State &state)
{
    const qint64 known = state.range(0);
    ConversationModel model = heldConversation(known);
    const qsizetype items = model.items.size();
    QList<QByteArray> wire;
    wire.append(R"({"type":"state","state":{"turn":"idle","last":)" + QByteArray::number(known) + "}}");
    for (qint64 n = 1; n <= known; ++n)
        wire.append(eventLine(n, R"("kind":"message","text":"again")"));
    for (auto _ : state) {
        model.connectionEnded();
        model.linkOpened();
        for (const QByteArray &line : std::as_const(wire)) {
            if (auto decodedLine = ConversationWire::decode(line))
                model.apply(*decodedLine);
        }
        if (model.items.size() != items) {
            state.SkipWithError("a replayed event was folded twice");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * known);
}
BENCHMARK(ReplayFromTheStart)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The lines of a long conversation as the service replays them on opening: events of every
// kind the thread shows, in the key orders and with the escapes and characters that real lines
// carry, the streamed reply's deltas between them, and now and then a usage, progress or state
// line. Event numbers count up from 1.
QList<QByteArray> conversationLines(qsizetype count)
{
    QList<QByteArray> lines;
    lines.reserve(count);
    qint64 n = 0;
    for (qsizetype i = 0; lines.size() < count; ++i) {
        const QByteArray id = QByteArray::number(i);
        switch (i % 16) {
        case 0:
            lines.append(eventLine(++n, R"("at":"2026-03-01T09:00:05.250Z","kind":"turn","state":"started")"));
            break;
        case 1:
            lines.append(
                eventLine(++n, R"("kind":"user","text":"Please look at the failing build on \"main\" and fix it.")"));
            break;
        case 2:
        case 5:
        case 11:
            lines.append(
                R"({"type":"delta","kind":"message","text":"Looking at the build log now, one step at a time.\n\n"})");
            break;
        case 3:
            lines.append(eventLine(++n,
                R"("kind":"thought","text":"The log says the date parser fails on \u201cZ\u201d offsets; read the test first.")"));
            break;
        case 4:
            lines.append(R"({"event":{"detail":"src/Dates.cpp","id":"call_)" + id + R"(","kind":"tool","n":)"
                + QByteArray::number(++n)
                + R"(,"status":"running","title":"Read src/Dates.cpp","tool":"read"},"type":"event"})");
            break;
        case 6:
            lines.append(eventLine(++n,
                R"("kind":"tool.update","id":"call_)" + QByteArray::number(i - 2)
                    + R"(","status":"completed","summary":"Read 120 lines")"));
            break;
        case 7:
            lines.append(eventLine(++n,
                R"("kind":"plan","entries":[{"text":"Read the failing test","status":"completed"},{"text":"Fix the parser","status":"in_progress"},{"text":"Run the suite","status":"pending"}])"));
            break;
        case 8:
            lines.append(eventLine(++n,
                R"("kind":"approval","approval":{"id":"ap_)" + id
                    + R"(","title":"Run tests?","detail":"ctest --output-on-failure","options":[{"id":"once","label":"Allow once","kind":"allow_once"},{"id":"no","label":"Deny","kind":"reject_once"}]})"));
            break;
        case 9:
            lines.append(
                eventLine(++n, R"("kind":"answered","id":"ap_)" + QByteArray::number(i - 1) + R"(","option":"once")"));
            break;
        case 10:
            lines.append(
                R"({"type":"usage","context":{"used":)" + QByteArray::number(12'000 + i) + R"(,"size":200000}})");
            break;
        case 12:
            lines.append(eventLine(++n,
                "\"kind\":\"message\",\"text\":\"Fixed: the parser now reads \\\"Z\\\" as UTC \xe2\x80\x94 caf\xc3\xa9 "
                "\xf0\x9f\x99\x82\\n\\n```cpp\\nauto at = parse(u\\\"2026-03-01T09:00:05Z\\\");\\n```\\n\""));
            break;
        case 13:
            lines.append(R"({"type":"progress","message":"","phase":"writing"})");
            break;
        case 14:
            lines.append(
                eventLine(++n, R"("at":"2026-03-01T09:01:10Z","kind":"turn","reason":"end_turn","state":"ended")"));
            break;
        default:
            if (i % 64 == 15)
                lines.append(
                    R"({"type":"state","state":{"agent":{"id":"agt-0123456789ab","name":"Ada"},"holder":"chat","turn":"idle","last":)"
                    + QByteArray::number(n)
                    + R"(,"accepts":["steer"],"commands":[{"name":"review","description":"Review the diff"}]}})");
            else
                lines.append(eventLine(++n, R"("kind":"notice","code":"info","text":"Context compacted")"));
            break;
        }
    }
    return lines;
}

qint64 sizeOf(const QList<QByteArray> &lines)
{
    qint64 bytes = 0;
    for (const QByteArray &line : lines)
        bytes += line.size();
    return bytes;
}

// Decoding alone, over the mix of a long conversation.
void DecodeLineMix(benchmark::State &state)
{
    const QList<QByteArray> wire = conversationLines(state.range(0));
    qsizetype scanned = 0;
    for (const QByteArray &line : wire) {
        scanned += ConversationWire::decodeScanned(line) ? 1 : 0;
        if (!ConversationWire::decode(line)) {
            state.SkipWithError(QByteArray("a benchmark line does not decode: " + line).constData());
            return;
        }
    }
    for (auto _ : state) {
        for (const QByteArray &line : std::as_const(wire))
            benchmark::DoNotOptimize(ConversationWire::decode(line));
    }
    state.SetItemsProcessed(state.iterations() * wire.size());
    state.SetBytesProcessed(state.iterations() * sizeOf(wire));
    // The share of lines the scanning reader reads without the document reader.
    state.counters["scanned"] = double(scanned) / double(wire.size());
}
BENCHMARK(DecodeLineMix)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The anchor of the decode above: Qt's document reader over the same lines, making only its
// tree of each (no line of the conversation). The decode's rate over this one's is the figure.
void DecodeLineMixQtDocument(benchmark::State &state)
{
    const QList<QByteArray> wire = conversationLines(state.range(0));
    for (const QByteArray &line : wire) {
        if (!QJsonDocument::fromJson(line).isObject()) {
            state.SkipWithError(QByteArray("a benchmark line is no object: " + line).constData());
            return;
        }
    }
    for (auto _ : state) {
        for (const QByteArray &line : std::as_const(wire))
            benchmark::DoNotOptimize(QJsonDocument::fromJson(line));
    }
    state.SetItemsProcessed(state.iterations() * wire.size());
    state.SetBytesProcessed(state.iterations() * sizeOf(wire));
}
BENCHMARK(DecodeLineMixQtDocument)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Opening a long conversation: the mix decoded and folded into a fresh model.
void OpenLongConversation(benchmark::State &state)
{
    const QList<QByteArray> wire = conversationLines(state.range(0));
    qsizetype items = 0;
    for (auto _ : state) {
        ConversationModel model;
        for (const QByteArray &line : std::as_const(wire)) {
            if (auto decodedLine = ConversationWire::decode(line))
                model.apply(*decodedLine);
        }
        items = model.items.size();
        benchmark::DoNotOptimize(model.items.constData());
    }
    state.SetItemsProcessed(state.iterations() * wire.size());
    state.SetBytesProcessed(state.iterations() * sizeOf(wire));
    state.counters["items"] = double(items);
}
BENCHMARK(OpenLongConversation)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What a folded conversation keeps in memory per 100,000 items: the opened mix above, and the
// held conversation of prompts, tool calls, approvals and replies that the line costs use.
void FoldedModelMemory(benchmark::State &state, bool mix)
{
    if (!CountingAllocator::available()) {
        state.SkipWithError("allocation counting is off in sanitizer builds");
        return;
    }
    const QList<QByteArray> wire = mix ? conversationLines(state.range(0)) : QList<QByteArray>();
    std::int64_t kept = 0;
    std::int64_t peak = 0;
    qsizetype items = 0;
    for (auto _ : state) {
        CountingAllocator::start();
        {
            ConversationModel model;
            if (mix) {
                for (const QByteArray &line : std::as_const(wire)) {
                    if (auto decodedLine = ConversationWire::decode(line))
                        model.apply(*decodedLine);
                }
            } else {
                model = heldConversation(state.range(0));
            }
            kept = CountingAllocator::current();
            CountingAllocator::stop();
            items = model.items.size();
        }
        peak = CountingAllocator::peak();
    }
    state.counters["items"] = double(items);
    state.counters["bytes_per_100k_items"] = double(kept) * 100'000.0 / double(std::max<qsizetype>(items, 1));
    state.counters["peak_per_100k_items"] = double(peak) * 100'000.0 / double(std::max<qsizetype>(items, 1));
}
BENCHMARK_CAPTURE(FoldedModelMemory, opened_mix, true)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FoldedModelMemory, held, false)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
