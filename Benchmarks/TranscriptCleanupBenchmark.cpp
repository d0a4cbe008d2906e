// The acceptance test of a corrected transcript at its worst: 40,000 characters each side, a
// rewrite that passes every rule up to the word-order one, so the whole common-subsequence
// table is filled. Beside it, the hesitation clean-up and the list formats over a transcript
// of the same length.
#include "Dictation/TranscriptCleanup.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

QString longTranscript(qsizetype characters)
{
    static const QStringList words = { u"we"_s, u"should"_s, u"um"_s, u"check"_s, u"the"_s, u"logs"_s,
        u"before"_s, u"lunch"_s, u"and"_s, u"then"_s, u"uh"_s, u"ship"_s, u"it"_s, u"carefully"_s };
    QString text;
    for (qsizetype i = 0; text.size() < characters; ++i)
        text += words[i % words.size()] + (i % 17 == 16 ? u". "_s : u" "_s);
    return text.left(characters);
}

void BM_AcceptedAtItsWorst(benchmark::State &state)
{
    const QString original = longTranscript(40000);
    // Same words, first letter capitalised and a final stop: every rule passes.
    const QString candidate = original.left(1).toUpper() + original.mid(1) + u'.';
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::accepted(candidate, original, false));
}
BENCHMARK(BM_AcceptedAtItsWorst)->Unit(benchmark::kMillisecond);

void BM_RemoveHesitations(benchmark::State &state)
{
    const QString text = longTranscript(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::removeHesitations(text));
}
BENCHMARK(BM_RemoveHesitations)->Arg(400)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_FormatMarkdown(benchmark::State &state)
{
    const QString text = u"Groceries: milk, eggs, bread, tea, rice, beans, and apples"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::format(text, WritingFormat::markdown));
}
BENCHMARK(BM_FormatMarkdown)->Unit(benchmark::kMicrosecond);

} // namespace
