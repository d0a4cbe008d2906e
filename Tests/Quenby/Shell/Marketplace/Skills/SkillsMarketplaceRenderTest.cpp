/*
 * Draws the skills page into pictures, once for each state worth looking at: the library, the
 * storefront, one skill's page and the add sheet in four modes. A test sets the opening tab in the
 * shared seed, then calls renderState, which builds a new model and page for each look, runs the
 * prepare step, drains the event queue, runs the check and grabs the picture. The seed is read
 * from state that outlives a test, so it has to be set before renderState, and the fixture resets
 * it on both sides. Sample data comes from the functions at the top, whose coroutines finish
 * without waiting on anything.
 */
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"

#include "Design/WorkspaceFont.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillItemPage.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/JSONValue.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include "Quenby/Shell/Marketplace/Kit/MarketplaceRenderLooks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using SmrTab = Marketplace::Tab;
using SmrMode = AddSkillSheetMode;

// The samples share one repo and commit, so the path is what tells two of them apart; give each
// new sample a path of its own.
CatalogSkill smrSkill(const QString &path, const QString &name, const QString &description, bool runsCode = false)
{
    return CatalogSkill(u"anthropics/skills"_s, u"1a2b3c4d5e6f7a8b"_s, path, name, description, u"MIT"_s, runsCode, 3,
        4096, std::nullopt, std::nullopt);
}

// Built anew by value on each call, so the loader, the store and the item test get equal data
// without sharing it. The explore check counts three shelf entries and has to change along with
// this list.
SkillsExplore::Front smrFront()
{
    SkillsExplore::Front front;
    front.shelf = {
        smrSkill(
            u"document-skills/pdf"_s, u"pdf"_s, u"Extract text and tables from PDFs, fill forms, merge files."_s, true),
        smrSkill(
            u"document-skills/xlsx"_s, u"xlsx"_s, u"Create and edit spreadsheets with formulas and charts."_s, true),
        smrSkill(u"brand-guidelines"_s, u"brand-guidelines"_s, u"Apply a brand's colours and type to anything."_s),
    };
    front.trending = { DirectorySkill(u"anthropics/skills"_s, u"pdf"_s, 48211),
        DirectorySkill(u"obra/superpowers"_s, u"brainstorming"_s, 9876) };
    // Goes over all categories, so a new one gets a shelf without an edit here. The counts fall by
    // integer division: 4000, 2000, 1333, 1000.
    for (const Marketplace::SkillCategory category : Marketplace::allSkillCategories) {
        QList<DirectorySkill> shelf;
        for (int i = 0; i < 4; ++i)
            shelf.append(DirectorySkill(u"maker/"_s + Marketplace::search(category),
                Marketplace::search(category) + u"-helper-"_s + QString::number(i + 1), 4000 / (i + 1)));
        front.shelves.insert(category, shelf);
    }
    return front;
}

SkillCatalogLoader smrLoader()
{
    // Each coroutine returns without awaiting, so no picture depends on a network or on timing.
    return SkillCatalogLoader([]() -> QCoro::Task<QList<CatalogSkill>> { co_return smrFront().shelf; },
        [](QString) -> QCoro::Task<QList<DirectorySkill>> { co_return {}; },
        [](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            co_return SkillLookup { repo, ref, u"1a2b3c4d5e6f"_s, {} };
        },
        [](CatalogSkill) -> QCoro::Task<QList<CatalogSkillFile>> { co_return {}; },
        [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return skill.name; });
}

// Reads the skill through the same parser the model type offers, so the samples must stay valid
// against it. The text has to be a JSON object; an object that does not read as a skill throws
// with its own text as the message, which fails the test by name.
PlatformSkill smrLibrarySkill(const char *json)
{
    const std::optional<PlatformSkill> read = PlatformSkill::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
    if (!read)
        throw std::invalid_argument(json);
    return *read;
}

// One skill taken from a repo and one of the user's own, so both kinds of source are drawn. The
// library check expects exactly these two cards.
QList<PlatformSkill> smrLibrary()
{
    return {
        smrLibrarySkill(R"({"schema":1,"id":"pdf","name":"pdf","description":"Extract text and tables from PDFs.",
            "runsCode":true,"files":[{"path":"SKILL.md","sha256":"a","size":2048}],
            "source":{"kind":"github","repo":"anthropics/skills","path":"document-skills/pdf","commit":"1a2b3c4"}})"),
        smrLibrarySkill(R"({"schema":1,"id":"release-notes","name":"Release notes",
            "description":"Collect the merged changes and group them by area.","runsCode":false,
            "files":[{"path":"SKILL.md","sha256":"b","size":512}],"source":{"kind":"own"}})"),
    };
}

class SkillsMarketplaceRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceFont::registerUnbundled();
        // Sources and memory are static and may carry over from an earlier test, so they are reset
        // first and the sample loader and trending list go in afterwards.
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
        // The library check looks for widgets named library-card, so the layout is fixed here
        // instead of being taken from whatever the shared object held.
        LibraryLayouts::shared().set(LibraryViews::Layout::cards, LibraryViews::Section::skills);
        MarketplaceSources::skills() = smrLoader();
        MarketplaceSources::trending() = smrFront().trending;
    }
    void TearDown() override
    {
        MarketplaceSources::reset();
        MarketplaceMemory::reset();
    }

    // The page in one state, in both appearances at both widths, each on a fresh sample model.
    void renderState(const QString &name, const std::function<void(SkillsMarketplace &)> &prepare = {},
        const std::function<void(SkillsMarketplace &)> &check = {})
    {
        renderMarketplaceLooks(u"skills-page-"_s + name, { { 1400, 980, u"wide"_s }, { 880, 1100, u"narrow"_s } },
            [&](int width, int height) {
                PlatformModel::Services services;
                services.seeded = true;
                PlatformModel platform(services);
                // The storefront and the library go into the model before the page is built, so
                // the page starts from full data rather than from a later change.
                platform.market().keep(SkillsExplore::frontKey(), smrFront());
                PlatformModel::Context(platform).setSkills(smrLibrary());
                SkillsMarketplace page(platform);
                // Gives the page real show and layout events without putting a window on the
                // screen.
                page.setAttribute(Qt::WA_DontShowOnScreen);
                page.resize(width, height);
                page.show();
                if (prepare)
                    prepare(page);
                // Each level of nested layouts asks for its new size in an event of its own.
                for (int settle = 0; settle < 10; ++settle)
                    QCoreApplication::processEvents();
                // Runs after the layouts have settled and before the grab, so it judges the same
                // page the picture shows.
                if (check)
                    check(page);
                return RenderSheet::grab(page, 1.0);
            });
    }
};

TEST_F(SkillsMarketplaceRenderTest, TheLibraryTheStorefrontAndASkillsPage)
{
    MarketplaceSources::seed().tab = SmrTab::library;
    renderState(u"library"_s, {}, [](SkillsMarketplace &page) {
        EXPECT_TRUE(byIdentifier(page, u"page-add"_s));
        EXPECT_EQ(page.findChildren<QWidget *>(u"library-card"_s).size(), 2);
    });
    MarketplaceSources::seed().tab = SmrTab::explore;
    renderState(u"explore"_s, {}, [](SkillsMarketplace &page) {
        EXPECT_TRUE(byIdentifier(page, u"publish-soon"_s));
        auto *explore = qobject_cast<SkillsExplore *>(page.content());
        // A failed ASSERT leaves only this lambda; renderState still goes on to grab the picture.
        ASSERT_TRUE(explore);
        EXPECT_EQ(explore->shownFront().shelf.size(), 3);
    });
    renderState(
        u"item"_s,
        [](SkillsMarketplace &page) {
            // The seed still says Explore from the step above, so the skill is opened over the
            // storefront, from its first shelf entry.
            page.open(
                SkillsMarketplace::Item::catalog(smrFront().shelf.first(), QString(SkillsMarketplace::seededCategory)));
        },
        [](SkillsMarketplace &page) { EXPECT_TRUE(qobject_cast<SkillItemPage *>(page.content())); });
}

TEST_F(SkillsMarketplaceRenderTest, TheAddSheetInEachMode)
{
    MarketplaceSources::seed().tab = SmrTab::library;
    for (const auto &[mode, name] :
        { std::pair(SmrMode::recommended, u"recommended"_s), std::pair(SmrMode::all, u"all"_s),
            std::pair(SmrMode::write, u"write"_s), std::pair(SmrMode::upload, u"upload"_s) }) {
        SCOPED_TRACE(name.toStdString());
        // The mode is a structured binding, so each lambda takes its own copy by an init capture.
        renderState(
            u"sheet-"_s + name, [mode = mode](SkillsMarketplace &page) { page.startAdding(mode); },
            [mode = mode](SkillsMarketplace &page) {
                EXPECT_EQ(page.adding(), std::optional<SmrMode>(mode));
                auto *sheet = page.findChild<AddSkillSheet *>();
                ASSERT_TRUE(sheet);
                EXPECT_EQ(sheet->mode(), mode);
            });
    }
}

} // namespace
