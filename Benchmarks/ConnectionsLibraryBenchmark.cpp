// The Connections page's My library over 200 connections (half from the registry, a third of
// those with a newer catalog version), 40 credentials, 60 profiles and sign-in states.
//   Listing: what one draw works out afresh: every connection's state, the four pill counts,
//   the filter and search, and the order of both groups under each sort.
//   ProfilesChange: a profile's list changed: the uses worked out again, the listing under
//   "Most used" and the rows whose chips changed made again.
//   Redraw: the whole tab's answer when one connection's sign-in state changes: the listing
//   again and only that connection's row made again.
#include "Library/McpSignInState.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Marketplace/Connections/ConnectionsLibrary.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The remainders of n overlap on purpose-built cycles: even n come from the registry, every third
// n runs from npm and the rest are remote with a credential `mcp-sN`, and every fifth n also has a
// header naming `key-N`. So n = 10 is a registry connection, remote, with a header.
QList<PlatformMcp> libraryBenchConnections(int count)
{
    QList<PlatformMcp> mcps;
    for (int n = 0; n < count; ++n) {
        const QString source = n % 2 == 0
            ? u"{\"registry\":\"official\",\"name\":\"io.bench/server-%1\",\"version\":\"1.0.0\"}"_s.arg(n)
            : u"{\"kind\":\"own\"}"_s;
        const QString run = n % 3 == 0
            ? u"{\"kind\":\"npm\",\"package\":\"@bench/s%1\",\"version\":\"1.0.0\",\"bin\":\"s%1\"}"_s.arg(n)
            : u"{\"kind\":\"remote\",\"url\":\"https://s%1.bench.dev/mcp\",\"transport\":\"streamable-http\","
              u"\"auth\":{\"kind\":\"oauth\",\"credential\":\"mcp-s%1\"}}"_s.arg(n);
        const QString headers = n % 5 == 0 ? u"{\"Authorization\":{\"credential\":\"key-%1\"}}"_s.arg(n) : u"{}"_s;
        // `arg(n)` fills both places of %1 and the next `arg` fills the title. With 200
        // connections 37 shares no factor with the count, so the titles are all different and out
        // of step with the ids (s1 is "Server 37", s6 is "Server 22"), which leaves a sort by name
        // real work.
        const QString text = u"{\"schema\":1,\"id\":\"s%1\",\"title\":\"Server %2\",\"source\":%3,\"run\":%4,"
                             u"\"inputs\":{\"env\":{},\"headers\":%5},\"allow\":[],\"tools\":{}}"_s.arg(n)
                                 .arg((n * 37) % count)
                                 .arg(source, run, headers);
        // Both dereferences need a value: a change to the templates above must still give JSON
        // that `PlatformMcp::fromJSON` accepts.
        mcps.append(*PlatformMcp::fromJSON(*JSONValue::fromJSON(text.toUtf8()).object()));
    }
    return mcps;
}

// A catalog without a network. The look-up takes the number after the last hyphen of the search
// and echoes the search as the entry's name: "io.bench/server-6" gives 6, a multiple of 3, so
// 1.1.0 against the 1.0.0 it was added with, while "io.bench/server-8" stays at 1.0.0. Of 200
// connections 34 are both even and a multiple of 3. The numbering must therefore stay in step with
// `libraryBenchConnections`.
CatalogSource libraryBenchCatalog()
{
    return CatalogSource(
        [](QString search, std::optional<QString>) -> QCoro::Task<CatalogSource::Slice> {
            const int n = search.section(u'-', -1).toInt();
            const QString version = n % 3 == 0 ? u"1.1.0"_s : u"1.0.0"_s;
            co_return CatalogSource::Slice { .entries
                = { McpCatalogEntry(search, std::nullopt, u"Server number %1."_s.arg(n), version, u"active"_s,
                    std::nullopt, {}, {}, std::nullopt) },
                .cursor = {},
                .total = {} };
        },
        []() -> QCoro::Task<QList<McpCatalogEntry>> { co_return {}; },
        [](McpCatalogEntry) -> QCoro::Task<McpCatalogServer> { throw std::runtime_error("not read here"); },
        [](QString, QString) -> QCoro::Task<QStringList> { co_return {}; });
}

// Fills the model before a tab is built on it. The credential ids repeat the `mcp-sN` that remote
// connections name, and the states are keyed by connection id.
void libraryBenchSeed(PlatformModel &model, int count)
{
    const PlatformModel::Context context(model);
    context.setMcps(libraryBenchConnections(count));
    QList<PlatformCredential> credentials;
    QMap<QString, McpSignInState> states;
    // Steps of five over 200 connections give 40 credentials and 40 states, half signed in (s5,
    // s15) and half needing it (s0, s10).
    for (int n = 0; n < count; n += 5) {
        credentials.append(PlatformCredential(u"mcp-s%1"_s.arg(n), u"mcp-s%1"_s.arg(n), std::nullopt,
            PlatformCredential::Kind::token, u"mcp"_s, std::nullopt));
        states.insert(u"s%1"_s.arg(n), n % 2 ? McpSignInState::signedIn() : McpSignInState::needsSignIn());
    }
    context.setCredentials(credentials);
    context.setSignInStates(states);
    QList<PlatformDocument> profiles;
    // The two strides make uses uneven, so "Most used" has something to order: s21 is listed by p7
    // (7 * 3) and by p3 (3 * 7). The remainder keeps every id within the seeded connections.
    for (int p = 0; p < 60; ++p) {
        profiles.append(test::platformDocument(
            u"{\"schema\":1,\"id\":\"p%1\",\"name\":\"P%1\",\"capabilities\":{\"mcps\":[\"s%2\",\"s%3\"]}}"_s.arg(p)
                .arg((p * 3) % count)
                .arg((p * 7) % count)
                .toUtf8()));
    }
    context.setProfileDocuments(profiles);
}

// Times `listing()` alone: the seeding, the first draw and the change of sort all happen before
// the loop.
void BM_ConnectionsLibraryListing(benchmark::State &state)
{
    // Widgets need a `QApplication`; the cast gives null both when there is no application object
    // and when it is only a core one.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still { false };
    // Declared before the tab, which holds a pointer to it, so that it is destroyed after the tab.
    PlatformModel model;
    libraryBenchSeed(model, int(state.range(0)));
    ConnectionsLibrary tab(
        { .platform = &model, .source = libraryBenchCatalog(), .layout = LibraryViews::Layout::list });
    tab.setAttribute(Qt::WA_DontShowOnScreen);
    tab.resize(1320, 900);
    tab.show();
    // Gives the look-up its turn of the event loop; the check below makes sure newer versions did
    // arrive, since a listing without them would be a lighter one. After the error the loop runs
    // no rounds.
    QCoreApplication::processEvents();
    if (tab.latest().isEmpty())
        state.SkipWithError("the look-up found nothing");
    const LibraryViews::Sort sorts[]
        = { LibraryViews::Sort::needsYou, LibraryViews::Sort::name, LibraryViews::Sort::mostUsed };
    // The second argument indexes the three sorts, so it must stay within 0 to 2.
    tab.setSort(sorts[state.range(1)]);
    state.SetLabel(LibraryViews::raw(sorts[state.range(1)]).toStdString());
    for (auto _ : state) {
        const ConnectionsLibrary::Listing listing = tab.listing();
        benchmark::DoNotOptimize(listing.counts);
    }
}

// A change of the profiles: the listing under "Most used" with every use worked out again.
void BM_ConnectionsLibraryProfilesChange(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still { false };
    PlatformModel model;
    libraryBenchSeed(model, int(state.range(0)));
    ConnectionsLibrary tab(
        { .platform = &model, .source = libraryBenchCatalog(), .layout = LibraryViews::Layout::list });
    tab.setAttribute(Qt::WA_DontShowOnScreen);
    tab.resize(1320, 900);
    tab.show();
    QCoreApplication::processEvents();
    tab.setSort(LibraryViews::Sort::mostUsed);
    // A local copy: an edit reaches the tab only when the whole list is set on the model again.
    QList<PlatformDocument> documents = model.profileDocuments();
    qsizetype n = 0;
    for (auto _ : state) {
        // One profile's list changes: the redraw reads every profile again.
        PlatformDocument &changed = documents[n++ % documents.size()];
        // `n` has already moved on, so the first round gives p0 the single connection s1 and the
        // 61st gives it s61: a profile never gets back the list it had just before. The old id is
        // read before the assignment replaces the document.
        changed = test::platformDocument(
            u"{\"schema\":1,\"id\":\"%1\",\"name\":\"%1\",\"capabilities\":{\"mcps\":[\"s%2\"]}}"_s.arg(changed.id())
                .arg(n % state.range(0))
                .toUtf8());
        PlatformModel::Context(model).setProfileDocuments(documents);
        // Inside the timing, so that work the change left to the event loop is counted as well.
        QCoreApplication::processEvents();
    }
}

void BM_ConnectionsLibraryRedraw(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs the application object");
        return;
    }
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    libraryBenchSeed(model, count);
    ConnectionsLibrary tab(
        { .platform = &model, .source = libraryBenchCatalog(), .layout = LibraryViews::Layout::list });
    tab.setAttribute(Qt::WA_DontShowOnScreen);
    tab.resize(1320, 900);
    tab.show();
    QCoreApplication::processEvents();
    QMap<QString, McpSignInState> states = model.signInStates();
    // Taken after the first draw, so the rows built for it are left out of the count.
    const int madeBefore = tab.itemsMade();
    qsizetype n = 0;
    for (auto _ : state) {
        // Steps through the ids that were seeded with a state: s0, s5, up to s195, then s0 again
        // at the 41st round. Each visit flips the state, so every round is a real change.
        const QString id = u"s%1"_s.arg((n++ * 5) % count);
        states.insert(id,
            states.value(id).value == McpSignInState::Case::signedIn ? McpSignInState::needsSignIn()
                                                                     : McpSignInState::signedIn());
        PlatformModel::Context(model).setSignInStates(states);
        QCoreApplication::processEvents();
    }
    // Divided by the number of rounds: 500 rows made over 500 rounds reads as 1, and a higher
    // figure means rows were made again that had not changed.
    state.counters["made"]
        = benchmark::Counter(double(tab.itemsMade() - madeBefore), benchmark::Counter::kAvgIterations);
}

} // namespace

// The second argument picks needsYou, name and mostUsed in turn.
BENCHMARK(BM_ConnectionsLibraryListing)
    ->Args({ 200, 0 })
    ->Args({ 200, 1 })
    ->Args({ 200, 2 })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectionsLibraryProfilesChange)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectionsLibraryRedraw)->Arg(200)->Unit(benchmark::kMillisecond);
