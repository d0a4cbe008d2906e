// The Skills page's My library over 100, 1,000 and 10,000 skills (two thirds from 50 GitHub
// repositories, half of which moved on, so a third of the skills have an update) and 60
// profiles using two skills each.
//   Listing: what one draw works out afresh: the four pill counts, the filter and search and
//   the order of both groups under each sort.
//   Search: one keystroke in the search field, timed each way and in both layouts (list,
//   cards): typing the "1" of "skill-1" (from every skill to a tenth of them) and clearing the
//   field (from a tenth back to all), the other half untimed in between, over several
//   iterations. "made" counts the rows or cards made per keystroke, the view beyond the shown
//   part included: rows and cards let go a turn before are shown again for other skills, and
//   a row of cards shows the skills coming into it in the cards leaving it, where they stand,
//   so nearly none is made in either layout. "frame_ms" is the part up to the keystroke's frame
//   painted (grabbed); the rows a view beyond the shown ones are made after it, in the same turn.
//   The keystroke's anchor is the same keystroke over 100 skills: what a keystroke costs beyond
//   it grows with the library.
//   Frame: the same tab's frame painted with nothing changed.
//   ProfilesChange: one profile's list changed: the uses worked out again and only the rows
//   whose chips changed made again.
//   Open: the tab made and drawn for the first time in either layout, the update check
//   included; "made" counts the rows or cards made, only those in view and a view beyond.
#include "Shell/Kit/KitMotion.h"
#include "Shell/Marketplace/Skills/SkillsLibrary.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"

#include "Support/JsonText.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

constexpr int skillsBenchRepositories = 50;

QList<PlatformSkill> skillsBenchSkills(int count)
{
    QList<PlatformSkill> skills;
    skills.reserve(count);
    for (int n = 0; n < count; ++n) {
        const QString source = n % 3 != 2
            ? u"{\"kind\":\"github\",\"repo\":\"bench/r%1\",\"path\":\"skills/s%2\",\"commit\":\"old\"}"_s
                  .arg(n % skillsBenchRepositories)
                  .arg(n)
            : (n % 2 ? u"{\"kind\":\"own\"}"_s : u"{\"kind\":\"upload\"}"_s);
        const QString text = u"{\"schema\":1,\"id\":\"s%1\",\"name\":\"skill-%2\",\"description\":\"Does task "
                             u"number %1.\",\"runsCode\":false,\"files\":[],\"source\":%3}"_s.arg(n)
                                 .arg((n * 37) % count)
                                 .arg(source);
        skills.append(*PlatformSkill::fromJSON(*JSONValue::fromJSON(text.toUtf8()).object()));
    }
    return skills;
}

// Even repositories moved on to a new commit that holds every skill they had.
SkillCatalogLoader skillsBenchLoader(int count)
{
    SkillCatalogLoader loader;
    loader.lookUp = [count](QString repo, std::optional<QString>) -> QCoro::Task<SkillLookup> {
        const int r = repo.section(u'r', -1).toInt();
        SkillLookup lookup { repo, u"main"_s, r % 2 == 0 ? u"new"_s : u"old"_s, {} };
        for (int n = r; n < count; n += skillsBenchRepositories) {
            if (n % 3 != 2) {
                lookup.skills.append(CatalogSkill(repo, lookup.commit, u"skills/s%1"_s.arg(n), u"skill-%1"_s.arg(n),
                    QString(), std::nullopt, false, 1, 10, std::nullopt, std::nullopt));
            }
        }
        co_return lookup;
    };
    loader.add = [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return skill.name; };
    return loader;
}

QList<PlatformDocument> skillsBenchProfiles(int count, int salt)
{
    QList<PlatformDocument> profiles;
    for (int p = 0; p < 60; ++p) {
        profiles.append(test::platformDocument(
            u"{\"schema\":1,\"id\":\"p%1\",\"name\":\"P%1\",\"capabilities\":{\"skills\":[\"s%2\",\"s%3\"]}}"_s.arg(p)
                .arg((p * 3 + (p == 0 ? salt : 0)) % count)
                .arg((p * 7) % count)
                .toUtf8()));
    }
    return profiles;
}

void skillsBenchSeed(PlatformModel &model, int count)
{
    const PlatformModel::Context context(model);
    context.setSkills(skillsBenchSkills(count));
    context.setProfileDocuments(skillsBenchProfiles(count, 0));
}

bool skillsBenchApplication(benchmark::State &state)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    state.SkipWithError("needs the application object");
    return false;
}

std::unique_ptr<SkillsLibrary> skillsBenchTab(
    PlatformModel &model, int count, LibraryViews::Layout layout = LibraryViews::Layout::list)
{
    auto tab = std::make_unique<SkillsLibrary>(
        SkillsLibrary::Props { .platform = &model, .loader = skillsBenchLoader(count), .layout = layout });
    tab->setAttribute(Qt::WA_DontShowOnScreen);
    tab->resize(1320, 900);
    tab->show();
    while (tab->checking())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return tab;
}

void BM_SkillsLibraryListing(benchmark::State &state)
{
    if (!skillsBenchApplication(state))
        return;
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    skillsBenchSeed(model, count);
    const std::unique_ptr<SkillsLibrary> tab = skillsBenchTab(model, count);
    if (tab->updates().isEmpty())
        state.SkipWithError("the check found nothing");
    const LibraryViews::Sort sorts[] = { LibraryViews::Sort::updates, LibraryViews::Sort::name, LibraryViews::Sort::mostUsed };
    tab->setSort(sorts[state.range(1)]);
    state.SetLabel(LibraryViews::raw(sorts[state.range(1)]).toStdString());
    for (auto _ : state) {
        const SkillsLibrary::Listing listing = tab->listing();
        benchmark::DoNotOptimize(listing.counts);
    }
    state.counters["updates"] = double(tab->updates().size());
}

void BM_SkillsLibrarySearch(benchmark::State &state)
{
    if (!skillsBenchApplication(state))
        return;
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    const bool clearing = state.range(1) == 1;
    const auto layout = state.range(2) == 1 ? LibraryViews::Layout::cards : LibraryViews::Layout::list;
    state.SetLabel(std::string(clearing ? "clearing" : "typing") + (state.range(2) == 1 ? " cards" : " list"));
    skillsBenchSeed(model, count);
    const std::unique_ptr<SkillsLibrary> tab = skillsBenchTab(model, count, layout);
    // Every name starts "skill-": the field holds all of them before the "1".
    const QString before = clearing ? u"skill-1"_s : u"skill-"_s;
    const QString after = clearing ? QString() : u"skill-1"_s;
    int made = 0;
    double toFrame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab->setText(before);
        QCoreApplication::processEvents();
        const int madeBefore = tab->itemsMade();
        state.ResumeTiming();
        QElapsedTimer frame;
        frame.start();
        tab->setText(after);
        // What the keystroke's frame waits for: the draw and the posted layouts, then the
        // frame painted; the rows a view beyond come after it, in the rest of the turn.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(tab->grab());
        toFrame += double(frame.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        state.PauseTiming();
        made += tab->itemsMade() - madeBefore;
        state.ResumeTiming();
    }
    state.counters["made"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
    state.counters["frame_ms"] = benchmark::Counter(toFrame, benchmark::Counter::kAvgIterations);
}

// The anchor of the keystroke: the same tab's frame painted with nothing changed.
void BM_SkillsLibraryFrame(benchmark::State &state)
{
    if (!skillsBenchApplication(state))
        return;
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    const auto layout = state.range(1) == 1 ? LibraryViews::Layout::cards : LibraryViews::Layout::list;
    state.SetLabel(state.range(1) == 1 ? "cards" : "list");
    skillsBenchSeed(model, count);
    const std::unique_ptr<SkillsLibrary> tab = skillsBenchTab(model, count, layout);
    tab->setText(u"skill-1"_s);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(tab->grab());
    }
}

void BM_SkillsLibraryProfilesChange(benchmark::State &state)
{
    if (!skillsBenchApplication(state))
        return;
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    skillsBenchSeed(model, count);
    const std::unique_ptr<SkillsLibrary> tab = skillsBenchTab(model, count);
    const int madeBefore = tab->itemsMade();
    int salt = 0;
    for (auto _ : state) {
        // Profile p0 moves its first skill on by one: two rows change their chips.
        PlatformModel::Context(model).setProfileDocuments(skillsBenchProfiles(count, ++salt));
        QCoreApplication::processEvents();
    }
    state.counters["made"] = benchmark::Counter(double(tab->itemsMade() - madeBefore), benchmark::Counter::kAvgIterations);
}

void BM_SkillsLibraryOpen(benchmark::State &state)
{
    if (!skillsBenchApplication(state))
        return;
    const KitMotion::Pin still { false };
    PlatformModel model;
    const int count = int(state.range(0));
    skillsBenchSeed(model, count);
    const auto layout = state.range(1) == 1 ? LibraryViews::Layout::cards : LibraryViews::Layout::list;
    state.SetLabel(state.range(1) == 1 ? "cards" : "list");
    int made = 0;
    for (auto _ : state) {
        std::unique_ptr<SkillsLibrary> tab = skillsBenchTab(model, count, layout);
        made += tab->itemsMade();
        benchmark::DoNotOptimize(tab->updates().size());
        state.PauseTiming();
        tab.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["made"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_SkillsLibraryListing)
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Args({ 1000, 2 })
    ->Args({ 10000, 0 })
    ->Args({ 10000, 1 })
    ->Args({ 10000, 2 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillsLibrarySearch)
    ->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_SkillsLibraryFrame)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillsLibraryProfilesChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillsLibraryOpen)
    ->ArgsProduct({ { 1000, 10000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
