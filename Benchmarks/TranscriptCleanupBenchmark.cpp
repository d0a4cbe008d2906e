// The acceptance test of a corrected transcript at its worst: 40,000 characters each side, a
// rewrite that passes every rule up to the word-order one, so the word order is compared in
// full. Beside it, the hesitation clean-up and the list formats over a transcript
// of the same length, transcripts of numbers at 1x, 10x and 100x, and text written without
// spaces.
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

// A transcript of numbers, the words every cleaner keeps: `words` of them, a hesitation after
// every seventh. At 1x, 10x and 100x the time grows as the length does.
QString digitTranscript(qsizetype words)
{
    QStringList said;
    for (qsizetype i = 0; i < words; ++i) {
        said.append(QString::number((i * 7919) % 100000));
        if (i % 7 == 6)
            said.append(i % 2 == 0 ? u"um"_s : u"uh,"_s);
    }
    return said.join(u' ');
}

void BM_AcceptedDigits(benchmark::State &state)
{
    const QString original = digitTranscript(state.range(0));
    const QString candidate = original + u'.';
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::accepted(candidate, original, false));
    state.counters["words"] = double(state.range(0));
}
BENCHMARK(BM_AcceptedDigits)->ArgName("words")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RemoveHesitationsDigits(benchmark::State &state)
{
    const QString text = digitTranscript(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::removeHesitations(text));
    state.counters["words"] = double(state.range(0));
}
BENCHMARK(BM_RemoveHesitationsDigits)
    ->ArgName("words")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Text written without spaces, the transcript's longest (40,000 characters) and a tenth and a
// hundredth of it: Thai (0), Chinese (1) or digits (2), a hesitation at its end.
QString unspacedRun(int script, qsizetype characters)
{
    static const QChar first[] = { QChar(0x0E01), QChar(0x4E2D), u'0' };
    QString run;
    run.reserve(characters + 3);
    for (qsizetype i = 0; i < characters; ++i)
        run.append(QChar(char16_t(first[script].unicode() + i % 10)));
    return run + u" um"_s;
}

void BM_CleanupUnspacedRun(benchmark::State &state)
{
    const QString text = unspacedRun(int(state.range(0)), state.range(1));
    const QString candidate = text.left(text.size() - 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TranscriptCleanup::removeHesitations(text));
        benchmark::DoNotOptimize(TranscriptCleanup::accepted(candidate, text, false));
    }
}
BENCHMARK(BM_CleanupUnspacedRun)
    ->ArgNames({ "script", "characters" })
    ->ArgsProduct({ { 0, 1, 2 }, { 400, 4000, 40000 } })
    ->Unit(benchmark::kMillisecond);

void BM_FormatMarkdown(benchmark::State &state)
{
    const QString text = u"Groceries: milk, eggs, bread, tea, rice, beans, and apples"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(TranscriptCleanup::format(text, WritingFormat::markdown));
}
BENCHMARK(BM_FormatMarkdown)->Unit(benchmark::kMicrosecond);

} // namespace
