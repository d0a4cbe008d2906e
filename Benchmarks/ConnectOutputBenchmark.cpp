// Reading a command-line sign-in's output for the long-lived token. The reading runs again
// after every chunk the tool prints, so its cost must grow in step with the output (doubling
// the output at most about doubles the time) up to the cap the output is cut to. Ordinary
// output is a full-screen sign-in page redrawn with colours and cursor moves, the token at
// its end; the hard case is nothing but token prefixes, each the start of a candidate that
// runs to the end of the output. Both are also read the way a session reads them: after each
// 16 KB chunk as it arrives.
#include "Credentials/ConnectOutput.h"

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr std::int64_t outputBenchKiB = 1024;
constexpr qsizetype outputBenchChunk = 16 * 1024;

enum class OutputBenchKind { ordinary, prefixRun };

QByteArray outputBenchToken()
{
    QByteArray body;
    for (int i = 0; i < 95; ++i)
        body.append("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"[i % 64]);
    return ConnectOutput::tokenPrefix().toLatin1() + body;
}

// `bytes` of output, the last of it the token and the sentence after it where there is one.
QByteArray outputBenchText(OutputBenchKind kind, qsizetype bytes)
{
    if (kind == OutputBenchKind::prefixRun)
        return ConnectOutput::tokenPrefix()
            .toLatin1()
            .repeated(bytes / ConnectOutput::tokenPrefix().size() + 1)
            .left(bytes);
    const QByteArray frame = "\x1B[2J\x1B[H\x1B[1m Welcome to Claude Code \x1B[0m\r\n"
                             "\x1B[2m Browser didn't open? Use the url below to sign in:\x1B[0m\r\n\r\n"
                             "https://claude.ai/oauth/authorize?code=true&client_id=abc&state=xyz\r\n\r\n"
                             "\x1B[36m Paste code here if prompted > \x1B[0m\x1B[?25h\x1B[K\r\n";
    const QByteArray ending
        = "\r\n\x1B[32m" + outputBenchToken() + "\x1B[0m\r\n\r\nStore this token somewhere safe.\r\n";
    const qsizetype frames = std::max<qsizetype>(0, (bytes - ending.size()) / frame.size());
    return frame.repeated(frames) + ending;
}

// The reading must find the token in ordinary output and nothing among bare prefixes, or the
// timing is of something else.
bool outputBenchReadsRight(benchmark::State &state, OutputBenchKind kind, const ConnectOutput &output)
{
    const std::optional<QString> token = output.claudeToken();
    const bool right
        = kind == OutputBenchKind::ordinary ? token == QString::fromLatin1(outputBenchToken()) : !token.has_value();
    if (!right)
        state.SkipWithError("the output was read wrongly");
    return right;
}

void ConnectOutputToken(benchmark::State &state, OutputBenchKind kind)
{
    ConnectOutput output;
    output.append(outputBenchText(kind, state.range(0) * outputBenchKiB));
    if (!outputBenchReadsRight(state, kind, output))
        return;
    for (auto _ : state) {
        std::optional<QString> token = output.claudeToken();
        benchmark::DoNotOptimize(token);
    }
    state.SetBytesProcessed(state.iterations() * output.raw().size());
}

void ConnectOutputTokenPerChunk(benchmark::State &state, OutputBenchKind kind)
{
    const QByteArray text = outputBenchText(kind, state.range(0) * outputBenchKiB);
    for (auto _ : state) {
        ConnectOutput output;
        for (qsizetype at = 0; at < text.size(); at += outputBenchChunk) {
            output.append(text.mid(at, outputBenchChunk));
            std::optional<QString> token = output.claudeToken();
            benchmark::DoNotOptimize(token);
        }
    }
    ConnectOutput whole;
    whole.append(text);
    outputBenchReadsRight(state, kind, whole);
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Up to the cap: past it the output is cut back before it is read.
constexpr std::int64_t outputBenchCapKiB = ConnectOutput::boundBytes / outputBenchKiB;

void outputBenchSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(outputBenchCapKiB / 4)
        ->Arg(outputBenchCapKiB / 2)
        ->Arg(outputBenchCapKiB)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ConnectOutputToken, ordinary, OutputBenchKind::ordinary)->Apply(outputBenchSizes);
BENCHMARK_CAPTURE(ConnectOutputToken, prefix_run, OutputBenchKind::prefixRun)->Apply(outputBenchSizes);
BENCHMARK_CAPTURE(ConnectOutputTokenPerChunk, ordinary, OutputBenchKind::ordinary)
    ->Arg(outputBenchCapKiB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConnectOutputTokenPerChunk, prefix_run, OutputBenchKind::prefixRun)
    ->Arg(outputBenchCapKiB)
    ->Unit(benchmark::kMillisecond);

} // namespace
