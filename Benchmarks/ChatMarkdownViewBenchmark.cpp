// The markdown view with a reply of 20 KB (and 50 KB): parsed and laid out at the agent
// page's column width, as a finished reply first shows; and a reply streaming in deltas of
// 40 characters, each update the blocks of the longer text handed to the view and the view
// laid out again, as the thread's streaming row does at most ten times a second. The
// streaming figures come with the parse (the row parses the streamed text afresh) and
// without it (the view's share: unchanged blocks kept, the growing one appended).
#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/Markdown/ChatMarkdownView.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Design/WorkspaceFont.h"

#include <QApplication>
#include <QLayout>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int markdownBenchWidth = 720;
constexpr int markdownBenchDelta = 40;
constexpr int markdownBenchUpdates = 200;

// About a kilobyte of what agents write: headings, styled paragraphs, lists, code, a table
// and a quote.
QString markdownBenchReply(qsizetype bytes)
{
    static const QString section
        = u"## Step %1: the cart totals\n\n"
          "The cart page now adds **tax** before *shipping*, and `total()` rounds once at the end. "
          "See [the pull request](https://larkwell.example/pr/12) for the whole change; the old "
          "helper is ~~gone~~ replaced.\n\n"
          "1. `src/pages/cart.tsx` sums the lines.\n"
          "2. The tests cover:\n"
          "   - empty carts\n"
          "   - a coupon larger than the total\n\n"
          "```ts\n"
          "export function total(lines: Line[]): number {\n"
          "  return round(lines.reduce((sum, line) => sum + line.price * line.quantity, 0));\n"
          "}\n"
          "```\n\n"
          "| File | Lines | Status |\n"
          "|:---|:-:|---:|\n"
          "| cart.tsx | +54 −8 | done |\n"
          "| total.ts | +12 | review |\n\n"
          "> Rounding twice was the bug: 0.1 + 0.2 made 0.30000000000000004.\n\n"_s;
    QString reply;
    for (int step = 1; reply.size() < bytes; ++step)
        reply += section.arg(step);
    return reply.left(bytes);
}

// Lays the view out at the column width the way its window would: its height for the width,
// then every nested layout, with the layout requests the change posted.
void markdownBenchSettle(ChatMarkdownView &view)
{
    view.resize(markdownBenchWidth, view.heightForWidth(markdownBenchWidth));
    view.layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

std::unique_ptr<ChatMarkdownView> markdownBenchView(const QList<ChatMarkdown::Block> &blocks)
{
    auto view = std::make_unique<ChatMarkdownView>(
        ChatMarkdownView::Props { .blocks = blocks, .style = ConversationStyle::page() });
    view->setAttribute(Qt::WA_DontShowOnScreen);
    // Given its column's width before it shows, as a row of the thread is.
    view->resize(markdownBenchWidth, 1);
    view->show();
    markdownBenchSettle(*view);
    return view;
}

void ChatMarkdownReplyLaidOut(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const QString reply = markdownBenchReply(state.range(0));
    qsizetype blocks = 0;
    for (auto _ : state) {
        const QList<ChatMarkdown::Block> parsed = ChatMarkdown::blocks(reply);
        std::unique_ptr<ChatMarkdownView> view = markdownBenchView(parsed);
        blocks = parsed.size();
        benchmark::DoNotOptimize(view->height());
        // Taking the view down is not part of showing a reply.
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = double(blocks);
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(ChatMarkdownReplyLaidOut)->Arg(5'000)->Arg(20'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The texts a reply of `bytes` goes through over the next updates, one delta each.
QStringList markdownBenchStream(qsizetype bytes)
{
    const QString whole = markdownBenchReply(bytes + markdownBenchDelta * markdownBenchUpdates);
    QStringList texts;
    for (int update = 0; update < markdownBenchUpdates; ++update)
        texts.append(whole.left(bytes + qsizetype(update + 1) * markdownBenchDelta));
    return texts;
}

void ChatMarkdownStreamUpdate(benchmark::State &state, bool parses)
{
    WorkspaceFont::registerUnbundled();
    const QStringList texts = markdownBenchStream(state.range(0));
    QList<QList<ChatMarkdown::Block>> parsed;
    for (const QString &text : texts)
        parsed.append(ChatMarkdown::blocks(ChatMarkdown::streaming(text)));
    const std::unique_ptr<ChatMarkdownView> view
        = markdownBenchView(ChatMarkdown::blocks(ChatMarkdown::streaming(markdownBenchReply(state.range(0)))));
    qsizetype update = 0;
    for (auto _ : state) {
        const qsizetype at = update++ % markdownBenchUpdates;
        ChatMarkdownView::Props props = view->props();
        props.blocks = parses ? ChatMarkdown::blocks(ChatMarkdown::streaming(texts.at(at))) : parsed.at(at);
        view->setProps(std::move(props));
        markdownBenchSettle(*view);
        benchmark::DoNotOptimize(view->height());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ChatMarkdownStreamUpdate, view_only, false)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ChatMarkdownStreamUpdate, parse_and_view, true)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
