// The Profiles page's list over 200 profiles in chains five deep and 2,000 agents.
//   Listing: everything one draw of the list works out afresh: the index of the account, the
//   facts and pills, the profiles the pill and search keep in order, and each row's chips and
//   tally.
//   AgentChange: the whole page's answer when one agent changes state: the account read again
//   and the rows whose words changed made again (the profile and the ones it builds on).
#include "AgentWorkspace.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Presentation/ProfilesListing.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/Profiles/ProfilesPage.h"

#include "Support/JsonText.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Forty chains of five: the root of each is a base, the others take a runtime and extend
// the one before.
QList<PlatformDocument> profilesBenchDocuments(int count)
{
    // The runtimes are picked by n % 3, which runs out of step with the chains of five, so one
    // chain mixes several of them.
    static const QStringList runtimes { u"claude-code"_s, u"codex"_s, u"opencode"_s };
    QList<PlatformDocument> documents;
    for (int n = 0; n < count; ++n) {
        // The object is left open here so that the optional keys can still be added. One arg(n)
        // fills every %1, then the next two fill %2 and %3: n = 7 gives prf-7 with the skills s0
        // and t2 and the mcp m0.
        QString text = u"{\"schema\": 1, \"id\": \"prf-%1\", \"name\": \"Profile %1\", "
                       u"\"description\": \"Does task %1\", \"capabilities\": {\"skills\": [\"s%2\", \"t%3\"], "
                       u"\"mcps\": [\"m%2\"]}"_s.arg(n)
                           .arg(n % 7)
                           .arg(n % 5);
        // Profile 7 extends prf-6 and runs codex (7 % 3 = 1), while profile 5 skips this and
        // starts a new chain. The parent is always the document just before, so it is already in
        // the list.
        if (n % 5 != 0)
            text += u", \"extends\": \"prf-%1\", \"runtime\": {\"type\": \"%2\"}"_s.arg(n - 1).arg(runtimes[n % 3]);
        text += u"}"_s;
        documents.append(test::platformDocument(text.toUtf8()));
    }
    return documents;
}

// The summaries are read back from the parsed documents, so ids, names and parents agree between
// the two lists, in the same order.
QList<PlatformProfileSummary> profilesBenchSummaries(const QList<PlatformDocument> &documents)
{
    QList<PlatformProfileSummary> summaries;
    for (const PlatformDocument &document : documents)
        summaries.append({ .id = document.id(), .name = document.name(), .extends = document.extends(), .version = 1 });
    return summaries;
}

// Agents are dealt round the profiles by remainder, so profiles must not be zero. With 2,000
// agents and 200 profiles, prf-0 gets agents 0, 200, 400 and so on, ten in total.
QList<PlatformAgent> profilesBenchAgents(int count, int profiles)
{
    QList<PlatformAgent> agents;
    for (int n = 0; n < count; ++n) {
        PlatformAgent agent;
        // The number is padded with zeros to twelve digits: 42 becomes agt-000000000042.
        agent.id = u"agt-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
        agent.name = u"Agent %1"_s.arg(n);
        agent.profileID = u"prf-%1"_s.arg(n % profiles);
        // As 200 is no multiple of 3, the agents of one profile differ in state: of prf-0's, agent
        // 0 runs while 200 and 400 are suspended.
        agent.state = n % 3 == 0 ? PlatformAgentState::running : PlatformAgentState::suspended;
        // Times lie a minute apart and grow with n, so no two agents tie when sorted by last use.
        agent.updatedAt = QDateTime::fromSecsSinceEpoch(1'770'000'000 + n * 60);
        agents.append(agent);
    }
    return agents;
}

// The account is built before the loop, so only the derivations are timed.
void BM_ProfilesListing(benchmark::State &state)
{
    const int profiles = int(state.range(0));
    const int agentCount = int(state.range(1));
    const QList<PlatformDocument> documents = profilesBenchDocuments(profiles);
    const QList<PlatformProfileSummary> summaries = profilesBenchSummaries(documents);
    const QList<PlatformAgent> agents = profilesBenchAgents(agentCount, profiles);
    for (auto _ : state) {
        // Built inside the loop because the facts, the split and the rows below all read from it,
        // and its cost belongs to a draw.
        const ProfilesListing::Index index(summaries, documents, agents);
        const QList<LibraryViews::ProfileFacts> facts = ProfilesListing::facts(summaries, index);
        benchmark::DoNotOptimize(LibraryViews::profilePills(facts).size());
        const ProfilesListing::Split split = ProfilesListing::mine(
            ProfilesListing::shown(summaries, facts, index, LibraryViews::ProfilePill::all(), QString()),
            LibraryViews::Sort::lastUsed, index);
        // Pointers let the loop walk both parts without copying either list.
        for (const QList<PlatformProfileSummary> *part : { &split.own, &split.bases }) {
            for (const PlatformProfileSummary &summary : *part) {
                benchmark::DoNotOptimize(ProfilesListing::chips(summary.id, index, {}).more);
                benchmark::DoNotOptimize(ProfilesListing::tally(summary.id, index, {}).has_value());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * profiles);
}

void BM_ProfilesPageAgentChange(benchmark::State &state)
{
    // Widgets need a QApplication, not just a core one. Returning here comes before the shared
    // layout setting is touched, so nothing has to be undone.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still { false };
    const int profiles = int(state.range(0));
    const int agentCount = int(state.range(1));
    // Set before the page is built, and removed at the end because the setting outlives this
    // function.
    LibraryLayouts::render().insert(LibraryViews::Section::profiles, LibraryViews::Layout::list);
    // The workspace and models are declared before the shell and page that point to them, so they
    // are destroyed after them.
    AgentWorkspace workspace;
    ThisMacModel thisMac;
    PlatformModel model;
    const QList<PlatformDocument> documents = profilesBenchDocuments(profiles);
    PlatformModel::Context(model).setProfiles(profilesBenchSummaries(documents));
    PlatformModel::Context(model).setProfileDocuments(documents);
    QList<PlatformAgent> agents = profilesBenchAgents(agentCount, profiles);
    PlatformModel::Context(model).publishAgents(agents);
    AppShell shell(workspace, AppShell::Services { .platform = &model, .thisMac = &thisMac });
    ProfilesPage page(ProfilesPage::Props { .platform = &model, .shell = &shell });
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1440, 900);
    page.show();
    // Lets the first showing settle, so the rows it makes fall before the count taken next and
    // outside the timing.
    QCoreApplication::processEvents();
    const int madeBefore = page.itemsMade();
    qsizetype n = 0;
    for (auto _ : state) {
        // Steps of 7 share no factor with 2,000, so all the agents have a turn before one repeats,
        // and neighbouring steps hit different profiles. The list must not be empty.
        PlatformAgent &agent = agents[(n++ * 7) % agents.size()];
        agent.state = agent.state.value() == PlatformAgentState::running ? PlatformAgentState::suspended
                                                                         : PlatformAgentState::running;
        PlatformModel::Context(model).publishAgents(agents);
        // No event loop runs between iterations, so posted work is delivered by hand. Deferred
        // deletes need their own call, as the plain one leaves them queued and discarded widgets
        // would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations());
    // An average per change, so it does not depend on how many iterations ran: 30 items made over
    // 10 changes reads as 3.
    state.counters["made"] = benchmark::Counter(double(page.itemsMade() - madeBefore) / double(state.iterations()));
    LibraryLayouts::render().remove(LibraryViews::Section::profiles);
}

} // namespace

// The first argument is the number of profiles and the second the number of agents, in the order
// the functions read them.
BENCHMARK(BM_ProfilesListing)->Args({ 200, 2000 })->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfilesPageAgentChange)->Args({ 200, 2000 })->Unit(benchmark::kMillisecond);
