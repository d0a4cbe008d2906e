// Reading a file's diff into numbered lines: the cost must grow in step with the diff
// (doubling the diff at most about doubles the time), a diff of several megabytes must read
// in a small fraction of a redraw, and one very long line or a huge added file must be no
// worse than ordinary text of the same size. The diffs are git's own output for fixed-seed
// edits of this machine's headers and Python files and of generated JSON. As a yardstick,
// `git apply --numstat` reads the same diff in a child process (start-up included).
#include "CountingAllocator.h"
#include "FilesCorpus.h"

#include "Agentd/NativeCommand.h"
#include "Files/UnifiedDiff.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::bench;

namespace {

constexpr std::int64_t diffBenchKiB = 1024;

const FilesCorpus::Case *diffBenchCase(benchmark::State &state, FilesCorpus::Kind kind)
{
    QString error;
    const FilesCorpus::Case *corpus = FilesCorpus::get(kind, state.range(0) * diffBenchKiB, error);
    if (corpus == nullptr)
        state.SkipWithError(qPrintable(error));
    return corpus;
}

// The reading must agree with git on what the diff adds and removes, or the timing is of
// something else.
bool diffBenchAgreesWithGit(benchmark::State &state, const FilesCorpus::Case &corpus, const UnifiedDiff::Diff &diff)
{
    std::int64_t added = 0;
    std::int64_t deleted = 0;
    for (const UnifiedDiff::Line &line : diff.lines) {
        added += line.kind == UnifiedDiff::Line::Kind::added;
        deleted += line.kind == UnifiedDiff::Line::Kind::deleted;
    }
    if (added == corpus.added && deleted == corpus.deleted)
        return true;
    state.SkipWithError(qPrintable(u"read %1 added and %2 deleted lines, git counts %3 and %4"_s.arg(added)
                                       .arg(deleted)
                                       .arg(corpus.added)
                                       .arg(corpus.deleted)));
    return false;
}

void UnifiedDiffParse(benchmark::State &state, FilesCorpus::Kind kind)
{
    const FilesCorpus::Case *corpus = diffBenchCase(state, kind);
    if (corpus == nullptr || !diffBenchAgreesWithGit(state, *corpus, UnifiedDiff::parse(corpus->hunkText)))
        return;
    for (auto _ : state) {
        UnifiedDiff::Diff diff = UnifiedDiff::parse(corpus->hunkText);
        benchmark::DoNotOptimize(diff.lines.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * corpus->hunkBytes);
    state.SetItemsProcessed(state.iterations() * corpus->hunkLines);
    state.counters["diff_bytes"] = double(corpus->hunkBytes);
}

// Reading and then pairing into side-by-side rows, as the two-column view does.
void UnifiedDiffSideBySide(benchmark::State &state, FilesCorpus::Kind kind)
{
    const FilesCorpus::Case *corpus = diffBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    for (auto _ : state) {
        const UnifiedDiff::Diff diff = UnifiedDiff::parse(corpus->hunkText);
        std::vector<UnifiedDiff::Row> rows = UnifiedDiff::sideBySide(diff.lines);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * corpus->hunkBytes);
    state.SetItemsProcessed(state.iterations() * corpus->hunkLines);
}

// What the lines cost in memory next to the diff text they view: the peak while reading and
// what the result keeps, per byte of UTF-8 diff text. The caller's text itself is not
// counted (the reading shares it, it never copies it).
void UnifiedDiffMemory(benchmark::State &state, FilesCorpus::Kind kind)
{
    if (!CountingAllocator::available()) {
        state.SkipWithError("allocation counting is off in sanitizer builds");
        return;
    }
    const FilesCorpus::Case *corpus = diffBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    std::int64_t kept = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        CountingAllocator::start();
        {
            UnifiedDiff::Diff diff = UnifiedDiff::parse(corpus->hunkText);
            benchmark::DoNotOptimize(diff.lines.data());
            kept = CountingAllocator::current();
        }
        CountingAllocator::stop();
        peak = CountingAllocator::peak();
    }
    state.counters["peak_per_byte"] = double(peak) / double(corpus->hunkBytes);
    state.counters["kept_per_byte"] = double(kept) / double(corpus->hunkBytes);
    state.counters["kept_per_line"] = double(kept) / double(corpus->hunkLines);
}

// The yardstick: git reading the same whole diff (its headers included), counting added and
// deleted lines. Timed by hand around the child's run, start-up and all.
void GitApplyNumstat(benchmark::State &state, FilesCorpus::Kind kind)
{
    const FilesCorpus::Case *corpus = diffBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    const QByteArray expected = QByteArray::number(corpus->added) + '\t' + QByteArray::number(corpus->deleted) + '\t';
    for (auto _ : state) {
        NativeCommand::Result result;
        const auto started = std::chrono::steady_clock::now();
        try {
            result = NativeCommand::runBlocking(u"/usr/bin/git"_s, { u"apply"_s, u"--numstat"_s, corpus->diffPath },
                                                std::nullopt, 300, false);
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (result.status != 0 || !result.output.startsWith(expected)) {
            state.SkipWithError(qPrintable(u"git apply --numstat gave status %1: %2"_s.arg(result.status).arg(
                QString::fromUtf8(result.output.left(200)))));
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * corpus->diffBytes);
}

void diffBenchSizes(benchmark::internal::Benchmark *benchmark)
{
    for (const std::int64_t kib : { 512, 1024, 2048, 4096, 8192 })
        benchmark->Arg(kib);
    benchmark->Unit(benchmark::kMillisecond);
}

void diffBenchHardSize(benchmark::internal::Benchmark *benchmark)
{
    for (const std::int64_t kib : { 2048, 4096, 8192 })
        benchmark->Arg(kib);
    benchmark->Unit(benchmark::kMillisecond);
}

using DiffBenchKind = FilesCorpus::Kind;

BENCHMARK_CAPTURE(UnifiedDiffParse, cpp_headers, DiffBenchKind::cppHeaders)->Apply(diffBenchSizes);
BENCHMARK_CAPTURE(UnifiedDiffParse, python, DiffBenchKind::python)->Apply(diffBenchSizes);
BENCHMARK_CAPTURE(UnifiedDiffParse, json, DiffBenchKind::json)->Apply(diffBenchSizes);
BENCHMARK_CAPTURE(UnifiedDiffParse, one_long_line, DiffBenchKind::oneLongLine)->Apply(diffBenchHardSize);
BENCHMARK_CAPTURE(UnifiedDiffParse, open_comment, DiffBenchKind::openComment)->Apply(diffBenchHardSize);
BENCHMARK_CAPTURE(UnifiedDiffParse, backslashes, DiffBenchKind::backslashes)->Apply(diffBenchHardSize);
BENCHMARK_CAPTURE(UnifiedDiffParse, spaces, DiffBenchKind::spaces)->Apply(diffBenchHardSize);

BENCHMARK_CAPTURE(UnifiedDiffSideBySide, cpp_headers, DiffBenchKind::cppHeaders)->Apply(diffBenchSizes);

BENCHMARK_CAPTURE(UnifiedDiffMemory, cpp_headers, DiffBenchKind::cppHeaders)->Apply(diffBenchSizes)->Iterations(1);
BENCHMARK_CAPTURE(UnifiedDiffMemory, python, DiffBenchKind::python)->Arg(8192)->Iterations(1);
BENCHMARK_CAPTURE(UnifiedDiffMemory, json, DiffBenchKind::json)->Arg(8192)->Iterations(1);
BENCHMARK_CAPTURE(UnifiedDiffMemory, open_comment, DiffBenchKind::openComment)->Arg(8192)->Iterations(1);

BENCHMARK_CAPTURE(GitApplyNumstat, cpp_headers, DiffBenchKind::cppHeaders)->Apply(diffBenchSizes)->UseManualTime();
BENCHMARK_CAPTURE(GitApplyNumstat, python, DiffBenchKind::python)->Apply(diffBenchSizes)->UseManualTime();
BENCHMARK_CAPTURE(GitApplyNumstat, json, DiffBenchKind::json)->Apply(diffBenchSizes)->UseManualTime();
BENCHMARK_CAPTURE(GitApplyNumstat, one_long_line, DiffBenchKind::oneLongLine)->Apply(diffBenchHardSize)->UseManualTime();
BENCHMARK_CAPTURE(GitApplyNumstat, open_comment, DiffBenchKind::openComment)->Apply(diffBenchHardSize)->UseManualTime();

} // namespace
