/*
 * Draws the SkillsExplore page in its various states, at two widths and in both appearances, and
 * checks a few facts on the live view before each picture is taken. A test first keeps canned
 * values in the platform's market store, and renderState then builds a fresh view for each look,
 * which starts from them. Reads go to a canned loader. Two virtual clocks stand in for real
 * waiting: tests move `time` to let the view's own pauses end, while `hang` holds chosen reads
 * open until the picture exists.
 */
#include "Shell/Marketplace/Skills/SkillsExplore.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillsExploreShelves.h"
#include "Shell/Marketplace/Skills/SkillsRepositoryView.h"
#include "Shell/Marketplace/Skills/SkillsResultsGrid.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/VirtualSleep.h"

#include "Quenby/Shell/Marketplace/Kit/MarketplaceRenderLooks.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Category = Marketplace::SkillCategory;

CatalogSkill skillsRenderSkill(const QString &repo, const QString &path, const QString &name, const QString &description,
    bool runsCode = false, qint64 files = 3, std::optional<QString> problem = std::nullopt)
{
    return CatalogSkill(repo, u"1a2b3c4d5e6f7a8b"_s, path, name, description, u"MIT"_s, runsCode, files, 4096,
        std::nullopt, std::move(problem));
}

// What is left out stays unset rather than becoming false or zero, so an entry can have an unknown
// description, runsCode or weekly figure.
DirectorySkill skillsRenderEntry(const QString &repo, const QString &skill, qint64 installs,
    std::optional<QString> description = std::nullopt, std::optional<bool> runsCode = std::nullopt,
    std::optional<double> weekly = std::nullopt)
{
    DirectorySkill made(repo, skill, installs);
    made.description = std::move(description);
    made.runsCode = runsCode;
    made.weekly = weekly;
    return made;
}

// Tests depend on the counts here: the Storefront test expects all five trending rows without the
// verified filter and two with it, and the shelf needs its fourth entry for setAllRecommended to
// have more to show.
SkillsExplore::Front skillsRenderFront()
{
    SkillsExplore::Front front;
    front.shelf = {
        skillsRenderSkill(u"anthropics/skills"_s, u"document-skills/pdf"_s, u"pdf"_s,
            u"Extract text and tables from PDFs, fill forms, merge and split documents."_s, true, 9),
        skillsRenderSkill(u"anthropics/skills"_s, u"document-skills/xlsx"_s, u"xlsx"_s,
            u"Create and edit spreadsheets with formulas, formatting and charts."_s, true, 6),
        skillsRenderSkill(u"vercel-labs/agent-skills"_s, u"react-best-practices"_s, u"react-best-practices"_s,
            u"Patterns for fast, accessible React components."_s, false, 1),
        skillsRenderSkill(u"anthropics/skills"_s, u"brand-guidelines"_s, u"brand-guidelines"_s,
            u"Apply a brand's colours and type to anything you make."_s, false, 2),
    };
    // The weekly figures cover rises, a fall, exactly zero and a fall of 0.004 that would vanish
    // when rounded to two decimals. The second entry has no description.
    front.trending = {
        skillsRenderEntry(u"anthropics/skills"_s, u"pdf"_s, 48211, u"Work with PDF documents."_s, true, 0.254),
        skillsRenderEntry(u"vercel-labs/agent-skills"_s, u"react-best-practices"_s, 30112, std::nullopt, false, 0.125),
        skillsRenderEntry(u"someone/playwright-kit"_s, u"webapp-testing"_s, 12345, u"Drive a browser to test web apps."_s,
            true, -0.125),
        skillsRenderEntry(u"obra/superpowers"_s, u"brainstorming"_s, 9876, u"Turn rough ideas into designs."_s, false, 0),
        skillsRenderEntry(u"acme/notes"_s, u"meeting-notes"_s, 812, u"Summaries of long meetings."_s, false, -0.004),
    };
    const QStringList makers { u"anthropics"_s, u"vercel-labs"_s, u"someone"_s, u"obra"_s, u"acme"_s };
    for (const Category category : Marketplace::allSkillCategories) {
        QList<DirectorySkill> shelf;
        const QString term = Marketplace::search(category);
        for (int i = 0; i < 6; ++i) {
            // The makers rotate with the category: for a category of value 1, i from 0 to 5 picks
            // makers 1, 2, 3, 4, 0 and 1. Installs fall by integer division: 5000, 2500, 1666,
            // 1250, 1000, 833. In each shelf the second entry runs code and the third has no
            // description.
            shelf.append(skillsRenderEntry(makers.at((int(category) + i) % makers.size()) + u"/"_s + term + u"-kit"_s,
                term + u"-helper-"_s + QString::number(i + 1), 5000 / (i + 1),
                i == 2 ? std::nullopt
                       : std::optional(u"Helps with "_s + Marketplace::raw(category).toLower() + u" work."_s),
                i == 1 ? std::optional(true) : std::optional(false)));
        }
        front.shelves.insert(category, shelf);
    }
    return front;
}

// Canned reads: nothing reaches a network. "zzz" and "acme/slow" wait on `hang`, whose time
// never comes, so the page shows itself reading.
SkillCatalogLoader skillsRenderLoader(Sleep hang)
{
    // The coroutines take their parameters by value, because a coroutine keeps its own copy of
    // those while it is suspended; a reference could dangle by the time a held read goes on.
    return SkillCatalogLoader(
        []() -> QCoro::Task<QList<CatalogSkill>> { co_return skillsRenderFront().shelf; },
        [hang](QString query) -> QCoro::Task<QList<DirectorySkill>> {
            // Matches the whole query, so "zzzz" is not held: it runs on to the search below and
            // comes back empty, which the "results-nothing" state relies on.
            if (query == u"zzz"_s)
                co_await hang(24h, {});
            QList<DirectorySkill> found;
            // Ranging over a member of the temporary Front is fine, as binding to the member keeps
            // the whole object alive until the loop ends.
            for (const QList<DirectorySkill> &shelf : skillsRenderFront().shelves) {
                for (const DirectorySkill &skill : shelf) {
                    // The match is case-sensitive and looks at the skill's name only. "pdf" is let
                    // through for every entry, and the answer is then cut to six.
                    if (skill.skill.contains(query) || query == u"pdf"_s)
                        found.append(skill);
                }
            }
            co_return found.mid(0, 6);
        },
        [hang](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            if (repo == u"acme/slow"_s)
                co_await hang(24h, {});
            // A repository other than the one below is found but holds no skills. That is how
            // "acme/empty" gets the page to its no-skills line.
            SkillLookup lookup { repo, ref, u"1a2b3c4d5e6f"_s, {} };
            if (repo == u"anthropics/skills"_s) {
                // The Repository test counts these five. One of them carries a problem text, so
                // the list also shows a skill that has something wrong with it.
                lookup.skills = {
                    skillsRenderSkill(repo, u"document-skills/pdf"_s, u"pdf"_s, u"Work with PDF documents."_s, true, 9),
                    skillsRenderSkill(repo, u"document-skills/docx"_s, u"docx"_s, u"Word documents, with tracked changes."_s),
                    skillsRenderSkill(repo, u"canvas-design"_s, u"canvas-design"_s, u"Posters and art as PNG and PDF."_s),
                    skillsRenderSkill(repo, u"huge-assets"_s, u"huge-assets"_s, u"Sample files."_s, false, 900,
                        u"the skill holds more than 800 files"_s),
                    skillsRenderSkill(repo, u"slack-gif"_s, u"slack-gif-creator"_s, u"Animated GIFs for Slack."_s),
                };
            }
            co_return lookup;
        },
        [](CatalogSkill) -> QCoro::Task<QList<CatalogSkillFile>> { co_return QList<CatalogSkillFile>(); },
        [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return skill.name; });
}

class SkillsExploreRenderTest : public ::testing::Test
{
protected:
    // The sources are reset before and after each test, so that nothing set on them carries over
    // from one test to the next.
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        MarketplaceSources::reset();
        PlatformModel::Services services;
        services.seeded = true;
        platform = std::make_unique<PlatformModel>(services);
    }
    void TearDown() override { MarketplaceSources::reset(); }

    // Draws a new view of what the store holds in both appearances at both widths.
    void renderState(const QString &name, const std::function<void(SkillsExplore &)> &adjust = {},
        const std::function<void()> &prepare = {})
    {
        // For each look, `prepare` runs before the view is built, the place to put values in the
        // store, and `adjust` runs once the view is shown, the place to drive and check it. Both
        // therefore run once for every picture, not once for every state.
        renderMarketplaceLooks(u"skills-explore-"_s + name, { { 1280, 1700, u"wide"_s }, { 760, 2400, u"narrow"_s } },
            [&](int width, int height) {
                if (prepare)
                    prepare();
                // The view is new in each look but the platform is not, so what an earlier view
                // kept in the store is still there for this one.
                SkillsExplore view(*platform, skillsRenderLoader(hang.sleep()), std::nullopt, {}, { .sleep = time.sleep() });
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.resize(width, height);
                view.show();
                if (adjust)
                    adjust(view);
                // Handling one event can post another, such as a new layout request, so a single
                // round might take the picture too early.
                for (int settle = 0; settle < 8; ++settle)
                    QCoreApplication::processEvents();
                const QImage image = RenderSheet::grab(view, 1.0);
                // Let the reads held for a "reading" state go, so none is left waiting for ever
                // once the view has gone.
                hang.advance(std::chrono::hours(25));
                // The released reads finish through the event loop, and they must do so here,
                // while `view` still exists: it is destroyed when this lambda returns. The picture
                // has been taken by now, so late answers cannot change it.
                for (int settle = 0; settle < 8; ++settle)
                    QCoreApplication::processEvents();
                return image;
            });
    }

    void keepFront(const SkillsExplore::Front &front) { platform->market().keep(SkillsExplore::frontKey(), front); }
    // Replaces the whole kept question. The verified filter is switched off because it is on by
    // default and would hide part of the canned entries.
    void keepAsked(const QString &search, std::optional<Category> category = std::nullopt)
    {
        SkillsExplore::Asked asked;
        asked.search = search;
        asked.category = category;
        asked.verified = false;
        platform->market().keep(SkillsExplore::askedKey(), asked);
    }

    std::unique_ptr<PlatformModel> platform;
    // Kept apart from `hang`, which jumps 25 hours in every look; on a shared clock that jump
    // would end the view's own pauses too.
    VirtualSleep time;
    VirtualSleep hang;
};

TEST_F(SkillsExploreRenderTest, Reading)
{
    // An empty Front without a failure counts as nothing having come yet, so this state needs no
    // held read.
    keepFront({});
    renderState(u"reading"_s,
        [](SkillsExplore &view) { EXPECT_TRUE(view.storefront()->readingLine()->isVisibleTo(&view)); });
}

TEST_F(SkillsExploreRenderTest, Storefront)
{
    // No question is kept yet, so the first picture shows the default one. It has to come before
    // keepAsked below, whose value stays in the store for the rest of the test.
    keepFront(skillsRenderFront());
    // The default question: only verified publishers.
    renderState(u"storefront-verified"_s, [](SkillsExplore &view) {
        EXPECT_TRUE(view.asked().verified);
        EXPECT_EQ(view.storefront()->trendingRows().size(), 2);
    });
    keepAsked(QString());
    renderState(u"storefront"_s, [](SkillsExplore &view) {
        EXPECT_EQ(view.content(), SkillsExplore::Content::storefront);
        EXPECT_EQ(view.storefront()->trendingRows().size(), 5);
    });
    renderState(u"storefront-all"_s, [](SkillsExplore &view) { view.setAllRecommended(true); });
}

TEST_F(SkillsExploreRenderTest, Failure)
{
    // Only the shelf and the trending list are emptied; the category shelves stay filled, so the
    // failure is drawn on a page that still has content.
    SkillsExplore::Front front = skillsRenderFront();
    front.shelf.clear();
    front.trending.clear();
    front.failure = u"The shelf couldn’t be read. Try again."_s;
    // The front is kept through `prepare`, so every look starts from the failed one whatever the
    // view before it left in the store.
    renderState(
        u"failure"_s, [](SkillsExplore &view) { EXPECT_TRUE(view.failure()); }, [this, front] { keepFront(front); });
}

TEST_F(SkillsExploreRenderTest, Results)
{
    keepFront(skillsRenderFront());
    keepAsked(u"pdf"_s);
    QList<DirectorySkill> results { skillsRenderEntry(u"anthropics/skills"_s, u"pdf"_s, 48211) };
    // Takes the first entry of each category; mid() gives an empty list for an empty shelf, where
    // first() would not be allowed.
    for (const QList<DirectorySkill> &shelf : skillsRenderFront().shelves)
        results.append(shelf.mid(0, 1));
    // The key has to name the same text and category as the question kept above, or the view would
    // not find these results.
    platform->market().keep(SkillsExplore::resultsKey(u"pdf"_s, std::nullopt), results);
    renderState(u"results"_s, [](SkillsExplore &view) {
        EXPECT_EQ(view.content(), SkillsExplore::Content::grid);
        // Of the four skills on the kept shelf only one mentions "pdf" in its name or description.
        EXPECT_EQ(view.grid()->props().catalog.size(), 1);
    });
    renderState(u"results-reading"_s, [this](SkillsExplore &view) {
        view.setSearch(u"zzz"_s);
        // Lets the pause between a changed search and its read run out. The read for "zzz" then
        // starts and hangs, which keeps the page loading.
        time.advance(250ms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(view.loading());
        EXPECT_FALSE(view.grid()->emptyLine()->isVisibleTo(&view)) << "no sentence while reading";
    });
    renderState(u"results-nothing"_s, [this](SkillsExplore &view) {
        view.setSearch(u"zzzz"_s);
        time.advance(250ms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(view.grid()->emptyLine()->isVisibleTo(&view));
    });
}

TEST_F(SkillsExploreRenderTest, Category)
{
    keepFront(skillsRenderFront());
    // Nothing is kept under a results key here; the kept front does hold six research entries.
    keepAsked(QString(), Category::research);
    renderState(u"category"_s, [](SkillsExplore &view) {
        EXPECT_EQ(view.grid()->props().title, u"Docs and research"_s);
        EXPECT_FALSE(view.results().isEmpty());
    });
}

TEST_F(SkillsExploreRenderTest, Repository)
{
    keepFront(skillsRenderFront());
    keepAsked(u"anthropics/skills"_s);
    // `time` is not moved in this state, so the page is caught before its lookup has come back.
    renderState(u"repository-reading"_s,
        [](SkillsExplore &view) { EXPECT_EQ(view.content(), SkillsExplore::Content::repository); });
    renderState(u"repository"_s, [this](SkillsExplore &view) {
        time.advance(300ms);
        // A failed ASSERT leaves only this lambda, so renderState would still draw the picture and
        // go on to the next look.
        ASSERT_TRUE(quenby::test::spinFor([&] { return view.lookup().has_value(); }));
        EXPECT_EQ(view.lookup()->skills.size(), 5);
    });
    renderState(u"repository-reading-again"_s, [this](SkillsExplore &view) {
        time.advance(300ms);
        ASSERT_TRUE(quenby::test::spinFor([&] { return view.lookup().has_value(); }));
        // The order matters: the first lookup must have succeeded before the slow repository is
        // asked for, or there would be no earlier lookup to keep on show while loading.
        view.setSearch(u"acme/slow"_s);
        time.advance(300ms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(view.loading());
        ASSERT_TRUE(view.lookup());
        EXPECT_EQ(view.lookup()->repo, u"anthropics/skills"_s) << "the last lookup stays until the next succeeds";
    },
        // Each view remembers what it was asked; the next one starts from the repository again.
        [this] { keepAsked(u"anthropics/skills"_s); });
    // Needs no `prepare`, because setSearch replaces whatever question the view before it left
    // behind.
    renderState(u"repository-empty"_s, [this](SkillsExplore &view) {
        view.setSearch(u"acme/empty"_s);
        time.advance(300ms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(view.repository()->noSkillsLine()->isVisibleTo(&view));
    });
}

} // namespace
