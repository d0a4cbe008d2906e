// Colouring a file for the preview: lines per second over this machine's headers and Python
// files and over generated JSON, with the time growing in step with the text (doubling the
// text at most about doubles the time), and no worse on one huge line, a block comment that
// never closes, or long runs of backslashes or spaces. Tokens are spans over the text, so the
// memory a reading keeps is a small multiple of the text. As a yardstick, GNU
// source-highlight colours the same files in a child process (start-up included).
#include "CountingAllocator.h"
#include "FilesCorpus.h"

#include "Agentd/NativeCommand.h"
#include "Files/SyntaxTokens.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::bench;

namespace {

constexpr std::int64_t tokensBenchKiB = 1024;

const FilesCorpus::Case *tokensBenchCase(benchmark::State &state, FilesCorpus::Kind kind)
{
    QString error;
    const FilesCorpus::Case *corpus = FilesCorpus::get(kind, state.range(0) * tokensBenchKiB, error);
    if (corpus == nullptr)
        state.SkipWithError(qPrintable(error));
    return corpus;
}

// Every line must come back, its tokens covering it exactly, or the timing is of something
// else.
bool tokensBenchCoverText(benchmark::State &state, const FilesCorpus::Case &corpus,
                          const QList<SyntaxTokens::LineTokens> &lines)
{
    if (lines.size() != corpus.fileLines) {
        state.SkipWithError(qPrintable(u"%1 lines tokenized, the text has %2"_s.arg(lines.size()).arg(corpus.fileLines)));
        return false;
    }
    qsizetype covered = 0;
    for (const SyntaxTokens::LineTokens &line : lines) {
        qsizetype at = 0;
        for (const SyntaxTokens::Token &token : line.tokens) {
            if (token.offset != at) {
                state.SkipWithError(qPrintable(u"the tokens of the line at %1 leave a gap"_s.arg(line.start)));
                return false;
            }
            at += token.length;
        }
        if (at != line.length) {
            state.SkipWithError(qPrintable(u"the tokens of the line at %1 do not cover it"_s.arg(line.start)));
            return false;
        }
        covered += line.length;
    }
    // Every unit but the line feeds between the lines.
    if (covered + lines.size() - 1 != corpus.fileText.size()) {
        state.SkipWithError("the lines do not cover the text");
        return false;
    }
    return true;
}

void SyntaxTokensLines(benchmark::State &state, FilesCorpus::Kind kind)
{
    const FilesCorpus::Case *corpus = tokensBenchCase(state, kind);
    if (corpus == nullptr
        || !tokensBenchCoverText(state, *corpus, SyntaxTokens::lines(corpus->fileText, corpus->fileName)))
        return;
    for (auto _ : state) {
        QList<SyntaxTokens::LineTokens> lines = SyntaxTokens::lines(corpus->fileText, corpus->fileName);
        benchmark::DoNotOptimize(lines.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * corpus->fileLines);
    state.SetBytesProcessed(state.iterations() * corpus->fileBytes);
    state.counters["file_bytes"] = double(corpus->fileBytes);
}

// The diff view's way: one line at a time through one state, every line of the diff.
void SyntaxTokensDiffLines(benchmark::State &state, FilesCorpus::Kind kind)
{
    const FilesCorpus::Case *corpus = tokensBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    const SyntaxTokens::Language language = SyntaxTokens::language(corpus->fileName);
    const QStringView text(corpus->hunkText);
    for (auto _ : state) {
        SyntaxTokens::State carried;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype feed = text.indexOf(u'\n', start);
            if (feed < 0)
                feed = text.size();
            if (!text.sliced(start).startsWith(u"@@") && feed > start) {
                QList<SyntaxTokens::Token> tokens =
                    SyntaxTokens::line(text.sliced(start + 1, feed - start - 1), language, carried);
                benchmark::DoNotOptimize(tokens.data());
            }
            start = feed + 1;
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus->hunkLines);
    state.SetBytesProcessed(state.iterations() * corpus->hunkBytes);
}

// What the tokens cost in memory, per byte of UTF-8 text: the peak while tokenizing and what
// the result keeps. The text itself is the caller's and is not counted.
void SyntaxTokensMemory(benchmark::State &state, FilesCorpus::Kind kind)
{
    if (!CountingAllocator::available()) {
        state.SkipWithError("allocation counting is off in sanitizer builds");
        return;
    }
    const FilesCorpus::Case *corpus = tokensBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    std::int64_t kept = 0;
    std::int64_t peak = 0;
    std::int64_t tokens = 0;
    for (auto _ : state) {
        CountingAllocator::start();
        {
            QList<SyntaxTokens::LineTokens> lines = SyntaxTokens::lines(corpus->fileText, corpus->fileName);
            benchmark::DoNotOptimize(lines.data());
            kept = CountingAllocator::current();
            CountingAllocator::stop();
            tokens = 0;
            for (const SyntaxTokens::LineTokens &line : std::as_const(lines))
                tokens += line.tokens.size();
        }
        peak = CountingAllocator::peak();
    }
    state.counters["peak_per_byte"] = double(peak) / double(corpus->fileBytes);
    state.counters["kept_per_byte"] = double(kept) / double(corpus->fileBytes);
    state.counters["tokens_per_line"] = double(tokens) / double(corpus->fileLines);
}

// The yardstick: GNU source-highlight colouring the same file for a terminal, its output
// thrown away. Timed by hand around the child's run, start-up and all.
void SourceHighlight(benchmark::State &state, FilesCorpus::Kind kind)
{
    const QString program = u"/usr/bin/source-highlight"_s;
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError("GNU source-highlight is not installed (Debian package source-highlight; "
                            "scripts/install-deps installs it): no reference figure");
        return;
    }
    const FilesCorpus::Case *corpus = tokensBenchCase(state, kind);
    if (corpus == nullptr)
        return;
    const QTemporaryDir output;
    const QStringList arguments { u"--src-lang="_s + corpus->highlightLanguage, u"--out-format=esc"_s,
                                  u"--input="_s + corpus->filePath, u"--output="_s + output.filePath(u"out"_s) };
    constexpr double highlightLimit = 120;
    for (auto _ : state) {
        NativeCommand::Result result;
        const auto started = std::chrono::steady_clock::now();
        try {
            result = NativeCommand::runBlocking(program, arguments, std::nullopt, highlightLimit, true);
        } catch (const std::exception &failure) {
            state.SkipWithError(qPrintable(u"source-highlight did not finish within %1 s: %2"_s.arg(highlightLimit).arg(
                QString::fromUtf8(failure.what()))));
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (result.status != 0) {
            state.SkipWithError(qPrintable(u"source-highlight ended with %1: %2"_s.arg(result.status).arg(
                QString::fromUtf8(result.output.left(200)))));
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus->fileLines);
    state.SetBytesProcessed(state.iterations() * corpus->fileBytes);
}

void tokensBenchSizes(benchmark::internal::Benchmark *benchmark)
{
    for (const std::int64_t kib : { 512, 1024, 2048, 4096, 8192 })
        benchmark->Arg(kib);
    benchmark->Unit(benchmark::kMillisecond);
}

void tokensBenchHardSize(benchmark::internal::Benchmark *benchmark)
{
    for (const std::int64_t kib : { 2048, 4096, 8192 })
        benchmark->Arg(kib);
    benchmark->Unit(benchmark::kMillisecond);
}

using TokensBenchKind = FilesCorpus::Kind;

BENCHMARK_CAPTURE(SyntaxTokensLines, cpp_headers, TokensBenchKind::cppHeaders)->Apply(tokensBenchSizes);
BENCHMARK_CAPTURE(SyntaxTokensLines, python, TokensBenchKind::python)->Apply(tokensBenchSizes);
BENCHMARK_CAPTURE(SyntaxTokensLines, json, TokensBenchKind::json)->Apply(tokensBenchSizes);
BENCHMARK_CAPTURE(SyntaxTokensLines, one_long_line, TokensBenchKind::oneLongLine)->Apply(tokensBenchHardSize);
BENCHMARK_CAPTURE(SyntaxTokensLines, open_comment, TokensBenchKind::openComment)->Apply(tokensBenchHardSize);
BENCHMARK_CAPTURE(SyntaxTokensLines, backslashes, TokensBenchKind::backslashes)->Apply(tokensBenchHardSize);
BENCHMARK_CAPTURE(SyntaxTokensLines, spaces, TokensBenchKind::spaces)->Apply(tokensBenchHardSize);

BENCHMARK_CAPTURE(SyntaxTokensDiffLines, cpp_headers, TokensBenchKind::cppHeaders)->Apply(tokensBenchSizes);

BENCHMARK_CAPTURE(SyntaxTokensMemory, cpp_headers, TokensBenchKind::cppHeaders)->Apply(tokensBenchSizes)->Iterations(1);
BENCHMARK_CAPTURE(SyntaxTokensMemory, python, TokensBenchKind::python)->Arg(8192)->Iterations(1);
BENCHMARK_CAPTURE(SyntaxTokensMemory, json, TokensBenchKind::json)->Arg(8192)->Iterations(1);
BENCHMARK_CAPTURE(SyntaxTokensMemory, open_comment, TokensBenchKind::openComment)->Arg(8192)->Iterations(1);

BENCHMARK_CAPTURE(SourceHighlight, cpp_headers, TokensBenchKind::cppHeaders)->Apply(tokensBenchSizes)->UseManualTime();
BENCHMARK_CAPTURE(SourceHighlight, python, TokensBenchKind::python)->Apply(tokensBenchSizes)->UseManualTime();
BENCHMARK_CAPTURE(SourceHighlight, json, TokensBenchKind::json)->Apply(tokensBenchSizes)->UseManualTime();
// source-highlight slows down with the square of a line's length: a single line of 64 KiB
// already takes it more than a minute, so its long-line shapes are measured at 16 and 32 KiB.
BENCHMARK_CAPTURE(SourceHighlight, one_long_line, TokensBenchKind::oneLongLine)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(SourceHighlight, backslashes, TokensBenchKind::backslashes)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(SourceHighlight, open_comment, TokensBenchKind::openComment)->Apply(tokensBenchHardSize)->UseManualTime();
BENCHMARK_CAPTURE(SourceHighlight, spaces, TokensBenchKind::spaces)->Apply(tokensBenchHardSize)->UseManualTime();

} // namespace
