// The Files tab's left pane over a folder of 10,000 entries read in twenty pages of 500, on
// the offscreen platform: reading all twenty pages into the pane with a redraw after each,
// then one toggle of a small folder above it, which moves every row below. Only the rows
// near the 800-point viewport have widgets, so the cost of a page or a toggle is the
// session's rows plus what shows; the counters give the row widgets given props per step, and
// the session's reading of its rows alone is measured beside them.
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesRowList.h"
#include "Shell/AgentFiles/FilesTreeView.h"

#include "Design/WorkspaceFont.h"
#include "Files/FilesReading.h"

#include "Support/RunTask.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

constexpr int treeBenchPage = 500;
constexpr int treeBenchEntries = 10'000;

// A workspace answered at once: "a-small" with three files, then "big" with 10,000.
class TreeBenchReader final : public FilesReading
{
public:
    QCoro::Task<FilesListing> browse(QString path, std::optional<QString> cursor, std::optional<int>) override
    {
        FilesListing listing {
            .source = FilesSource::live, .path = path, .total = 0, .next = std::nullopt, .entries = {}
        };
        if (path.isEmpty()) {
            listing.entries = { FilesEntry { u"a-small"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt },
                FilesEntry { u"big"_s, FilesEntryKind(u"folder"_s), std::nullopt, std::nullopt } };
            listing.total = 2;
        } else if (path == u"a-small"_s) {
            for (int i = 0; i < 3; ++i)
                listing.entries.append(
                    FilesEntry { u"file-%1.txt"_s.arg(i), FilesEntryKind(u"file"_s), 120, std::nullopt });
            listing.total = 3;
        } else {
            const int from = cursor ? cursor->toInt() : 0;
            for (int i = from; i < std::min(from + treeBenchPage, treeBenchEntries); ++i)
                listing.entries.append(FilesEntry { u"entry-%1.log"_s.arg(i, 5, 10, QLatin1Char('0')),
                    FilesEntryKind(u"file"_s), qint64(i) * 37, std::nullopt });
            listing.total = treeBenchEntries;
            if (from + treeBenchPage < treeBenchEntries)
                listing.next = QString::number(from + treeBenchPage);
        }
        co_return listing;
    }
    QCoro::Task<FilesSearchResult> search(QString, std::optional<QString>) override { co_return FilesSearchResult {}; }
    QCoro::Task<FilesPreview> preview(QString) override { co_return FilesPreview {}; }
    QCoro::Task<FilesVersionList> versions() override { co_return FilesVersionList {}; }
    QCoro::Task<FilesChangedList> changed(FilesSince) override { co_return FilesChangedList {}; }
    QCoro::Task<FilesDiff> diff(QString, FilesSince) override { co_return FilesDiff {}; }
    QCoro::Task<FilesDownload> download(std::optional<QString>, bool, QUrl) override { co_return FilesDownload {}; }
};

struct TreeBenchPane
{
    std::shared_ptr<FilesModel> model
        = std::make_shared<FilesModel>(u"agt-bench"_s, std::make_shared<TreeBenchReader>());
    FilesTreeView view { { .model = model.get(), .place = FilesRules::Place::copy() } };

    TreeBenchPane()
    {
        WorkspaceFont::registerUnbundled();
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(360, 800);
        view.show();
        step(model->session().load());
    }

    // One session call to its end, then the pane's redraw.
    static void step(QCoro::Task<void> task)
    {
        runTask(std::move(task));
        QApplication::processEvents();
    }

    void readAll()
    {
        step(model->session().toggle(u"big"_s));
        for (int page = 1; page < treeBenchEntries / treeBenchPage; ++page)
            step(model->session().more(u"big"_s));
    }
};

void FilesTreeTwentyPages(benchmark::State &state)
{
    qint64 bindings = 0;
    qsizetype built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<TreeBenchPane>();
        state.ResumeTiming();
        pane->readAll();
        state.PauseTiming();
        if (pane->view.listed().size() != 2 + treeBenchEntries)
            state.SkipWithError("not every page was read");
        bindings = pane->view.list()->bindings();
        built = pane->view.rows().size();
        pane.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(2 + treeBenchEntries);
    state.counters["widgets"] = double(built);
    state.counters["bindings"] = double(bindings);
}
BENCHMARK(FilesTreeTwentyPages)->Unit(benchmark::kMillisecond);

void FilesTreeToggle(benchmark::State &state)
{
    TreeBenchPane pane;
    pane.readAll();
    // Read once, so every toggle after shows it from the cache.
    TreeBenchPane::step(pane.model->session().toggle(u"a-small"_s));
    const qint64 before = pane.view.list()->bindings();
    qint64 toggles = 0;
    for (auto _ : state) {
        TreeBenchPane::step(pane.model->session().toggle(u"a-small"_s));
        ++toggles;
    }
    state.counters["rows"] = double(pane.view.listed().size());
    state.counters["bindings/toggle"]
        = double(pane.view.list()->bindings() - before) / double(std::max<qint64>(toggles, 1));
}
BENCHMARK(FilesTreeToggle)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The session's own share of a toggle: the rows of the open tree, which the pane reads once
// per redraw.
void FilesTreeSessionRows(benchmark::State &state)
{
    TreeBenchPane pane;
    pane.readAll();
    TreeBenchPane::step(pane.model->session().toggle(u"a-small"_s));
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.model->session().browseRows());
    state.counters["rows"] = double(pane.model->session().browseRows().size());
}
BENCHMARK(FilesTreeSessionRows)->Unit(benchmark::kMillisecond);

} // namespace
