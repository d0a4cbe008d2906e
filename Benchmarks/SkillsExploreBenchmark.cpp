// The Skills storefront.
//   Opening: the Explore tab made and shown against the fake platform answering every route
//   200 ms after the request came: cold (nothing kept), warm (a fresh front kept), after the
//   read-ahead has run, and stale (the kept front older than the store's five minutes). Each
//   reports the time until the first shelf shows and the requests the opening made (a stale
//   opening's re-read included, counted once it has ended).
//   Per draw: the recommended shelf matched against the words, the results less the pinned
//   ones, the filter rule over every result and the descriptions folded in, each over 2,000
//   results. The goal is well under a 16 ms frame.
#include "Account/AccountUser.h"
#include "Cloud/CloudFailure.h"
#include "Library/SkillCatalog.h"
#include "Library/SkillCatalogEndpoints.h"
#include "Library/SkillShelves.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsExplore.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Support/TestClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds skillsBenchLatency { 200 };

// Keeps every answer of the catalog's routes back until 200 ms after the first request of
// its batch came: requests that arrive together (the eight shelf searches) are answered
// together, as a platform 200 ms away would answer them.
class SkillsBenchLatency
{
public:
    explicit SkillsBenchLatency(FakePlatform &fake)
        : m_fake(fake)
    {
        for (const QString &leaf : { u"recommended"_s, u"search"_s, u"trending"_s, u"about"_s, u"lookup"_s }) {
            Route route;
            route.path = u"/v1/platform/catalog/skills/"_s + leaf;
            route.hold = m_fake.hold("GET", route.path);
            m_routes.append(route);
        }
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] { tick(); });
        m_tick.start();
    }

private:
    struct Route
    {
        QString path;
        std::shared_ptr<FakePlatform::Hold> hold;
        std::optional<QElapsedTimer> since;
    };

    void tick()
    {
        for (Route &route : m_routes) {
            if (route.hold->waiting() == 0)
                continue;
            if (!route.since) {
                route.since.emplace();
                route.since->start();
                continue;
            }
            if (route.since->elapsed() < skillsBenchLatency.count())
                continue;
            // The next requests go to a new hold; then these are answered.
            std::shared_ptr<FakePlatform::Hold> due = route.hold;
            route.hold = m_fake.hold("GET", route.path);
            route.since.reset();
            due->release();
        }
    }

    FakePlatform &m_fake;
    QList<Route> m_routes;
    QTimer m_tick;
};

SkillCatalogLoader skillsBenchEndpoints(PlatformModel &platform)
{
    // A read that outlives the model fails as a read without a platform does.
    QPointer<PlatformModel> model(&platform);
    const auto client = [model]() {
        if (!model)
            throw CloudFailure(u"not_deployed"_s, std::nullopt);
        return model->client();
    };
    return SkillCatalogLoader(
        [client]() -> QCoro::Task<QList<CatalogSkill>> {
            co_return co_await SkillCatalogEndpoints::recommendedSkills(client());
        },
        [client](QString query) -> QCoro::Task<QList<DirectorySkill>> {
            co_return co_await SkillCatalogEndpoints::searchSkillDirectory(client(), std::move(query));
        },
        [client](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            co_return co_await SkillCatalogEndpoints::lookUpSkills(client(), std::move(repo), std::move(ref));
        },
        [client](CatalogSkill skill) -> QCoro::Task<QList<CatalogSkillFile>> {
            co_return co_await SkillCatalogEndpoints::catalogSkillFiles(client(), std::move(skill));
        },
        [client](CatalogSkill skill, std::optional<qint64> version) -> QCoro::Task<QString> {
            co_return co_await SkillCatalogEndpoints::addCatalogSkill(client(), std::move(skill), version);
        });
}

// A platform with a recommended shelf of six, a trending list of eight and a directory of
// five skills for each category, none described: the about reading asks for them.
struct SkillsBenchWorld
{
    SkillsBenchWorld()
    {
        QJsonArray recommended;
        for (int i = 0; i < 6; ++i)
            recommended.append(QJsonObject { { u"repo"_s, u"acme/tools"_s }, { u"commit"_s, u"1a2b3c4d"_s },
                { u"path"_s, QString(u"skills/s"_s + QString::number(i)) }, { u"name"_s, QString(u"s"_s + QString::number(i)) },
                { u"description"_s, u"A skill."_s }, { u"fileCount"_s, 2 } });
        catalog.setRecommended(recommended);
        QJsonArray directory;
        QJsonArray trending;
        for (const Marketplace::SkillCategory category : Marketplace::allSkillCategories) {
            const QString term = Marketplace::search(category);
            for (int i = 0; i < 5; ++i)
                directory.append(QJsonObject { { u"repo"_s, QString(u"maker/"_s + term) },
                    { u"skill"_s, QString(term + u"-"_s + QString::number(i)) }, { u"installs"_s, 100 - i } });
            trending.append(directory.last());
        }
        catalog.setDirectory(directory);
        catalog.setTrending(trending);

        PlatformModel::Services services;
        services.origin = [this] { return fake.origin(); };
        services.user = [] { return AccountUser { u"person-a"_s, std::nullopt, std::nullopt }; };
        services.token = []() -> QCoro::Task<QString> { co_return u"token"_s; };
        services.clock = clock;
        platform = std::make_unique<PlatformModel>(std::move(services));
        loader = platform->market().skills(skillsBenchEndpoints(*platform));
    }

    FakePlatform fake;
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::unique_ptr<PlatformModel> platform;
    SkillCatalogLoader loader;
};

enum class SkillsBenchStart { cold, warm, readAhead, stale };

// Waits for `done`; a wait that runs out spoils the figure, so the run says so and stops.
bool skillsBenchWait(benchmark::State &state, const std::function<bool()> &done)
{
    if (QTest::qWaitFor(done, 30000))
        return true;
    state.SkipWithError("the storefront did not finish in time");
    return false;
}

void BM_SkillsExploreOpen(benchmark::State &state)
{
    const auto start = SkillsBenchStart(state.range(0));
    qint64 requests = 0;
    for (auto _ : state) {
        MarketplaceSources::reset();
        SkillsBenchWorld world;
        SkillsBenchLatency latency(world.fake);
        if (start == SkillsBenchStart::warm) {
            // A page opened before and left once its storefront was whole.
            SkillsExplore first(*world.platform, world.loader, std::nullopt, {});
            first.setAttribute(Qt::WA_DontShowOnScreen);
            first.resize(1280, 900);
            first.show();
            if (!skillsBenchWait(state, [&] { return first.shownFront().shelves.size() == 8; }))
                break;
            QTest::qWait(int(3 * skillsBenchLatency.count()));
        } else if (start != SkillsBenchStart::cold) {
            // The platform model's read-ahead, run to its end.
            bool done = false;
            auto ahead = [](SkillsBenchWorld *world, bool *done) -> QCoro::Task<void> {
                QCoro::Task<std::optional<SkillsExplore::Front>> reading
                    = SkillsExplore::front(*world->platform, world->loader);
                co_await std::move(reading);
                *done = true;
            }(&world, &done);
            if (!skillsBenchWait(state, [&] { return done; }))
                break;
        }
        if (start == SkillsBenchStart::stale)
            world.clock->advance(301s);
        const qsizetype before = world.fake.requestCount();
        QElapsedTimer timer;
        timer.start();
        SkillsExplore view(*world.platform, world.loader, std::nullopt, {});
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(1280, 900);
        view.show();
        if (!skillsBenchWait(state, [&] { return !view.shownFront().shelf.isEmpty(); }))
            break;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The reads the opening set off, until they have all ended.
        if (!skillsBenchWait(state, [&] { return view.shownFront().shelves.size() == 8 && !view.loading(); }))
            break;
        QTest::qWait(int(3 * skillsBenchLatency.count()));
        requests = world.fake.requestCount() - before;
    }
    state.counters["requests"] = double(requests);
    static const char *names[] = { "cold", "warm", "after read-ahead", "stale" };
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_SkillsExploreOpen)
    ->Arg(int(SkillsBenchStart::cold))
    ->Arg(int(SkillsBenchStart::warm))
    ->Arg(int(SkillsBenchStart::readAhead))
    ->Arg(int(SkillsBenchStart::stale))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

QList<DirectorySkill> skillsBenchResults(int count)
{
    QList<DirectorySkill> results;
    results.reserve(count);
    for (int i = 0; i < count; ++i) {
        DirectorySkill skill(u"maker%1/set-%2"_s.arg(i % 40).arg(i % 7), u"skill-"_s + QString::number(i), i * 13);
        if (i % 3)
            skill.runsCode = i % 2 == 0;
        if (i % 4 == 0)
            skill.description = u"Does a useful thing number "_s + QString::number(i);
        results.append(skill);
    }
    return results;
}

QList<CatalogSkill> skillsBenchShelf(int count)
{
    QList<CatalogSkill> shelf;
    for (int i = 0; i < count; ++i)
        shelf.append(CatalogSkill(u"maker%1/set-%2"_s.arg(i).arg(i % 7), u"c0ffee"_s,
            u"skills/skill-"_s + QString::number(i * 50), u"skill-"_s + QString::number(i * 50),
            u"Recommended skill "_s + QString::number(i), std::nullopt, i % 2, 3, 100, std::nullopt, std::nullopt));
    return shelf;
}

void BM_SkillsCatalogFilter(benchmark::State &state)
{
    const QList<CatalogSkill> shelf = skillsBenchShelf(2000);
    for (auto _ : state) {
        QList<CatalogSkill> matched = SkillCatalog::filter(shelf, u"skill 1"_s);
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(BM_SkillsCatalogFilter)->Unit(benchmark::kMillisecond);

void BM_SkillsWithoutPinned(benchmark::State &state)
{
    const QList<DirectorySkill> results = skillsBenchResults(2000);
    const QList<CatalogSkill> shelf = skillsBenchShelf(40);
    for (auto _ : state) {
        QList<DirectorySkill> kept = Marketplace::withoutPinned(results, shelf);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_SkillsWithoutPinned)->Unit(benchmark::kMillisecond);

void BM_SkillsPasses(benchmark::State &state)
{
    const QList<DirectorySkill> results = skillsBenchResults(2000);
    const QList<CatalogSkill> shelf = skillsBenchShelf(40);
    for (auto _ : state) {
        qsizetype shown = 0;
        for (const DirectorySkill &skill : results)
            shown += SkillsExplore::passes(skill, Marketplace::RunsCodeFilter::any, true, shelf) ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_SkillsPasses)->Unit(benchmark::kMillisecond);

void BM_SkillsWithAbout(benchmark::State &state)
{
    const QList<DirectorySkill> results = skillsBenchResults(2000);
    QList<DirectorySkill> about = results;
    for (DirectorySkill &skill : about)
        skill.description = u"Described "_s + skill.skill;
    for (auto _ : state) {
        QList<DirectorySkill> filled = Marketplace::withAbout(results, about);
        benchmark::DoNotOptimize(filled);
    }
}
BENCHMARK(BM_SkillsWithAbout)->Unit(benchmark::kMillisecond);

} // namespace
