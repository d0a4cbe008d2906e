/*
 * Checks how the skills page picks its tab, opens and closes skills, runs the add sheet and talks
 * to the platform model. Most tests work on a bare model with a loader that answers nothing; the
 * last two run over a fake platform and look at the requests it received. Tabs, seeds and the
 * crumb live in shared static state, so a test resets that state, sets seeds and skills, and only
 * then builds a page. Many effects arrive through the event loop, which is why an action is
 * usually followed by smpSettle before the checks.
 */
#include "Shell/Marketplace/Skills/SkillsMarketplace.h"

#include "Library/DirectorySkill.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Library/LibraryAddLabel.h"
#include "Shell/Library/LibraryHeader.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillItemPage.h"
#include "Shell/Marketplace/Skills/SkillsLibrary.h"
#include "Shell/Marketplace/Store/MarketplaceMemory.h"
#include "Shell/SkillSheet/Renders/SkillCatalogRenders.h"
#include "Shell/SkillSheet/SkillCatalogBrowser.h"
#include "Shell/SkillSheet/SkillSheetToolbar.h"
#include "Shell/SkillSheet/SkillWriter.h"
#include "Support/JSONValue.h"
#include "Support/WidgetProbe.h"

#include "Fakes/Platform/FakeSkillCatalogArea.h"
#include "Quenby/Shell/Marketplace/Kit/MarketplacePageFixture.h"
#include "Quenby/Shell/PlatformModelFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include <gtest/gtest.h>

#include <optional>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using SmpTab = Marketplace::Tab;
using SmpItem = SkillsMarketplace::Item;
using SmpMode = AddSkillSheetMode;

// The source is pasted in as raw JSON, while id and name go between quotes unescaped, so neither
// may hold a quote or a backslash. Without a name the id serves as both: "notes" gives the name
// "notes" and the description "About notes.".
PlatformSkill smpSkill(
    const QString &id, const QString &source = uR"({"kind":"own"})"_s, const std::optional<QString> &name = {})
{
    // The three values are put in by one arg call, which replaces both uses of %1 and does not
    // expand a percent sign inside an inserted value.
    const QByteArray json = uR"({"schema":1,"id":"%1","name":"%3","description":"About %1.","runsCode":false,
        "files":[{"path":"SKILL.md","sha256":"a","size":10}],"source":%2})"_s.arg(id, source, name.value_or(id))
                                .toUtf8();
    const std::optional<PlatformSkill> read = PlatformSkill::fromJSON(*JSONValue::fromJSON(json).object());
    if (!read)
        throw std::invalid_argument(json.toStdString());
    return *read;
}

// Two calls with the same name give equal skills, since all else is fixed or derived from it:
// "pdf" gives the path "skills/pdf" and the description "About pdf".
CatalogSkill smpCatalogSkill(const QString &name)
{
    return CatalogSkill(u"acme/tools"_s, u"1a2b3c4d5e"_s, u"skills/"_s + name, name, u"About "_s + name, std::nullopt,
        false, 2, 100, std::nullopt, std::nullopt);
}

// A loader whose every read answers nothing at once: the page's views have nothing to wait for.
SkillCatalogLoader smpQuietLoader()
{
    return SkillCatalogLoader([]() -> QCoro::Task<QList<CatalogSkill>> { co_return {}; },
        [](QString) -> QCoro::Task<QList<DirectorySkill>> { co_return {}; },
        [](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
            // The lookup echoes what was asked for and leaves its other fields at their defaults,
            // so it finds no skills.
            SkillLookup found;
            found.repo = repo;
            found.ref = ref;
            co_return found;
        },
        [](CatalogSkill) -> QCoro::Task<QList<CatalogSkillFile>> { co_return {}; },
        [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return skill.name; });
}

using SmpFixture = MarketplacePageFixture<SkillsMarketplace>;

// Also called in the middle of tests that build several pages, where the quiet loader is put back
// straight afterwards.
void smpResetMemory()
{
    SmpFixture::forgetPages(LibraryViews::Section::skills);
}

// A free function, so that the platform fixture below, which derives from another instantiation of
// the page fixture, can use it too.
void smpSettle()
{
    SmpFixture::settle();
}

// Falls back to a way made of the bare id when the library offers none by that name. The "paste"
// case needs this to ask for a way that is not on offer.
LibraryViews::OwnWay smpWay(const QString &id)
{
    for (const LibraryViews::OwnWay &way : LibraryViews::ownWays(LibraryViews::Section::skills)) {
        if (way.id == id)
            return way;
    }
    return { id, id };
}

// Holds one page over a model with no platform behind it. The page itself lives in the base
// fixture; this class adds the model and the quiet loader.
class SkillsMarketplaceTest : public SmpFixture
{
protected:
    void SetUp() override
    {
        smpResetMemory();
        MarketplaceSources::skills() = smpQuietLoader();
    }
    void TearDown() override
    {
        // The page goes first, while the model it was built on still lives: members of this class
        // are destroyed before those of the base, so leaving the page to the destructor would have
        // it outlive the model. Settling then lets deferred deletions run before the shared state
        // is reset.
        page.reset();
        smpSettle();
        smpResetMemory();
    }

    // Replaces the whole list, so a test that adds a skill has to pass the earlier ones again.
    void holdSkills(QList<PlatformSkill> skills) { PlatformModel::Context(platform).setSkills(std::move(skills)); }

    // Pass false to look at what construction alone decides, or to act before the first show.
    SkillsMarketplace &make(bool shown = true) { return makePage(platform, shown); }

    // The add sheets over the page that are up.
    [[nodiscard]] QList<AddSkillSheet *> sheetsUp() const
    {
        QList<AddSkillSheet *> up;
        for (AddSkillSheet *sheet : page->findChildren<AddSkillSheet *>()) {
            // Visibility is asked relative to the page, so a sheet counts even while the page
            // itself is hidden, and one that was hidden on its own does not.
            if (sheet->isVisibleTo(page.get()))
                up.append(sheet);
        }
        return up;
    }

    PlatformModel platform;
};

// Pins the order of precedence for the opening tab: the seed, then the remembered tab, then
// whether the library holds a skill. With the seed on My library, Explore remembered and no
// skills, the page opens My library.
TEST_F(SkillsMarketplaceTest, OpensOnTheSeedThenTheRememberedTabThenByWhatTheLibraryHolds)
{
    struct Case
    {
        const char *name;
        std::optional<SmpTab> seed;
        std::optional<SmpTab> remembered;
        int skills;
        SmpTab opens;
    };
    const Case cases[] = {
        { "an empty library opens Explore", std::nullopt, std::nullopt, 0, SmpTab::explore },
        { "one skill opens My library", std::nullopt, std::nullopt, 1, SmpTab::library },
        { "the remembered Explore wins over skills", std::nullopt, SmpTab::explore, 2, SmpTab::explore },
        { "the remembered library wins over an empty one", std::nullopt, SmpTab::library, 0, SmpTab::library },
        { "the seed wins over the remembered tab", SmpTab::library, SmpTab::explore, 0, SmpTab::library },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Without a reset, the tab one case remembers or seeds would decide the next. It comes
        // before the seed and the loader are set, as those are shared state too.
        smpResetMemory();
        MarketplaceSources::skills() = smpQuietLoader();
        MarketplaceSources::seed().tab = each.seed;
        // A case without a remembered tab leaves the entry out altogether, since a stored default
        // would count as a choice.
        if (each.remembered)
            MarketplaceMemory::tabs().insert(u"skills"_s, *each.remembered);
        QList<PlatformSkill> skills;
        for (int i = 0; i < each.skills; ++i)
            skills.append(smpSkill(u"own-"_s + QString::number(i)));
        // The model is filled before the page is built because the tab is picked at construction;
        // the page is not even shown here.
        holdSkills(skills);
        SkillsMarketplace &made = make(false);
        EXPECT_EQ(made.tab(), each.opens);
        EXPECT_FALSE(made.item());
        EXPECT_EQ(made.objectName(), u"skills-page"_s);
        // Comparing two truth values checks both directions: the right view is there, and the
        // other one is not.
        EXPECT_EQ(qobject_cast<SkillsExplore *>(made.content()) != nullptr, each.opens == SmpTab::explore);
        EXPECT_EQ(qobject_cast<SkillsLibrary *>(made.content()) != nullptr, each.opens == SmpTab::library);
    }

    // Skills that arrive later do not move a page already open on Explore.
    smpResetMemory();
    MarketplaceSources::skills() = smpQuietLoader();
    holdSkills({});
    SkillsMarketplace &early = make();
    holdSkills({ smpSkill(u"late"_s) });
    EXPECT_EQ(early.tab(), SmpTab::explore);

    // A seeded skill on the library tab opens as a library id, whatever the library holds.
    page.reset();
    MarketplaceSources::seed().tab = SmpTab::library;
    // The model still holds only "late" from the step above, so this id belongs to no skill in it.
    MarketplaceSources::seed().skill = u"not-held"_s;
    SkillsMarketplace &seeded = make(false);
    ASSERT_TRUE(seeded.item() && seeded.item()->asLibrary());
    EXPECT_EQ(seeded.item()->asLibrary()->id, u"not-held"_s);
    EXPECT_TRUE(qobject_cast<SkillItemPage *>(seeded.content()));

    // On any other tab the seed names a skill of the renders' sample shelf, opened under Design.
    const CatalogSkill &shelved = SkillCatalogRenders::shelf().at(1);
    // A seed of Explore and no seeded tab at all must act alike. The skill is the second on the
    // shelf, so a page that merely opened the first one would fail.
    for (const std::optional<SmpTab> tab : { std::optional(SmpTab::explore), std::optional<SmpTab>() }) {
        SCOPED_TRACE(tab ? "explore" : "no tab");
        page.reset();
        MarketplaceSources::seed().tab = tab;
        MarketplaceSources::seed().skill = shelved.name;
        SkillsMarketplace &onShelf = make(false);
        ASSERT_TRUE(onShelf.item() && onShelf.item()->asCatalog());
        EXPECT_EQ(onShelf.item()->asCatalog()->skill, shelved);
        EXPECT_EQ(onShelf.item()->category(), u"Design"_s);
        EXPECT_TRUE(qobject_cast<SkillItemPage *>(onShelf.content()));
    }

    // A name the shelf does not hold opens nothing, even one the trending list holds.
    page.reset();
    MarketplaceSources::seed().tab = SmpTab::explore;
    MarketplaceSources::seed().skill = u"not-on-the-shelf"_s;
    MarketplaceSources::trending() = QList<DirectorySkill> { DirectorySkill(u"acme/skills"_s, u"not-on-the-shelf"_s, 90) };
    SkillsMarketplace &missing = make(false);
    // The trending list does hold this name, so an empty item shows that the seed is looked up on
    // the shelf alone.
    EXPECT_FALSE(missing.item());
    EXPECT_EQ(missing.tab(), SmpTab::explore);
    MarketplaceSources::trending().reset();
}

// Separates two ways of changing the tab: a click in the head, or chooseTab, writes the memory,
// while showTab only moves the page.
TEST_F(SkillsMarketplaceTest, OnlyTheHeadsTabIsRememberedAndChoosingItClosesTheItem)
{
    holdSkills({ smpSkill(u"notes"_s) });
    SkillsMarketplace &shown = make();
    ASSERT_EQ(shown.tab(), SmpTab::library);

    auto *explore = byIdentifier<QAbstractButton>(*shown.header(), u"library-tab-explore"_s);
    ASSERT_TRUE(explore);
    explore->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.tab(), SmpTab::explore);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"skills"_s), SmpTab::explore);

    // The page moves to My library, yet the memory keeps Explore from the click before.
    shown.showTab(SmpTab::library);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"skills"_s), SmpTab::explore);

    // The tab already shown, clicked while a skill is open, closes the skill.
    shown.open(SmpItem::library(u"notes"_s));
    auto *library = byIdentifier<QAbstractButton>(*shown.header(), u"library-tab-library"_s);
    ASSERT_TRUE(library);
    library->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.item());
    EXPECT_EQ(shown.tab(), SmpTab::library);
    EXPECT_EQ(MarketplaceMemory::tabs().value(u"skills"_s), SmpTab::library);
    // The Connections page's memory is its own.
    EXPECT_FALSE(MarketplaceMemory::tabs().contains(u"connections"_s));

    // The memory now says Explore while the page shows My library. One skill is held, so the new
    // page would open My library on its own; Explore can come only from the memory.
    shown.chooseTab(SmpTab::explore);
    shown.showTab(SmpTab::library);
    page.reset();
    EXPECT_EQ(make(false).tab(), SmpTab::explore);
}

TEST_F(SkillsMarketplaceTest, TheCrumbFollowsTheTabAndTheOpenSkill)
{
    // The window's crumb names a library skill by the id it is opened with; the page's own
    // crumb line names it by its name.
    holdSkills({ smpSkill(u"notes"_s, uR"({"kind":"own"})"_s, u"Release notes"_s) });
    SkillsMarketplace &shown = make();
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList parts;
    };
    // The steps run in order on one page, each starting where the last one ended. Going back from
    // the catalog skill returns to Explore, but going back from the library skill lands on My
    // library, because openLibrary changes the tab as well.
    const Step steps[] = {
        { "the library tab", [] {}, { u"Skills"_s, u"My library"_s } },
        { "the explore tab", [&] { shown.showTab(SmpTab::explore); }, { u"Skills"_s, u"Explore"_s } },
        { "a catalog skill", [&] { shown.open(SmpItem::catalog(smpCatalogSkill(u"pdf"_s), u"Design"_s)); },
            { u"Skills"_s, u"pdf"_s } },
        { "back to Explore", [&] { shown.back(); }, { u"Skills"_s, u"Explore"_s } },
        { "a library skill", [&] { shown.openLibrary(u"notes"_s); }, { u"Skills"_s, u"notes"_s } },
        { "back to the list", [&] { shown.back(); }, { u"Skills"_s, u"My library"_s } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Read right after the step with no settling between, so the shared crumb has to be up to
        // date by the time the call returns.
        EXPECT_EQ(MarketplaceCrumb::shared().skills().texts(), step.parts);
        EXPECT_EQ(MarketplaceCrumb::shared().skills().strong, 1);
    }
}

TEST_F(SkillsMarketplaceTest, TheSkillPageIsMadeAgainOnlyWhenTheItemsIdentityChanges)
{
    holdSkills({ smpSkill(u"notes"_s), smpSkill(u"draft"_s) });
    SkillsMarketplace &shown = make();
    const CatalogSkill pdf = smpCatalogSkill(u"pdf"_s);
    shown.open(SmpItem::catalog(pdf, u"Design"_s));
    // A QPointer turns null when its widget is deleted, which lets the test tell a page that was
    // kept from one that was replaced.
    const QPointer<QWidget> first = shown.content();
    ASSERT_TRUE(qobject_cast<SkillItemPage *>(first.data()));
    // The count backs up the pointer comparison below: a page rebuilt at the same address would
    // pass the one but not the other.
    const int made = shown.contentsMade();

    // The same skill from another shelf, and a change of the library: the same page.
    shown.open(SmpItem::catalog(pdf, u"Writing"_s));
    holdSkills({ smpSkill(u"notes"_s), smpSkill(u"draft"_s), smpSkill(u"more"_s) });
    EXPECT_EQ(shown.content(), first.data());
    EXPECT_EQ(shown.contentsMade(), made);

    struct Step
    {
        const char *name;
        std::function<void()> act;
        QString identity;
    };
    // Every step moves to an identity other than the one before it, so each must replace the page.
    // The focus step goes through the model instead of the page and has to end the same way.
    const Step steps[] = {
        { "a library skill", [&] { shown.openLibrary(u"notes"_s); }, u"l:notes"_s },
        { "another library skill", [&] { shown.open(SmpItem::library(u"draft"_s)); }, u"l:draft"_s },
        { "a focus on the first", [&] { platform.setLibraryFocus(u"notes"_s); }, u"l:notes"_s },
        { "a directory skill", [&] { shown.open(SmpItem::directory(DirectorySkill(u"acme/tools"_s, u"pdf"_s, 5))); },
            u"d:acme/tools/pdf"_s },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QPointer<QWidget> before = shown.content();
        step.act();
        // The replaced page may be deleted later through the event loop, so its pointer is checked
        // only after settling.
        smpSettle();
        ASSERT_TRUE(shown.item());
        EXPECT_EQ(shown.item()->identity(), step.identity);
        EXPECT_TRUE(before.isNull()) << "the page it replaced stayed";
        auto *item = qobject_cast<SkillItemPage *>(shown.content());
        ASSERT_TRUE(item);
        // Compares whole items, category included, so the new page must have been given the very
        // item the marketplace reports.
        EXPECT_EQ(item->props().item, *shown.item());
        EXPECT_TRUE(item->props().editSheet) << "the item page can edit an own skill";
    }
}

// The publish entry belongs to Explore. The add button and the view switch come together, and only
// over a library list that has something in it; an open skill hides all three.
TEST_F(SkillsMarketplaceTest, TheHeadShowsItsControlsByTabLibraryAndOpenItem)
{
    struct Case
    {
        const char *name;
        int skills;
        SmpTab tab;
        bool itemOpen;
        bool publish;
        bool add;
        bool viewSwitch;
    };
    const Case cases[] = {
        { "explore", 1, SmpTab::explore, false, true, false, false },
        { "a library with skills", 1, SmpTab::library, false, false, true, true },
        { "an empty library", 0, SmpTab::library, false, false, false, false },
        { "an open skill", 1, SmpTab::library, true, false, false, false },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Each case builds its own page on a seeded tab, so what the last case left behind must
        // not reach it.
        smpResetMemory();
        MarketplaceSources::skills() = smpQuietLoader();
        MarketplaceSources::seed().tab = each.tab;
        holdSkills(each.skills ? QList<PlatformSkill> { smpSkill(u"notes"_s) } : QList<PlatformSkill> {});
        SkillsMarketplace &shown = make();
        if (each.itemOpen)
            shown.open(SmpItem::library(u"notes"_s));
        smpSettle();
        const QWidget &head = *shown.header();
        EXPECT_EQ(byIdentifier(head, u"publish-soon"_s) != nullptr, each.publish);
        EXPECT_EQ(byIdentifier(head, u"page-add"_s) != nullptr, each.add);
        EXPECT_EQ(byIdentifier(head, u"library-view-list"_s) != nullptr, each.viewSwitch);
    }
}

// A way of adding ends in one of two places: a sheet over the page in the right mode, or, for
// GitHub, the Explore tab with its search filled in. Asking again while a sheet is up must not
// stack a second one.
TEST_F(SkillsMarketplaceTest, EveryWayOfAddingOpensOneSheetInItsModeOrSeedsTheSearch)
{
    holdSkills({ smpSkill(u"notes"_s) });
    SkillsMarketplace &shown = make();
    struct Case
    {
        const char *name;
        QString title; // the add menu's entry; empty: the way is asked for directly
        QString id;
        std::optional<SmpMode> sheet;
    };
    const Case cases[] = {
        { "Write a skill", u"Write a skill"_s, u"write"_s, SmpMode::write },
        { "Upload a folder", u"Upload a folder"_s, u"upload"_s, SmpMode::upload },
        { "an unknown way writes", QString(), u"paste"_s, SmpMode::write },
        { "From GitHub seeds Explore", u"From GitHub"_s, u"github"_s, std::nullopt },
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Brings the page back to My library with nothing open, wherever the case before left it.
        shown.chooseTab(SmpTab::library);
        shown.open(SmpItem::library(u"notes"_s));
        shown.back();
        if (each.title.isEmpty()) {
            // The menu has no entry for a way that is not on offer, so this one is asked for
            // directly. It is expected to end in the writing sheet.
            shown.addOwn(smpWay(each.id));
        } else {
            auto *add = byIdentifier<LibraryAddLabel>(*shown.header(), u"page-add"_s);
            ASSERT_TRUE(add);
            // The click is what brings up the menu, which is then found as a child of the label.
            add->click();
            QMenu *menu = add->findChild<QMenu *>(u"page-add-menu"_s);
            ASSERT_TRUE(menu);
            QAction *entry = nullptr;
            // Entries are matched by the text a user reads, so a renamed entry has to be renamed
            // in the table too.
            for (QAction *action : menu->actions()) {
                if (action->text() == each.title)
                    entry = action;
            }
            ASSERT_TRUE(entry);
            entry->trigger();
            // Triggering an action from code does not close its menu, so the test does that
            // itself.
            menu->close();
        }
        smpSettle();
        EXPECT_EQ(shown.adding(), each.sheet);
        EXPECT_EQ(sheetsUp().size(), each.sheet ? 1 : 0);
        // No sheet is expected for GitHub. The seed is checked on the page and again in the search
        // field, to show that it was passed on.
        if (!each.sheet) {
            EXPECT_EQ(shown.tab(), SmpTab::explore);
            EXPECT_FALSE(shown.item());
            EXPECT_EQ(shown.searchSeed(), std::optional<QString>(u"github.com/"_s));
            auto *explore = qobject_cast<SkillsExplore *>(shown.content());
            ASSERT_TRUE(explore);
            EXPECT_EQ(explore->search(), u"github.com/"_s);
            continue;
        }
        AddSkillSheet *sheet = sheetsUp().value(0);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->mode(), *each.sheet);
        EXPECT_FALSE(sheet->props().editing);
        // Asked again while it is up (the own row, another page's request): still one.
        shown.startAdding(SmpMode::upload);
        platform.setLibraryRequest(LibraryRequest::ownWay(smpWay(u"write"_s)));
        smpSettle();
        EXPECT_EQ(sheetsUp().size(), 1);
        // The request is taken off the model even though a sheet was already up; left there, it
        // could be acted on later.
        EXPECT_FALSE(platform.libraryRequest());
        // Cancelling must leave the page as it was before the sheet: My library, with no skill
        // open.
        sheet->cancel();
        smpSettle();
        EXPECT_FALSE(shown.adding());
        EXPECT_TRUE(sheetsUp().isEmpty());
        EXPECT_EQ(shown.tab(), SmpTab::library);
        EXPECT_FALSE(shown.item());
    }

    // The own row at the end of the library's "Your own" group offers the ways too.
    shown.chooseTab(SmpTab::library);
    auto *ownRow = byIdentifier<QAbstractButton>(*shown.content(), u"add-your-own"_s);
    ASSERT_TRUE(ownRow);
    ownRow->click();
    QMenu *ways = ownRow->findChild<QMenu *>();
    ASSERT_TRUE(ways && !ways->actions().isEmpty());
    // Takes whichever way comes first, so that one has to open a sheet for the count below to be
    // one.
    ways->actions().first()->trigger();
    ways->close();
    smpSettle();
    EXPECT_EQ(sheetsUp().size(), 1);

    // A sheet answering with a saved skill opens it on My library.
    shown.showTab(SmpTab::explore);
    // The sheet from the own row is still up, although the tab under it changed. It answers with
    // an id the library holds, and the page must leave Explore to show that skill.
    sheetsUp().value(0)->finish(u"notes"_s);
    smpSettle();
    EXPECT_FALSE(shown.adding());
    EXPECT_EQ(shown.tab(), SmpTab::library);
    ASSERT_TRUE(shown.item());
    EXPECT_EQ(shown.item()->identity(), u"l:notes"_s);
}

// A focus or a request is left on the model by some other part and picked up by the page once it
// is shown. Each case runs twice, with the asking done before the first show and after it, and
// must end alike.
TEST_F(SkillsMarketplaceTest, FocusAndRequestsAreActedOnOnceAndTakenBack)
{
    holdSkills({ smpSkill(u"notes"_s) });
    struct Case
    {
        const char *name;
        SmpTab tab;
        bool catalogOpen;
        std::function<void(PlatformModel &)> ask;
        SmpTab tabAfter;
        QString identityAfter; // empty: no item
        std::optional<SmpMode> sheet;
    };
    const Case cases[] = {
        { "a focus replaces a catalog skill's page", SmpTab::explore, true,
            [](PlatformModel &model) { model.setLibraryFocus(u"notes"_s); }, SmpTab::library, u"l:notes"_s,
            std::nullopt },
        { "Explore closes the open skill", SmpTab::library, true,
            [](PlatformModel &model) { model.setLibraryRequest(LibraryRequest::explore()); }, SmpTab::explore,
            QString(), std::nullopt },
        { "an upload opens its sheet and keeps the tab", SmpTab::explore, false,
            [](PlatformModel &model) { model.setLibraryRequest(LibraryRequest::ownWay(smpWay(u"upload"_s))); },
            SmpTab::explore, QString(), SmpMode::upload },
        { "GitHub closes the skill and seeds Explore", SmpTab::library, true,
            [](PlatformModel &model) { model.setLibraryRequest(LibraryRequest::ownWay(smpWay(u"github"_s))); },
            SmpTab::explore, QString(), std::nullopt },
    };
    for (const bool beforeShowing : { false, true }) {
        for (const Case &each : cases) {
            SCOPED_TRACE(std::string(each.name) + (beforeShowing ? ", left before the page shows" : ", while shown"));
            smpResetMemory();
            MarketplaceSources::skills() = smpQuietLoader();
            MarketplaceSources::seed().tab = each.tab;
            // Built hidden, so that a request can be in place before the page is first shown.
            SkillsMarketplace &shown = make(false);
            if (each.catalogOpen)
                shown.open(SmpItem::catalog(smpCatalogSkill(u"pdf"_s)));
            if (beforeShowing)
                each.ask(platform);
            // Nothing is acted on while the page is hidden.
            EXPECT_EQ(shown.item().has_value(), each.catalogOpen);
            shown.setAttribute(Qt::WA_DontShowOnScreen);
            shown.show();
            smpSettle();
            if (!beforeShowing)
                each.ask(platform);
            smpSettle();
            EXPECT_EQ(shown.tab(), each.tabAfter);
            EXPECT_EQ(shown.item() ? shown.item()->identity() : QString(), each.identityAfter);
            EXPECT_EQ(shown.adding(), each.sheet);
            EXPECT_EQ(sheetsUp().size(), each.sheet ? 1 : 0);
            // Both are cleared by the page after acting, which is what keeps them from being acted
            // on twice.
            EXPECT_FALSE(platform.libraryFocus());
            EXPECT_FALSE(platform.libraryRequest());
            // Neither stays behind to act again when the page is shown once more.
            shown.back();
            // Going back has closed any skill the focus opened, so one that opened again on this
            // second show would be noticed. An upload sheet stays up through the hiding, hence the
            // same count as before.
            shown.hide();
            shown.show();
            smpSettle();
            EXPECT_FALSE(shown.item());
            EXPECT_EQ(sheetsUp().size(), each.sheet ? 1 : 0);
            // Each of the eight runs needs a page that has never been shown, so this one goes, and
            // its deferred work is drained before the next reset.
            page.reset();
            smpSettle();
        }
    }
}

// The mode switch sits inside the very face it replaces. Swapping the face during the click would
// delete the button whose signal is still being delivered, so the change waits for the event loop.
TEST_F(SkillsMarketplaceTest, TheCatalogFacesModeSwitchWaitsForItsOwnClickAndRebuildsTheFace)
{
    SkillsMarketplace &shown = make();
    shown.startAdding(SmpMode::recommended);
    smpSettle();
    AddSkillSheet *sheet = sheetsUp().value(0);
    ASSERT_TRUE(sheet);
    struct Step
    {
        const char *name;
        SmpMode to;
        bool browser;
    };
    const Step steps[] = {
        { "recommended to all", SmpMode::all, true },
        { "all back to recommended", SmpMode::recommended, true },
        { "recommended to writing", SmpMode::write, false },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Looked up again in every step, because the step before deleted the face it had.
        const QPointer<SkillCatalogBrowser> face = qobject_cast<SkillCatalogBrowser *>(sheet->browser());
        ASSERT_TRUE(face) << "the page's factory makes the catalog face";
        auto *modes = byIdentifier<KitSegmented>(*face, u"skill-sheet-modes"_s);
        ASSERT_TRUE(modes);
        // The mode's numeric value is used as the segment's index, so the order of the modes and
        // of the segments must agree.
        QAbstractButton *segment = modes->button(qsizetype(step.to));
        ASSERT_TRUE(segment);
        segment->click();
        // The face whose segment was clicked outlives the click.
        EXPECT_FALSE(face.isNull());
        smpSettle();
        EXPECT_EQ(sheet->mode(), step.to);
        EXPECT_TRUE(face.isNull()) << "the old face stayed";
        // Writing has no catalog to browse, so after the last step no catalog face may be left.
        EXPECT_EQ(qobject_cast<SkillCatalogBrowser *>(sheet->browser()) != nullptr, step.browser);
    }

    // A switch asked for just before the sheet goes is dropped with it.
    sheet->setMode(SmpMode::all);
    // No settling is needed here: setMode called directly swaps the face at once, and only the
    // click waits.
    auto *face = qobject_cast<SkillCatalogBrowser *>(sheet->browser());
    ASSERT_TRUE(face);
    byIdentifier<KitSegmented>(*face, u"skill-sheet-modes"_s)->button(qsizetype(SmpMode::recommended))->click();
    const QPointer<AddSkillSheet> going(sheet);
    // Follows the click with no settling between, so the switch is still pending when the sheet
    // goes. It must then do nothing to a deleted sheet.
    sheet->cancel();
    smpSettle();
    EXPECT_TRUE(going.isNull());
    EXPECT_FALSE(shown.adding());
}

// The item page gets its edit sheet from a callback in its props, which returns a widget for the
// caller to place. The test plays that caller and checks that the page's own adding state stays
// untouched.
TEST_F(SkillsMarketplaceTest, EditingAnOwnSkillShowsTheSheetInWritingModeOverTheSkillPage)
{
    holdSkills({ smpSkill(u"notes"_s) });
    SkillsMarketplace &shown = make();
    auto *item = qobject_cast<SkillItemPage *>(shown.content());
    // A library with one skill opens on its list, so there is no item page until the skill is
    // opened.
    ASSERT_FALSE(item);
    shown.openLibrary(u"notes"_s);
    item = qobject_cast<SkillItemPage *>(shown.content());
    ASSERT_TRUE(item);
    const SkillItemPage::Editing editing { u"notes"_s, SkillDraft() };
    bool closed = false;
    // The callback keeps a reference to the local flag, so the ground must not outlive this
    // function.
    const QPointer<QWidget> ground = item->props().editSheet(editing, [&closed] { closed = true; });
    ASSERT_TRUE(ground);
    // The ground comes to the caller to be placed: it gets its parent, its size and its visibility
    // here, and the sheet fills it.
    ground->setParent(item);
    ground->setGeometry(item->rect());
    ground->show();
    smpSettle();
    auto *sheet = ground->findChild<AddSkillSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisibleTo(item));
    ASSERT_TRUE(sheet->props().editing);
    EXPECT_EQ(sheet->props().editing->id, u"notes"_s);
    EXPECT_EQ(sheet->mode(), SmpMode::write);
    // The sheet's layer covers the whole ground it was given.
    auto *layer = ground->findChild<QWidget *>(u"agents-sheet"_s);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->geometry(), ground->rect());
    // The edit sheet is not the page's add sheet.
    EXPECT_FALSE(shown.adding());
    sheet->cancel();
    smpSettle();
    EXPECT_TRUE(closed);
    // Cancelling only reports through the callback; taking the ground away is left to the caller.
    // Deleting a null pointer does nothing, so this also holds if the ground has gone already.
    delete ground.data();
}

// ---- Over the stand-in platform ------------------------------------------------------------------

QJsonObject smpCatalogJSON(const QString &name)
{
    // The same skill as smpCatalogSkill gives for a name, in the form the platform sends it. The
    // missing licence is simply left out.
    return { { u"repo"_s, u"acme/tools"_s }, { u"commit"_s, u"1a2b3c4d5e"_s },
        { u"path"_s, QString(u"skills/"_s + name) }, { u"name"_s, name },
        { u"description"_s, QString(u"About "_s + name) }, { u"runsCode"_s, false }, { u"fileCount"_s, 2 } };
}

// Runs the page over a fake platform that records the requests it gets. No quiet loader is set up,
// so catalog reads do reach the fake unless a test puts one in.
class SkillsMarketplacePlatformTest : public MarketplacePageFixture<SkillsMarketplace, PlatformModelFixture>
{
protected:
    void SetUp() override { smpResetMemory(); }
    void TearDown() override
    {
        page.reset();
        smpSettle();
        smpResetMemory();
    }

    SkillsMarketplace &show(PlatformModel &platform) { return showPage(platform); }

    // Keeps the order and the repeats of the recorded requests, so two results are equal only if
    // nothing was read in between.
    [[nodiscard]] QStringList catalogReads() const
    {
        QStringList reads;
        for (const QString &line : sent()) {
            if (line.contains(u"/catalog/skills/"_s))
                reads.append(line);
        }
        return reads;
    }

    // A reference into the fake, which belongs to the base fixture and so exists before this
    // member is set and outlives it.
    FakeSkillCatalogArea &catalog = fake.area<FakeSkillCatalogArea>();
};

// Reading ahead fills the model's store, and the first opening must then live off that store. The
// proof is that the list of catalog reads stays the same after the page is shown.
TEST_F(SkillsMarketplacePlatformTest, AStorefrontReadAheadIsAllTheFirstOpeningReads)
{
    catalog.setRecommended({ smpCatalogJSON(u"pdf"_s), smpCatalogJSON(u"xlsx"_s) });
    catalog.setDirectory(
        QJsonArray { QJsonObject { { u"repo"_s, u"acme/tools"_s }, { u"skill"_s, u"pdf"_s }, { u"installs"_s, 40 } } });
    catalog.setTrending(
        QJsonArray { QJsonObject { { u"repo"_s, u"acme/tools"_s }, { u"skill"_s, u"pdf"_s }, { u"installs"_s, 40 } } });
    PlatformModel &platform = live();

    // Runs the task to its end, so the reads taken below are the complete set to compare with.
    runTask(SkillsMarketplace::readAhead(platform));
    const QStringList ahead = catalogReads();
    ASSERT_TRUE(ahead.contains(u"GET /v1/platform/catalog/skills/recommended"_s)) << lines(sent());

    MarketplaceSources::seed().tab = SmpTab::explore;
    SkillsMarketplace &shown = show(platform);
    auto *explore = qobject_cast<SkillsExplore *>(shown.content());
    ASSERT_TRUE(explore);
    // Shown at once, from the store.
    EXPECT_EQ(explore->shownFront().shelf.size(), 2);
    // The condition is never true, so this waits out the full 200 ms and gives an unwanted read
    // time to turn up.
    spinFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(catalogReads(), ahead) << lines(catalogReads());
}

TEST_F(SkillsMarketplacePlatformTest, ShowingThePageRefreshesTheModelThenItsOwnSettings)
{
    // The agent has settings of its own, which gives the page a settings read whose place in the
    // order can be checked.
    QJsonObject own = agents.addAgent(agentID(1), u"idle"_s, u"Own"_s);
    own.insert(u"hasOwnSettings"_s, true);
    agents.putAgent(own);
    library.putAgentSettings(agentID(1), { jsonObject(R"({"model":"fast"})"), 2, {}, false });
    PlatformModel &platform = live();
    MarketplaceSources::skills() = smpQuietLoader();
    const QString refreshed = u"GET /v1/platform/skills"_s;
    const QString settings = u"GET /v1/platform/agents/%1/settings"_s.arg(agentID(1));

    SkillsMarketplace &shown = show(platform);
    // The first round looks at the show above, the second at the show that ends the first round.
    // Both must send each request once, so a later showing refreshes just as the first does.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        // The settings read is the later of the two, so waiting for it covers both. The extra 100
        // ms after it lets a repeated request show up in the counts.
        ASSERT_TRUE(spinFor([&] { return sentCount(settings) >= 1; })) << lines(sent());
        spinFor([] { return false; }, std::chrono::milliseconds(100));
        const QStringList order = sent();
        // indexOf gives -1 for a request that was never sent, which would pass the comparison
        // below, so its presence is checked first.
        ASSERT_GE(order.indexOf(refreshed), 0) << lines(order);
        EXPECT_LT(order.indexOf(refreshed), order.indexOf(settings)) << lines(order);
        EXPECT_EQ(order.count(refreshed), 1) << lines(order);
        EXPECT_EQ(order.count(settings), 1) << lines(order);
        shown.hide();
        // Cleared while the page is hidden, so the counts of one in the next round cover that
        // showing alone.
        fake.clearRequests();
        shown.show();
    }
}

} // namespace
