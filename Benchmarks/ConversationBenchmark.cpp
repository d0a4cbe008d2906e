// Folding a streamed reply and drawing it: per-delta cost must stay flat however long the
// reply grows, and Markdown blocks of a long reply must fit the 0.1 s redraw budget.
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

} // namespace
