// Folding a streamed reply and drawing it: per-delta cost must stay flat however long the
// reply grows, one more event must not cost more as the conversation grows, a replay of
// everything after a reconnect must be cheap, and Markdown blocks of a long reply must fit
// the 0.1 s redraw budget.
#include "Conversation/ChatMarkdown.h"
#include "Conversation/ConversationModel.h"
#include "Conversation/ConversationWire.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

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

} // namespace
