// One paragraph of a reply in many style runs (bold, italic, code, links, strike-through, a
// run every ten characters or so, as agents write), shown as the chat's selectable text at
// 6, 24 and 96 KB: built and laid out at the agent page's column width; restyled while on
// screen (a style that changed under shown text builds the document afresh); and the same
// paragraph streamed in 40 prefixes through the Markdown parser, each prefix handed to the
// text and laid out again, as the thread's streaming row does. The same bytes in one plain
// run are the floor the styled figures are read against: each should grow with the bytes
// alone.
#include "Conversation/ChatMarkdown.h"
#include "Design/WorkspaceFont.h"
#include "Shell/Chat/Markdown/ChatInline.h"
#include "Shell/Chat/Markdown/ChatText.h"

#include <benchmark/benchmark.h>

#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int chatTextBenchWidth = 720;
constexpr int chatTextBenchPrefixes = 40;
constexpr qreal chatTextBenchBody = 15;

// About 150 characters in eleven runs, repeated to `bytes`, all one paragraph.
QString chatTextBenchMarkdown(qsizetype bytes)
{
    static const QString sentence
        = u"Step %1 adds **tax** before *shipping*, and `total()` rounds once; see "
          "[the pull request](https://larkwell.example/pr/12) as the old helper is ~~gone~~ replaced. "_s;
    QString text;
    for (int step = 1; text.size() < bytes; ++step)
        text += sentence.arg(step);
    return text.left(bytes);
}

// The spans of the one paragraph `markdown` is (an empty list while nothing is drawable).
QList<ChatMarkdown::Span> chatTextBenchSpans(const QString &markdown)
{
    const QList<ChatMarkdown::Block> blocks = ChatMarkdown::blocks(markdown);
    if (blocks.isEmpty())
        return {};
    const auto *paragraph = std::get_if<ChatMarkdown::Paragraph>(&blocks.first().value);
    return paragraph ? paragraph->spans : QList<ChatMarkdown::Span> {};
}

ChatText::Props chatTextBenchProps(const QList<ChatMarkdown::Span> &spans)
{
    return { .runs = ChatInline::text(spans, chatTextBenchBody, QFont::Normal, false), .lineSpacing = 3.0 };
}

// A styled paragraph of about `bytes` characters, or the same characters in one plain run.
ChatText::Props chatTextBenchParagraph(qsizetype bytes, bool styled)
{
    const QList<ChatMarkdown::Span> spans = chatTextBenchSpans(chatTextBenchMarkdown(bytes));
    if (styled)
        return chatTextBenchProps(spans);
    return chatTextBenchProps({ ChatMarkdown::Span(ChatMarkdown::plainText(spans), {}) });
}

void chatTextBenchCount(benchmark::State &state, const ChatText::Props &props)
{
    state.counters["runs"] = double(props.runs.size());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ChatTextParagraphLaidOut(benchmark::State &state, bool styled)
{
    WorkspaceFont::registerUnbundled();
    const ChatText::Props props = chatTextBenchParagraph(state.range(0), styled);
    for (auto _ : state) {
        auto text = std::make_unique<ChatText>(props);
        benchmark::DoNotOptimize(text->heightForWidth(chatTextBenchWidth));
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    chatTextBenchCount(state, props);
}
BENCHMARK_CAPTURE(ChatTextParagraphLaidOut, styled, true)
    ->Arg(6'000)
    ->Arg(24'000)
    ->Arg(96'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChatTextParagraphLaidOut, plain, false)
    ->Arg(6'000)
    ->Arg(24'000)
    ->Arg(96'000)
    ->Unit(benchmark::kMillisecond);

// Shown and laid out, then given the paragraph with its first run in another style and back:
// each change builds the laid-out document afresh.
void ChatTextParagraphRestyled(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const ChatText::Props props = chatTextBenchParagraph(state.range(0), true);
    ChatText::Props restyled = props;
    QFont first = restyled.runs.first().format.font();
    first.setItalic(!first.italic());
    restyled.runs.first().format.setFont(first, QTextCharFormat::FontPropertiesAll);
    ChatText text(props);
    benchmark::DoNotOptimize(text.heightForWidth(chatTextBenchWidth));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        text.setProps(flip ? restyled : props);
        benchmark::DoNotOptimize(text.heightForWidth(chatTextBenchWidth));
    }
    chatTextBenchCount(state, props);
}
BENCHMARK(ChatTextParagraphRestyled)->Arg(6'000)->Arg(24'000)->Arg(96'000)->Unit(benchmark::kMillisecond);

// The whole paragraph streamed: 40 ever longer prefixes of its Markdown, each drawable part
// parsed, handed to one text and laid out. Parsing is prepared beforehand, so the figure is
// the text's alone.
void ChatTextParagraphStreamed(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    const QString whole = chatTextBenchMarkdown(state.range(0));
    QList<ChatText::Props> prefixes;
    for (int prefix = 1; prefix <= chatTextBenchPrefixes; ++prefix) {
        const qsizetype length = whole.size() * prefix / chatTextBenchPrefixes;
        prefixes.append(chatTextBenchProps(chatTextBenchSpans(ChatMarkdown::streaming(whole.left(length)))));
    }
    for (auto _ : state) {
        ChatText text(chatTextBenchProps({}));
        for (const ChatText::Props &props : prefixes) {
            text.setProps(props);
            benchmark::DoNotOptimize(text.heightForWidth(chatTextBenchWidth));
        }
    }
    chatTextBenchCount(state, prefixes.last());
}
BENCHMARK(ChatTextParagraphStreamed)->Arg(6'000)->Arg(24'000)->Arg(96'000)->Unit(benchmark::kMillisecond);

} // namespace
