// The agents page over a long list, as every read of it runs.
//   Rows: the Live list (filters and the sort) and a table row for each agent, read afresh.
//   Redraw: a new list published to a page that is not shown, every agent changed, as a poll
//   that changed the whole list makes the page do.
// Then the page as a person has it: shown at 1,440 × 900 on the Live tab, the table beside the
// side panel, the layouts, deletions and repaint the change posts done within the figure.
//   Change: one agent (the first row, the chosen one, which the side panel shows too)
//   changes its state; Other: the agent of the third row, one the person is not looking at,
//   changes its state; Unpainted: the same without the repaint, what the page and the table
//   do themselves.
//   Add: one agent appears at the top; Remove: the first row's agent goes.
//   Unchanged: the page draws itself again from a model that did not change.
//   Scroll: the list moves down by three rows and the visible part is painted, one frame.
//   Search: one keystroke in the search field, a character typed and, on the next
//   iteration, taken back ("Agent 1" and "Agent 12": about a ninth and a ninetieth of the
//   agents match); Sort: the sort changes between last active and name; Tab: Live and Ended
//   in turn (one agent in five has ended). Each figure ends with the repaint the window does;
//   when a change brings a screen of new rows, the rows just beyond the viewport are made
//   once the loop is idle, after that frame, and are not in it. Each fails only when the table
//   does not show the page's rows in their order.
// The same changes to the page showing its grid of cards: AgentsGridChangeOther (the third
// card's agent), AgentsGridAddOne, AgentsGridRemoveOne and AgentsGridUnchanged.
#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentsTableRow.h"
#include "Shell/Agents/PlatformAgentsPage.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

PlatformAgent agentsBenchAgent(int i, int minute)
{
    static const PlatformAgentState states[] = { PlatformAgentState::running, PlatformAgentState::idle,
        PlatformAgentState::waitingUser, PlatformAgentState::suspended, PlatformAgentState::terminated };
    PlatformAgent agent;
    agent.id = u"agt-%1"_s.arg(i, 12, 16, QLatin1Char('0'));
    agent.name = u"Agent %1"_s.arg(i);
    agent.state = states[i % 5];
    agent.profileID = u"prf-000000000001"_s;
    agent.runtimeType = u"codex"_s;
    agent.runtimeVersion = u"1"_s;
    agent.updatedAt
        = QDateTime(QDate(2026, 3, 12), QTime(10 + (i % 12), (i + minute) % 60), QTimeZone::utc()).addSecs(i % 59);
    return agent;
}

QList<PlatformAgent> agentsBenchList(int count, int minute = 0)
{
    QList<PlatformAgent> agents;
    agents.reserve(count);
    for (int i = 0; i < count; ++i)
        agents.append(agentsBenchAgent(i, minute));
    return agents;
}

struct AgentsBenchWorld
{
    explicit AgentsBenchWorld(int count)
    {
        AppShell::Services services;
        services.platform = &model;
        services.thisMac = &thisMac;
        shell = std::make_unique<AppShell>(workspace, std::move(services));
        publish(agentsBenchList(count));
        page
            = std::make_unique<PlatformAgentsPage>(PlatformAgentsPage::Props { .model = &model, .shell = shell.get() });
    }

    // The grid of cards in place of the table, chosen before the page is shown.
    void useCards() { page->setLayout(LibraryViews::Layout::cards); }

    void publish(QList<PlatformAgent> agents) { PlatformModel::Context(model).publishAgents(std::move(agents)); }

    // The page on screen, as the window has it, with its layouts done.
    void show()
    {
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1440, 900);
        page->show();
        settle(true);
    }

    // The layouts and deletions a change posts; with `paint`, the repaint as well.
    static void settle(bool paint = true)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (paint)
            QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    [[nodiscard]] QScrollArea *scroller() const
    {
        for (QWidget *up = page->table() ? page->table()->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up))
                return area;
        }
        return nullptr;
    }

    // The side panel stands at once, as under reduced motion: the figures are of the table
    // beside it, not of its arrival.
    KitMotion::Pin still { false };
    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel model;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<PlatformAgentsPage> page;
};

bool agentsBenchHasWidgets(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

void BM_AgentsPageRows(benchmark::State &state)
{
    AgentsBenchWorld world(int(state.range(0)));
    for (auto _ : state) {
        const QList<AgentsTableRow> rows = world.page->rows();
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AgentsPageRedraw(benchmark::State &state)
{
    AgentsBenchWorld world(int(state.range(0)));
    int minute = 0;
    for (auto _ : state) {
        // Every agent changed: every row is made again.
        world.publish(agentsBenchList(int(state.range(0)), ++minute));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The index in `agents` of the agent the row at `place` shows.
qsizetype agentsBenchRow(const AgentsBenchWorld &world, const QList<PlatformAgent> &agents, qsizetype place)
{
    const QList<AgentsTableRow> rows = world.page->rows();
    for (qsizetype i = 0; i < agents.size(); ++i) {
        if (place < rows.size() && agents.at(i).id == rows.at(place).id)
            return i;
    }
    return 0;
}

// One agent's state flips between running and idle, and back on the next iteration: the
// first row's agent, which is the chosen one and so the side panel's too, or the third row's,
// one of the list the person is not looking at.
void agentsBenchChangeOne(benchmark::State &state, bool paint, qsizetype place = 0, bool cards = false)
{
    if (!agentsBenchHasWidgets(state))
        return;
    const int count = int(state.range(0));
    AgentsBenchWorld world(count);
    if (cards)
        world.useCards();
    world.show();
    const QList<PlatformAgent> base = agentsBenchList(count);
    QList<PlatformAgent> changed = base;
    const qsizetype first = agentsBenchRow(world, base, place);
    changed[first].state
        = changed[first].state == PlatformAgentState::running ? PlatformAgentState::idle : PlatformAgentState::running;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        world.publish(flip ? changed : base);
        AgentsBenchWorld::settle(paint);
    }
}

void BM_AgentsTableChangeOne(benchmark::State &state)
{
    agentsBenchChangeOne(state, true);
}

void BM_AgentsTableChangeOneUnpainted(benchmark::State &state)
{
    agentsBenchChangeOne(state, false);
}

void BM_AgentsTableChangeOther(benchmark::State &state)
{
    agentsBenchChangeOne(state, true, 2);
}

void BM_AgentsTableChangeOtherUnpainted(benchmark::State &state)
{
    agentsBenchChangeOne(state, false, 2);
}

void agentsBenchAddOne(benchmark::State &state, bool cards)
{
    if (!agentsBenchHasWidgets(state))
        return;
    const int count = int(state.range(0));
    AgentsBenchWorld world(count);
    if (cards)
        world.useCards();
    world.show();
    const QList<PlatformAgent> base = agentsBenchList(count);
    QList<PlatformAgent> more = base;
    PlatformAgent added = agentsBenchAgent(count, 0);
    added.state = PlatformAgentState::running;
    added.updatedAt = QDateTime(QDate(2026, 3, 12), QTime(23, 59), QTimeZone::utc());
    more.append(added);
    for (auto _ : state) {
        world.publish(more);
        AgentsBenchWorld::settle();
        state.PauseTiming();
        world.publish(base);
        AgentsBenchWorld::settle();
        state.ResumeTiming();
    }
}

void BM_AgentsTableAddOne(benchmark::State &state)
{
    agentsBenchAddOne(state, false);
}

void BM_AgentsGridAddOne(benchmark::State &state)
{
    agentsBenchAddOne(state, true);
}

void agentsBenchRemoveOne(benchmark::State &state, bool cards)
{
    if (!agentsBenchHasWidgets(state))
        return;
    const int count = int(state.range(0));
    AgentsBenchWorld world(count);
    if (cards)
        world.useCards();
    world.show();
    const QList<PlatformAgent> base = agentsBenchList(count);
    QList<PlatformAgent> fewer = base;
    fewer.removeAt(agentsBenchRow(world, base, 0));
    for (auto _ : state) {
        world.publish(fewer);
        AgentsBenchWorld::settle();
        state.PauseTiming();
        world.publish(base);
        AgentsBenchWorld::settle();
        state.ResumeTiming();
    }
}

void BM_AgentsTableRemoveOne(benchmark::State &state)
{
    agentsBenchRemoveOne(state, false);
}

void BM_AgentsGridRemoveOne(benchmark::State &state)
{
    agentsBenchRemoveOne(state, true);
}

void agentsBenchUnchanged(benchmark::State &state, bool cards)
{
    if (!agentsBenchHasWidgets(state))
        return;
    AgentsBenchWorld world(int(state.range(0)));
    if (cards)
        world.useCards();
    world.show();
    for (auto _ : state) {
        world.page->refresh();
        AgentsBenchWorld::settle();
    }
}

void BM_AgentsTableUnchanged(benchmark::State &state)
{
    agentsBenchUnchanged(state, false);
}

void BM_AgentsGridUnchanged(benchmark::State &state)
{
    agentsBenchUnchanged(state, true);
}

void BM_AgentsGridChangeOther(benchmark::State &state)
{
    agentsBenchChangeOne(state, true, 2, true);
}

// The person's choice changes back and forth, each change drawn and painted: `first` on odd
// iterations and `second` on even ones, from a page shown with `second` already made.
template<typename Change>
void agentsBenchChoice(benchmark::State &state, Change change)
{
    if (!agentsBenchHasWidgets(state))
        return;
    AgentsBenchWorld world(int(state.range(0)));
    world.show();
    change(*world.page, false);
    AgentsBenchWorld::settle();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        change(*world.page, flip);
        AgentsBenchWorld::settle();
    }
    const QList<AgentsTableRow> rows = world.page->rows();
    QStringList ids;
    for (const AgentsTableRow &row : rows)
        ids.append(row.id);
    if (!world.page->table() || world.page->table()->props().rows != ids)
        state.SkipWithError("the table does not show the page's rows in their order");
    state.counters["rows"] = double(rows.size());
}

void BM_AgentsTableSearchKeystroke(benchmark::State &state)
{
    agentsBenchChoice(state, [](PlatformAgentsPage &page, bool typed) {
        page.setSearch(typed ? u"Agent 12"_s : u"Agent 1"_s);
    });
}

// The keystroke above with every search one the page has not just shown (the page keeps the
// rows' order of its last few searches, which a keystroke taken back finds): the same narrowing
// and widening by one digit, from a shorter and shorter start of the name ("Agent 1", "Agent 12",
// "gent 1", "gent 12", ...), which finds the same agents.
void BM_AgentsTableSearchKeystrokeTypedOn(benchmark::State &state)
{
    int typed = 0;
    agentsBenchChoice(state, [&typed](PlatformAgentsPage &page, bool) {
        const int turn = typed++ % 12;
        const QString start = u"Agent"_s.mid(turn / 2);
        page.setSearch(start + (turn % 2 == 0 ? u" 1"_s : u" 12"_s));
    });
}

void BM_AgentsTableSortChange(benchmark::State &state)
{
    agentsBenchChoice(state, [](PlatformAgentsPage &page, bool byName) {
        page.setSort(byName ? AgentsPage::Sort::name : AgentsPage::Sort::lastActive);
    });
}

void BM_AgentsTableTabSwitch(benchmark::State &state)
{
    agentsBenchChoice(state, [](PlatformAgentsPage &page, bool ended) {
        page.setTab(ended ? AgentsPage::Tab::ended : AgentsPage::Tab::live);
    });
}

void BM_AgentsTableScrollFrame(benchmark::State &state)
{
    if (!agentsBenchHasWidgets(state))
        return;
    AgentsBenchWorld world(int(state.range(0)));
    world.show();
    QScrollArea *area = world.scroller();
    if (!area) {
        state.SkipWithError("no scroll area around the table");
        return;
    }
    QScrollBar *bar = area->verticalScrollBar();
    QImage frame(area->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int step = 3 * 56;
    for (auto _ : state) {
        const int next = bar->value() + step;
        bar->setValue(next > bar->maximum() ? 0 : next);
        // The frame is painted once, here, rather than by the window's repaint as well.
        AgentsBenchWorld::settle(false);
        QPainter painter(&frame);
        area->viewport()->render(&painter);
    }
    state.counters["range"] = double(bar->maximum());
}

} // namespace

BENCHMARK(BM_AgentsPageRows)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsPageRedraw)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AgentsTableChangeOne)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableChangeOneUnpainted)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableChangeOther)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableChangeOtherUnpainted)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableAddOne)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableRemoveOne)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableUnchanged)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsGridChangeOther)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsGridAddOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsGridRemoveOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsGridUnchanged)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableSearchKeystroke)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableSearchKeystrokeTypedOn)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableSortChange)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableTabSwitch)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsTableScrollFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
