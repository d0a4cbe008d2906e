// The search palette lists its rows again on every keystroke: the matching and ranking of
// the fourteen commands and of 2,000 agents, 200 boards and 500 profiles, for each prefix of
// a typed word (a keystroke each), for a query that matches nothing, and for the empty query
// the palette opens with.
#include "AgentWorkspace.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ShellSearch.h"
#include "Shell/AppShell.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellSearchPalette.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

struct SearchBenchAccount
{
    QList<PlatformAgent> agents;
    QList<PlatformBoard> boards;
    QList<PlatformProfileSummary> profiles;
};

// Names of two to four words drawn from a small vocabulary (with a few accented letters, so
// folding has work to do); about one agent in ten has ended.
const SearchBenchAccount &searchBenchAccount()
{
    static const SearchBenchAccount account = [] {
        const QStringList words { u"fix"_s, u"login"_s, u"release"_s, u"Résumé"_s, u"payments"_s, u"reconcile"_s,
            u"docs"_s, u"flaky"_s, u"tests"_s, u"migrate"_s, u"schema"_s, u"Zürich"_s, u"onboarding"_s, u"metrics"_s,
            u"cache"_s, u"review"_s, u"deploy"_s, u"invoice"_s, u"search"_s, u"nightly"_s };
        std::mt19937 random(4711);
        std::uniform_int_distribution<int> word(0, int(words.size()) - 1), length(2, 4), ended(0, 9);
        const auto name = [&] {
            QStringList parts;
            for (int i = length(random); i > 0; --i)
                parts.append(words[word(random)]);
            return parts.join(u' ');
        };
        SearchBenchAccount made;
        for (int i = 0; i < 2000; ++i)
            made.agents.append(PlatformAgent { .id = u"agent-%1"_s.arg(i),
                .name = name(),
                .state = ended(random) == 0 ? PlatformAgentState::terminated : PlatformAgentState::running });
        for (int i = 0; i < 200; ++i)
            made.boards.append(PlatformBoard(u"board-%1"_s.arg(i), name()));
        for (int i = 0; i < 500; ++i)
            made.profiles.append(PlatformProfileSummary { .id = u"profile-%1"_s.arg(i), .name = name() });
        return made;
    }();
    return account;
}

void searchBenchQuery(benchmark::State &state, const QString &query)
{
    const SearchBenchAccount &account = searchBenchAccount();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ShellSearch::Result> results
            = ShellSearch::results(query, account.agents, account.boards, account.profiles);
        rows = results.size();
        benchmark::DoNotOptimize(results.constData());
    }
    state.counters["rows"] = double(rows);
}

// One keystroke each: "r", "re", ... "reconcile".
void ShellSearchTyping(benchmark::State &state)
{
    searchBenchQuery(state, u"reconcile"_s.left(state.range(0)));
}
BENCHMARK(ShellSearchTyping)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

void ShellSearchOpening(benchmark::State &state)
{
    searchBenchQuery(state, QString());
}
BENCHMARK(ShellSearchOpening)->Unit(benchmark::kMicrosecond);

void ShellSearchNothingMatches(benchmark::State &state)
{
    searchBenchQuery(state, u"zzzzzz"_s);
}
BENCHMARK(ShellSearchNothingMatches)->Unit(benchmark::kMicrosecond);

void ShellSearchAccentFolded(benchmark::State &state)
{
    searchBenchQuery(state, u"resume"_s);
}
BENCHMARK(ShellSearchAccentFolded)->Unit(benchmark::kMicrosecond);

// The open palette over 2,000 agents. Relist: the agent list changes in a name that matches
// nothing typed, so the rows stay as they are. Keystroke: the query grows by one letter and
// back ("re" and "rec"), so the rows that stay listed are kept and moved.
struct PaletteBenchWorld
{
    PaletteBenchWorld()
    {
        const SearchBenchAccount &account = searchBenchAccount();
        PlatformModel::Context(platform).publishAgents(account.agents);
        PlatformModel::Context(platform).setProfiles(account.profiles);
        palette = std::make_unique<ShellSearchPalette>(*shell);
        palette->setAttribute(Qt::WA_DontShowOnScreen);
        palette->resize(1200, 800);
        shell->setSearching(true);
        palette->show();
        QCoreApplication::sendPostedEvents();
    }

    void type(const QString &text)
    {
        palette->field()->setText(text);
        Q_EMIT palette->field()->textEdited(text);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AgentWorkspace workspace;
    PlatformModel platform;
    std::unique_ptr<AppShell> shell
        = std::make_unique<AppShell>(workspace, AppShell::Services { .platform = &platform });
    std::unique_ptr<ShellSearchPalette> palette;
};

bool paletteBenchHasWidgets(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void ShellSearchPaletteRelistUnchanged(benchmark::State &state)
{
    if (!paletteBenchHasWidgets(state))
        return;
    PaletteBenchWorld world;
    world.type(u"re"_s);
    QList<PlatformAgent> renamed = searchBenchAccount().agents;
    renamed.append(PlatformAgent { .id = u"agent-extra"_s, .name = u"zzz"_s, .state = PlatformAgentState::running });
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        PlatformModel::Context(world.platform).publishAgents(flip ? renamed : searchBenchAccount().agents);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = double(world.palette->results().size());
}
BENCHMARK(ShellSearchPaletteRelistUnchanged)->Unit(benchmark::kMicrosecond);

void ShellSearchPaletteKeystroke(benchmark::State &state)
{
    if (!paletteBenchHasWidgets(state))
        return;
    PaletteBenchWorld world;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        world.type(flip ? u"rec"_s : u"re"_s);
    }
    state.counters["rows"] = double(world.palette->results().size());
}
BENCHMARK(ShellSearchPaletteKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
