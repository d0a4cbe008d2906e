// The Files tab's right pane. A diff is read into code lines once per diff and style shown:
// `unified` and `side` of a diff just under 2 MB (larger ones arrive flagged too large and are
// never drawn) must take a small part of a second, and their lines' memory must stay a small
// multiple of the diff. A whole 2 MB text read into numbered lines for the preview likewise.
// The code pane's first paint, from lines in hand, must not grow with the file: 5,000 and
// 50,000 lines cost the same, since only the rows in sight are drawn. The texts and diffs are
// git's own, of fixed-seed edits of this machine's headers (FilesCorpus).
#include "CountingAllocator.h"
#include "FilesCorpus.h"

#include "Design/WorkspaceFont.h"
#include "Files/UnifiedDiff.h"
#include "Shell/AgentFiles/FileDiffView.h"
#include "Shell/AgentFiles/FilesCode.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::bench;

namespace {

constexpr std::int64_t paneBenchKiB = 1024;
constexpr qsizetype paneBenchUnder2MB = 2 * 1024 * 1024 - 1;

// The largest edited-header case whose diff stays under 2 MB.
const FilesCorpus::Case *paneBenchDiff(benchmark::State &state)
{
    QString error;
    const FilesCorpus::Case *found = nullptr;
    for (std::int64_t kib = 8192; kib >= 512; kib -= 512) {
        found = FilesCorpus::get(FilesCorpus::Kind::cppHeaders, kib * paneBenchKiB, error);
        if (found == nullptr) {
            state.SkipWithError(qPrintable(error));
            return nullptr;
        }
        if (found->hunkBytes <= paneBenchUnder2MB)
            return found;
    }
    return found;
}

void paneBenchColumns(const UnifiedDiff::Diff &parsed, const QString &path)
{
    const std::vector<UnifiedDiff::Row> rows = UnifiedDiff::sideBySide(parsed.lines);
    std::vector<std::optional<UnifiedDiff::Side>> lefts;
    std::vector<std::optional<UnifiedDiff::Side>> rights;
    lefts.reserve(rows.size());
    rights.reserve(rows.size());
    for (const UnifiedDiff::Row &row : rows) {
        lefts.push_back(row.left);
        rights.push_back(row.right);
    }
    benchmark::DoNotOptimize(FileDiffView::side(lefts, path, CodeView::Line::Kind::deleted));
    benchmark::DoNotOptimize(FileDiffView::side(rights, path, CodeView::Line::Kind::added));
}

void paneBenchCounters(benchmark::State &state, std::int64_t bytes, std::int64_t lines)
{
    state.counters["input_bytes"] = double(bytes);
    state.counters["input_lines"] = double(lines);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void FileDiffViewUnified(benchmark::State &state)
{
    const FilesCorpus::Case *corpus = paneBenchDiff(state);
    if (corpus == nullptr)
        return;
    const UnifiedDiff::Diff parsed = UnifiedDiff::parse(corpus->hunkText);
    for (auto _ : state)
        benchmark::DoNotOptimize(FileDiffView::unified(parsed.lines, corpus->fileName));
    paneBenchCounters(state, corpus->hunkBytes, corpus->hunkLines);
}
BENCHMARK(FileDiffViewUnified)->Unit(benchmark::kMillisecond);

void FileDiffViewSide(benchmark::State &state)
{
    const FilesCorpus::Case *corpus = paneBenchDiff(state);
    if (corpus == nullptr)
        return;
    const UnifiedDiff::Diff parsed = UnifiedDiff::parse(corpus->hunkText);
    for (auto _ : state)
        paneBenchColumns(parsed, corpus->fileName);
    paneBenchCounters(state, corpus->hunkBytes, corpus->hunkLines);
}
BENCHMARK(FileDiffViewSide)->Unit(benchmark::kMillisecond);

// What the lines of each reading hold once made, and at most while they are made, against the
// size of the text they come from (UTF-16 in memory: twice its UTF-8 bytes for ASCII).
void FileDiffViewMemory(benchmark::State &state)
{
    if (!CountingAllocator::available()) {
        state.SkipWithError("the allocator is not counted in this build");
        return;
    }
    const FilesCorpus::Case *diffCase = paneBenchDiff(state);
    if (diffCase == nullptr)
        return;
    const UnifiedDiff::Diff parsed = UnifiedDiff::parse(diffCase->hunkText);
    const QString diffPath = diffCase->fileName;
    const std::int64_t diffBytes = diffCase->hunkBytes;
    QString error;
    const FilesCorpus::Case *text = FilesCorpus::get(FilesCorpus::Kind::cppHeaders, 2048 * paneBenchKiB, error);
    if (text == nullptr) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::int64_t unifiedPeak = 0;
    std::int64_t unifiedKept = 0;
    std::int64_t sidePeak = 0;
    std::int64_t filePeak = 0;
    std::int64_t fileKept = 0;
    for (auto _ : state) {
        CountingAllocator::start();
        {
            const QList<CodeView::Line> lines = FileDiffView::unified(parsed.lines, diffPath);
            unifiedKept = CountingAllocator::current();
        }
        CountingAllocator::stop();
        unifiedPeak = CountingAllocator::peak();
        CountingAllocator::start();
        paneBenchColumns(parsed, diffPath);
        CountingAllocator::stop();
        sidePeak = CountingAllocator::peak();
        CountingAllocator::start();
        {
            const QList<CodeView::Line> lines = FilesCode::numbered(text->fileText, text->fileName);
            fileKept = CountingAllocator::current();
        }
        CountingAllocator::stop();
        filePeak = CountingAllocator::peak();
    }
    state.counters["diff_bytes"] = double(diffBytes);
    state.counters["unified_kept_per_diff_byte"] = double(unifiedKept) / double(diffBytes);
    state.counters["unified_peak_per_diff_byte"] = double(unifiedPeak) / double(diffBytes);
    state.counters["side_peak_per_diff_byte"] = double(sidePeak) / double(diffBytes);
    state.counters["text_bytes"] = double(text->fileBytes);
    state.counters["file_kept_per_text_byte"] = double(fileKept) / double(text->fileBytes);
    state.counters["file_peak_per_text_byte"] = double(filePeak) / double(text->fileBytes);
}
BENCHMARK(FileDiffViewMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A whole 2 MB text, as the preview reads it.
void FilesCodeNumbered(benchmark::State &state)
{
    QString error;
    const FilesCorpus::Case *text = FilesCorpus::get(FilesCorpus::Kind::cppHeaders, 2048 * paneBenchKiB, error);
    if (text == nullptr) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FilesCode::numbered(text->fileText, text->fileName));
    paneBenchCounters(state, text->fileBytes, text->fileLines);
}
BENCHMARK(FilesCodeNumbered)->Unit(benchmark::kMillisecond);

// The pane made from lines in hand and painted once at 800 × 900, as it first shows.
void FilesCodeFirstPaint(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    QString source;
    for (qint64 line = 0; line < state.range(0); ++line)
        source += u"    total += values[%1] * 2; // doubled\n"_s.arg(line);
    const QList<CodeView::Line> lines = FilesCode::numbered(source, u"sum.cpp"_s);
    QImage picture(800 * 2, 900 * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    for (auto _ : state) {
        FilesCode pane({ .lines = lines });
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(800, 900);
        pane.show();
        picture.fill(Qt::transparent);
        pane.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["lines"] = double(state.range(0));
}
BENCHMARK(FilesCodeFirstPaint)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same pane's paint alone, once made: the rows in sight and nothing else.
void FilesCodePaint(benchmark::State &state)
{
    WorkspaceFont::registerUnbundled();
    QString source;
    for (qint64 line = 0; line < state.range(0); ++line)
        source += u"    total += values[%1] * 2; // doubled\n"_s.arg(line);
    FilesCode pane({ .lines = FilesCode::numbered(source, u"sum.cpp"_s) });
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.resize(800, 900);
    pane.show();
    QImage picture(800 * 2, 900 * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        pane.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["lines"] = double(state.range(0));
}
BENCHMARK(FilesCodePaint)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
