// A 40,000-character transcript built from its confirmed segments, one append at a time, as a
// long dictation delivers it: the length is kept as the text grows, so no append counts the
// whole text again.
#include "DictationTranscript.h"

#include <benchmark/benchmark.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

void BM_TranscriptBuiltSegmentBySegment(benchmark::State &state)
{
    const QString segment = u"and then we checked the logs before lunch"_s;
    for (auto _ : state) {
        DictationTranscript transcript;
        qint64 sequence = 0;
        while (transcript.text().size() + segment.size() + 1 <= DictationTranscript::maximumLength)
            transcript.append(++sequence, segment);
        benchmark::DoNotOptimize(transcript.text().size());
        state.counters["segments"] = double(sequence);
    }
}
BENCHMARK(BM_TranscriptBuiltSegmentBySegment)->Unit(benchmark::kMillisecond);

} // namespace
