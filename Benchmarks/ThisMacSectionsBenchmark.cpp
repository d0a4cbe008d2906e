// The This Computer page's folders and host commands sections over 1,000 and 10,000 entries.
//   FoldersOneGrant: one grant's size changes, as the daemon answers for one folder (at 1,000,
//   3,000 and 10,000 grants: the cost should not grow with them); the model takes it in its
//   place and the section into its one row.
//   FoldersRefresh: a poll's whole list with one size changed; reading the list is linear, the
//   section still touches one row.
//   FoldersOtherChange: another property of the model changes (its status each poll); the
//   section looks and touches nothing.
//   CommandsOneAgent: one agent's host access is turned on or off; its row moves between the
//   allowed and the turned-off ones and takes the other button.
//   CommandsAgentList: the account's agent list is read again with one name changed.
//   Each counts the whole answer: the model's setter, the section's update, and the layouts,
//   repaint requests and deletions the event loop runs after it.
#include "Agentd/FolderGrant.h"
#include "Agentd/HostAccess.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/ThisMacCommandsSection.h"
#include "Shell/ThisMac/ThisMacFoldersSection.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

QString sectionsBenchHex(int n)
{
    return u"%1"_s.arg(n, 12, 16, QChar(u'0'));
}

QList<FolderGrant> sectionsBenchGrants(int count)
{
    QList<FolderGrant> grants;
    grants.reserve(count);
    for (int n = 0; n < count; ++n) {
        FolderGrant grant;
        grant.id = u"fld-"_s + sectionsBenchHex(n);
        grant.name = u"Project %1"_s.arg(n);
        grant.path = u"/home/ann/Projects/client-%1/project %2"_s.arg(n % 37).arg(n);
        grant.readOnlyOnly = n % 4 == 0;
        grant.state = FolderGrant::State(n % 11 == 0 ? u"replaced"_s : n % 13 == 0 ? u"missing"_s : u"ok"_s);
        if (n % 3 == 0)
            grant.agents = QList<QString> { u"agt-"_s + sectionsBenchHex(n) };
        grant.bytes = qint64(n) * 1'048'576;
        grants.append(grant);
    }
    return grants;
}

QList<HostAccess> sectionsBenchAccess(int count)
{
    QList<HostAccess> access;
    access.reserve(count);
    for (int n = 0; n < count; ++n) {
        HostAccess entry;
        entry.agent = u"agt-"_s + sectionsBenchHex(n);
        entry.state = HostAccess::State(n % 3 == 0 ? u"allowed"_s : u"denied"_s);
        access.append(entry);
    }
    return access;
}

QList<PlatformAgent> sectionsBenchAgents(int count)
{
    QList<PlatformAgent> agents;
    agents.reserve(count);
    // Nine in ten are the account's; the rest show as agents outside it.
    for (int n = 0; n < count; ++n) {
        if (n % 10 != 9)
            agents.append(PlatformAgent { .id = u"agt-"_s + sectionsBenchHex(n),
                .name = u"Agent %1"_s.arg(n),
                .state = n % 2 == 0 ? PlatformAgentState::running : PlatformAgentState::suspended });
    }
    return agents;
}

// What the event loop does after a change: the layouts, repaint requests and deletions.
void sectionsBenchSettle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The section in a window-sized scroll area, as the page holds it: only what is in view paints.
QScrollArea *sectionsBenchShow(QWidget *section)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(section);
    area->setAttribute(Qt::WA_DontShowOnScreen);
    area->resize(1100, 800);
    area->show();
    sectionsBenchSettle();
    return area;
}

bool sectionsBenchHasApplication(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

// The folders section over `count` grants, shown as the page holds it, and its counts so far.
struct SectionsBenchFolders
{
    explicit SectionsBenchFolders(int count)
        : section(nullptr)
    {
        model.setGrants(sectionsBenchGrants(count));
        section = new ThisMacFoldersSection({ .model = &model, .home = u"/home/ann"_s });
        area.reset(sectionsBenchShow(section));
        made = section->rowsMade();
        changed = section->rowsChanged();
    }

    void count(benchmark::State &state) const
    {
        const auto each = [&](int now, int before) {
            return benchmark::Counter(double(now - before) / double(state.iterations()));
        };
        state.counters["made"] = each(section->rowsMade(), made);
        state.counters["touched"] = each(section->rowsChanged(), changed);
    }

    ThisMacModel model;
    ThisMacFoldersSection *section;
    std::unique_ptr<QScrollArea> area;
    int made = 0;
    int changed = 0;
};

// The grant a round changes: every other round one of the first ten, which are in view, else
// one of the last ten, which are not.
qsizetype sectionsBenchPlace(qint64 round, int count)
{
    const auto nth = qsizetype((round / 2) % 10);
    return round % 2 == 0 ? nth : count - 1 - nth;
}

void BM_ThisMacFoldersOneGrant(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    SectionsBenchFolders folders(count);
    ThisMacModel &model = folders.model;
    qint64 round = 0;
    for (auto _ : state) {
        // The daemon's answer for one folder, found by its id as the flows find it.
        const QString &id = model.grants().at(sectionsBenchPlace(round, count)).id;
        const qsizetype place = *model.grantPlace(id);
        FolderGrant grant = model.grants().at(place);
        // Enough to change the size the row shows.
        *grant.bytes += 150'000'000;
        model.setGrant(place, std::move(grant));
        sectionsBenchSettle();
        ++round;
    }
    folders.count(state);
}

// A whole refresh of the list, as each poll reads it, with one size changed: the model finds the
// one that differs and the section takes only that.
void BM_ThisMacFoldersRefresh(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    SectionsBenchFolders folders(count);
    const QList<FolderGrant> answer = sectionsBenchGrants(count);
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh answer, read apart from what the model holds, as the daemon's reply is.
        QList<FolderGrant> read = answer;
        read.detach();
        *read[sectionsBenchPlace(round, count)].bytes += 150'000'000 * (round + 1);
        state.ResumeTiming();
        folders.model.setGrants(std::move(read));
        sectionsBenchSettle();
        ++round;
    }
    folders.count(state);
}

void BM_ThisMacFoldersOtherChange(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    SectionsBenchFolders folders(int(state.range(0)));
    qint64 round = 0;
    for (auto _ : state) {
        folders.model.setMacName(round++ % 2 == 0 ? u"Workbench"_s : u"Workstation"_s);
        sectionsBenchSettle();
    }
    folders.count(state);
}

void BM_ThisMacCommandsOneAgent(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    ThisMacModel model;
    PlatformModel platform { PlatformModel::Services {} };
    PlatformModel::Context(platform).publishAgents(sectionsBenchAgents(count));
    QList<HostAccess> access = sectionsBenchAccess(count);
    model.setHostAccess(access);
    auto *section = new ThisMacCommandsSection({ .model = &model, .platform = &platform });
    const std::unique_ptr<QScrollArea> area(sectionsBenchShow(section));
    const int made = section->rowsMade();
    const int changed = section->rowsChanged();
    qint64 round = 0;
    for (auto _ : state) {
        HostAccess &entry = access[int((round * 7) % count)];
        entry.state = HostAccess::State(entry.isAllowed() ? u"denied"_s : u"allowed"_s);
        model.setHostAccess(access);
        sectionsBenchSettle();
        ++round;
    }
    state.counters["made"] = benchmark::Counter(double(section->rowsMade() - made) / double(state.iterations()));
    state.counters["touched"]
        = benchmark::Counter(double(section->rowsChanged() - changed) / double(state.iterations()));
}

void BM_ThisMacCommandsAgentList(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    ThisMacModel model;
    PlatformModel platform { PlatformModel::Services {} };
    QList<PlatformAgent> agents = sectionsBenchAgents(count);
    PlatformModel::Context(platform).publishAgents(agents);
    model.setHostAccess(sectionsBenchAccess(count));
    auto *section = new ThisMacCommandsSection({ .model = &model, .platform = &platform });
    const std::unique_ptr<QScrollArea> area(sectionsBenchShow(section));
    const int changed = section->rowsChanged();
    qint64 round = 0;
    for (auto _ : state) {
        PlatformAgent &agent = agents[int((round * 7) % agents.size())];
        agent.name += u'·';
        PlatformModel::Context(platform).publishAgents(agents);
        sectionsBenchSettle();
        ++round;
    }
    state.counters["touched"]
        = benchmark::Counter(double(section->rowsChanged() - changed) / double(state.iterations()));
}

// Making the section over every entry at once: the page's first showing.
void BM_ThisMacFoldersFirstShowing(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    ThisMacModel model;
    model.setGrants(sectionsBenchGrants(count));
    for (auto _ : state) {
        const std::unique_ptr<QScrollArea> area(sectionsBenchShow(new ThisMacFoldersSection({ .model = &model, .home = u"/home/ann"_s })));
    }
}

void BM_ThisMacCommandsFirstShowing(benchmark::State &state)
{
    if (!sectionsBenchHasApplication(state))
        return;
    const KitMotion::Pin still { false };
    const int count = int(state.range(0));
    ThisMacModel model;
    PlatformModel platform { PlatformModel::Services {} };
    PlatformModel::Context(platform).publishAgents(sectionsBenchAgents(count));
    model.setHostAccess(sectionsBenchAccess(count));
    for (auto _ : state) {
        const std::unique_ptr<QScrollArea> area(sectionsBenchShow(new ThisMacCommandsSection({ .model = &model, .platform = &platform })));
    }
}

} // namespace

BENCHMARK(BM_ThisMacFoldersOneGrant)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThisMacFoldersRefresh)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThisMacFoldersOtherChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThisMacCommandsOneAgent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThisMacCommandsAgentList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThisMacFoldersFirstShowing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThisMacCommandsFirstShowing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
