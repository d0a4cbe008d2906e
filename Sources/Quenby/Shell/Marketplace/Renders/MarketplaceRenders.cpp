/*
 * Draws one named marketplace page over sample data, picked from a table that gives each scene its
 * platform contents, tab, page and seed. The process-wide sources are filled first, then the
 * platform model is made, then the seed is set, and last the shell is rendered from all of them.
 * Skill loaders are built in layers, each a copy of the one beneath with some functions replaced.
 * Arguments without a request for this lane answer false, and an unknown scene name ends the
 * process with status 2.
 */
#include "Shell/Marketplace/Renders/MarketplaceRenders.h"

#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/McpCatalogEntry.h"
#include "Library/McpSignInState.h"
#include "Library/McpToolList.h"
#include "Library/SkillLookup.h"
#include "Shell/AppSection.h"
#include "Shell/Marketplace/Renders/MarketplaceRenderTools.h"
#include "Shell/Marketplace/Renders/MarketplaceSamples.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Store/CatalogSource.h"
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Renders/LaunchRender.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::MarketplaceRenders {

namespace {

constexpr QByteArrayView marketPlan = R"({"plan":"pro","credits":{"left":0.64}})";
constexpr QStringView marketLinearWho = u"ensel@linear.example.com";

// What a scene needs beyond its contents and seed: a signed-in state put into the model, or the
// long SKILL.md text with a picture height of its own.
enum class MarketScene { plain, linearSignedIn, markdown };

// One scene: what the sample platform holds, the state the page opens in and the page.
struct MarketRow
{
    // Compared whole with the state in the request; the first row that equals it is drawn.
    QStringView state;
    MarketplaceSamples::Contents contents;
    Marketplace::Tab tab;
    AppSection::Page page;
    // The seed's one other field, set by the row's own function; none leaves it at rest.
    void (*seed)(MarketplaceSources::Seed &) = nullptr;
    MarketScene scene = MarketScene::plain;
};

// Matches the full name and answers a copy of the sample entry. No match gives an empty optional,
// which leaves a row's seed without a connection.
std::optional<McpCatalogEntry> marketEntryNamed(QStringView name)
{
    const QList<McpCatalogEntry> &entries = MarketplaceSamples::entries();
    const auto found = std::find_if(
        entries.begin(), entries.end(), [name](const McpCatalogEntry &entry) { return entry.name == name; });
    if (found == entries.end())
        return std::nullopt;
    return *found;
}

constexpr MarketplaceSamples::Contents marketAll {};
// This and the three below each leave one thing out of the sample platform and keep the defaults
// for the rest. The first two serve detail scenes that open Linear or "frontend-design" on a
// platform without it, the last two the scenes of an empty library.
constexpr MarketplaceSamples::Contents marketNoLinear { .linear = false };
constexpr MarketplaceSamples::Contents marketNoFrontend { .frontend = false };
constexpr MarketplaceSamples::Contents marketNoSkills { .skills = false };
constexpr MarketplaceSamples::Contents marketNoMcps { .mcps = false };

using Tab = Marketplace::Tab;
using Page = AppSection::Page;

// In the order of MarketplaceRenders::states.
const MarketRow marketRows[] = {
    { u"connections-explore", marketAll, Tab::explore, Page::connections },
    { u"connections-detail", marketNoLinear, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) { seed.catalogConnection = MarketplaceSamples::linear(); } },
    { u"connections-detail-signed-in", marketAll, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) { seed.catalogConnection = MarketplaceSamples::linear(); },
        MarketScene::linearSignedIn },
    { u"connections-explore-all", marketAll, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) { seed.allRecommended = true; } },
    { u"connections-search", marketAll, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) { seed.search = u"browser"_s; } },
    { u"connections-detail-docker", marketAll, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) { seed.catalogConnection = marketEntryNamed(u"com.docker/docker-mcp"); } },
    { u"connections-detail-context7", marketAll, Tab::explore, Page::connections,
        [](MarketplaceSources::Seed &seed) {
            seed.catalogConnection = marketEntryNamed(u"io.github.upstash/context7");
        } },
    { u"skills-explore-all", marketAll, Tab::explore, Page::skills,
        [](MarketplaceSources::Seed &seed) { seed.allRecommended = true; } },
    { u"skills-search", marketAll, Tab::explore, Page::skills,
        [](MarketplaceSources::Seed &seed) { seed.search = u"frontend"_s; } },
    { u"connections-library", marketAll, Tab::library, Page::connections },
    { u"skills-explore", marketAll, Tab::explore, Page::skills },
    { u"skills-detail", marketNoFrontend, Tab::explore, Page::skills,
        [](MarketplaceSources::Seed &seed) { seed.skill = u"frontend-design"_s; } },
    { u"skills-detail-markdown", marketNoFrontend, Tab::explore, Page::skills,
        [](MarketplaceSources::Seed &seed) { seed.skill = u"frontend-design"_s; }, MarketScene::markdown },
    { u"skills-library", marketAll, Tab::library, Page::skills },
    { u"skills-empty", marketNoSkills, Tab::library, Page::skills },
    { u"connections-empty", marketNoMcps, Tab::library, Page::connections },
};

// Stops the build when a row is added without its name in `states`, or the other way round. Only
// the counts are compared, so the order of the two lists has to be kept by hand.
static_assert(std::size(marketRows) == states.size());

// Two fixed days at ten in the morning; a day whose text does not parse is left out.
QMap<QString, QDateTime> marketSkillDates()
{
    const std::pair<QString, QString> days[]
        = { { u"house-style"_s, u"2026-10-21"_s }, { u"brand-voice"_s, u"2026-10-12"_s } };
    QMap<QString, QDateTime> dates;
    for (const auto &[skill, day] : days) {
        // The "Z" makes it ten o'clock UTC, so the instant stored is the same whatever time zone
        // the machine is in.
        const QDateTime at = QDateTime::fromString(day + u"T10:00:00Z"_s, Qt::ISODate);
        if (at.isValid())
            dates.insert(skill, at);
    }
    return dates;
}

// The one repository skill the detail scenes open: the directory's "frontend-design", as
// the catalog reads it from its repository, with a short SKILL.md.
constexpr QStringView marketSkillRepo = u"anthropics/skills";
constexpr QStringView marketSkillName = u"frontend-design";
// Given both as the lookup's commit and as the skill's own, so the two agree.
constexpr QStringView marketSkillCommit = u"3f9c2e1a7b5d4c6e8f0a1b2c3d4e5f6a7b8c9d0e";

CatalogSkill marketCatalogSkill()
{
    return CatalogSkill(marketSkillRepo.toString(), marketSkillCommit.toString(), u"skills/frontend-design"_s,
        marketSkillName.toString(), u"Interfaces that avoid generic looks."_s, u"Apache-2.0"_s, false, 1, 1'842,
        std::nullopt, std::nullopt);
}

QString marketShortSkillText()
{
    return uR"(---
name: frontend-design
description: Interfaces that avoid generic looks.
---

# Frontend design

Pick one clear direction for the page and keep to it: type, colour and spacing all follow it.
)"_s;
}

// Answers the one known repository itself, whatever `ref` was asked, and passes any other on to
// the samples' function. Without such a function the answer is an empty lookup.
QCoro::Task<SkillLookup> marketLookUp(SkillCatalogLoader::LookUp samples, QString repo, std::optional<QString> ref)
{
    if (repo == marketSkillRepo)
        co_return SkillLookup { repo, u"main"_s, marketSkillCommit.toString(), { marketCatalogSkill() } };
    if (!samples)
        co_return SkillLookup {};
    SkillLookup answer = co_await samples(std::move(repo), std::move(ref));
    co_return SkillLookup(answer);
}

QCoro::Task<QList<CatalogSkillFile>> marketFiles(SkillCatalogLoader::Files samples, CatalogSkill skill)
{
    // Both the repository and the name must match: another skill of the same repository goes to
    // the samples, or gets an empty list when they have no function.
    if (skill.repo == marketSkillRepo && skill.name == marketSkillName) {
        const QString text = marketShortSkillText();
        // The size is counted in UTF-8 bytes, not in QString's UTF-16 units. The two part ways
        // once the text leaves ASCII: "é" is one unit but two bytes.
        co_return QList<CatalogSkillFile> { CatalogSkillFile(u"SKILL.md"_s, text.toUtf8().size(), text, false) };
    }
    if (!samples)
        co_return QList<CatalogSkillFile>();
    QList<CatalogSkillFile> answer = co_await samples(std::move(skill));
    co_return QList<CatalogSkillFile>(answer);
}

// The samples' skill loader, which knows no repository, taught the one skill the detail
// scenes open. Free coroutines with their parameters by value: the loader that calls them may
// be a copy that goes before the answer comes.
SkillCatalogLoader marketSkillLoader()
{
    SkillCatalogLoader loader = MarketplaceSamples::skills();
    // Both functions are taken out before they are replaced, so the new ones pass on to the
    // samples' own and not to themselves.
    SkillCatalogLoader::LookUp lookUp = loader.lookUp;
    SkillCatalogLoader::Files files = loader.files;
    loader.lookUp = [lookUp](QString repo, std::optional<QString> ref) {
        return marketLookUp(lookUp, std::move(repo), std::move(ref));
    };
    loader.files = [files](CatalogSkill skill) { return marketFiles(files, std::move(skill)); };
    return loader;
}

// Fills the sources that the scenes have in common. It runs before the scene is looked up, so
// anything particular to a scene has to be set afterwards.
void marketInstallSources()
{
    MarketplaceSources::connections() = MarketplaceSamples::catalog();
    MarketplaceSources::skills() = marketSkillLoader();
    // Keyed by the server's registry name, unlike the sign-in state set in `render`, which goes
    // under the short name "linear".
    MarketplaceRenderTools::lists().insert(u"app.linear/linear"_s, MarketplaceSamples::linearTools());
    MarketplaceSources::trending() = MarketplaceSamples::trending();
    MarketplaceSources::skillDates() = marketSkillDates();
}

// The files `files` answers, every SKILL.md holding the long markdown text, whole.
QCoro::Task<QList<CatalogSkillFile>> marketMarkdownFiles(SkillCatalogLoader::Files files, CatalogSkill skill)
{
    QList<CatalogSkillFile> answer;
    // Without a function beneath, the list stays empty and the loop has nothing to change.
    if (files)
        answer = co_await files(std::move(skill));
    for (CatalogSkillFile &file : answer) {
        // The whole path is compared, so a file such as "docs/SKILL.md" keeps its own text.
        if (file.path == u"SKILL.md") {
            file.text = markdown();
            file.leftOut = false;
        }
    }
    co_return QList<CatalogSkillFile>(answer);
}

// Adds a third layer over the detail skill's loader, which itself lies over the samples. Asked for
// the files of "frontend-design", `marketMarkdownFiles` calls `marketFiles`, gets the short
// SKILL.md and swaps its text for the long one; lookups go through unchanged.
SkillCatalogLoader marketMarkdownLoader()
{
    SkillCatalogLoader loader = marketSkillLoader();
    SkillCatalogLoader::Files files = loader.files;
    loader.files = [files](CatalogSkill skill) { return marketMarkdownFiles(files, std::move(skill)); };
    return loader;
}

// Never returns, which is why `render` can use the row after this call without testing it again.
[[noreturn]] void marketUnknownScene(const LaunchRender::Request &request)
{
    std::fputs(QString(unknownSceneLine(request.name()) + u'\n').toUtf8().constData(), stderr);
    // `_exit` does not flush stdio's buffers, so this has to come before it.
    std::fflush(stderr);
    // Nothing was drawn, so nothing needs tearing down.
    ::_exit(2);
}

} // namespace

QString unknownSceneLine(const QString &name)
{
    return u"No marketplace render named "_s + name;
}

// Made on the first call and kept until the process ends, so the reference stays valid. The text
// brings together front matter, headings, numbered and plain lists, bold, a table and fenced
// blocks with and without a language; taking one out leaves that form undrawn in the markdown
// scene.
const QString &markdown()
{
    static const QString text = uR"(---
name: frontend-design
description: Review UI code for Web Interface Guidelines compliance.
---

# Web Interface Guidelines

Check the files you are given against the guidelines below and report every place that breaks one, with the file and line.

## How It Works

1. Read the guidelines from the address below.
2. Read the files named in the request.
3. Check each file against every rule.
4. Report what you found, most important first.

The guidelines live at one address:

```
https://guidelines.example.com/interface.md
```

**Single server:**

```bash
npx serve --listen 3000 ./app
```

## Rule Categories by Priority

| Priority | Category | Impact | Prefix |
|---|---|---|---|
| 1 | Eliminating Waterfalls | CRITICAL | async- |
| 2 | Bundle Size Optimization | CRITICAL | bundle- |
| 3 | Server-Side Performance | HIGH | server- |

## Usage

1. Name the files or the folder to review.
2. Wait for the findings, grouped by file.

- Then report what you found.
)"_s;
    return text;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    // Leaves before any source is touched, so an answer of false means nothing was changed here.
    if (!request)
        return false;
    marketInstallSources();
    const auto row = std::find_if(std::begin(marketRows), std::end(marketRows),
        [&request](const MarketRow &each) { return each.state == request->state; });
    if (row == std::end(marketRows))
        marketUnknownScene(*request);

    // Owned here until the render has returned, since the shell is given the model by reference.
    const std::unique_ptr<PlatformModel> platform = MarketplaceSamples::platform(row->contents);
    if (row->scene == MarketScene::linearSignedIn) {
        const PlatformModel::Context context(*platform);
        // Starts from a copy of the states the platform already has and adds Linear's, so the map
        // handed back still holds the others.
        QMap<QString, McpSignInState> signIns = platform->signInStates();
        signIns.insert(u"linear"_s, McpSignInState::signedIn(marketLinearWho.toString()));
        context.setSignInStates(std::move(signIns));
    }
    // Built afresh and moved in whole, so nothing of an earlier seed stays behind. A row without a
    // function sets only the tab: "skills-library" opens on the library with the other fields at
    // their defaults.
    MarketplaceSources::Seed seed;
    seed.tab = row->tab;
    if (row->seed)
        row->seed(seed);
    MarketplaceSources::seed() = std::move(seed);
    // Has to follow `marketInstallSources`, which puts the loader with the short text in the same
    // place.
    if (row->scene == MarketScene::markdown)
        MarketplaceSources::skills() = marketMarkdownLoader();

    const int tall = row->scene == MarketScene::markdown ? tallHeight : height;
    return LaunchRender::shell(*request, AppSection::of(row->page), *platform, nullptr, QString::fromUtf8(marketPlan),
        std::nullopt, QSizeF(width, tall), true, {});
}

} // namespace quenby::MarketplaceRenders
