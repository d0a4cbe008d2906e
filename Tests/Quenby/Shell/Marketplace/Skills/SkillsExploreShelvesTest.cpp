/*
 * Checks the storefront's shelves on their own first, then as part of the whole SkillsExplore
 * page. SkillsExploreShelves gets everything through setProps and is read back through its
 * headers, cards and rows; its callbacks are mostly called straight from the props, without a
 * click. The page tests keep a front, and at times a question, in the market store before view()
 * builds the page, since the page starts from what it finds there. Reads go to a loader that
 * answers with empty lists and counts, and items the page opens collect in `opened`.
 */
#include "Shell/Marketplace/Skills/SkillsExploreShelves.h"

#include "Shell/Library/CardRow.h"
#include "Shell/Library/EqualColumns.h"
#include "Shell/Marketplace/Kit/CategoryPills.h"
#include "Shell/Marketplace/Kit/ShelfHeader.h"
#include "Shell/Marketplace/Renders/MarketplaceSources.h"
#include "Shell/Marketplace/Skills/SkillTrendingRow.h"
#include "Shell/Marketplace/Skills/SkillsExplore.h"
#include "Shell/Marketplace/Store/MarketStore.h"
#include "Shell/Models/PlatformModel.h"

#include "Support/VirtualSleep.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Category = Marketplace::SkillCategory;

// The number goes into both path and name, so skills of different numbers differ while the
// repository stays the same.
CatalogSkill skillShelvesSkill(int i)
{
    return CatalogSkill(u"acme/tools"_s, u"c0ffee1"_s, u"s"_s + QString::number(i), u"s"_s + QString::number(i),
        u"A skill."_s, std::nullopt, false, 1, 10, std::nullopt, std::nullopt);
}

QList<SkillsExploreShelves::Recommended> skillShelvesRecommended(int count)
{
    QList<SkillsExploreShelves::Recommended> listed;
    for (int i = 0; i < count; ++i)
        listed.append({ .skill = skillShelvesSkill(i), .installs = std::nullopt, .added = false });
    return listed;
}

// Installs fall from 100 by one for each entry, so the list is already in order of installs. With
// the stem "hot" the names run hot0, hot1 and so on.
QList<DirectorySkill> skillShelvesDirectory(const QString &stem, int count)
{
    QList<DirectorySkill> listed;
    for (int i = 0; i < count; ++i)
        listed.append(DirectorySkill(u"maker/"_s + stem, stem + QString::number(i), 100 - i));
    return listed;
}

TEST(SkillsExploreShelvesTest, TheRecommendedShelfOffersItsLinkFromFourEntries)
{
    // The closed shelf shows at most three cards, so four is the first count with something to
    // unfold: "All 4" over three cards, then "Fewer" over four. Three entries need no link, and
    // none hide the section.
    const struct
    {
        int count;
        bool all;
        std::optional<QString> link;
        qsizetype cards;
    } cases[] = {
        { 3, false, std::nullopt, 3 },
        { 4, false, u"All 4"_s, 3 },
        { 4, true, u"Fewer"_s, 4 },
        { 7, false, u"All 7"_s, 3 },
        { 0, false, std::nullopt, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        SkillsExploreShelves shelves;
        int toggled = 0;
        shelves.setProps({ .recommended = skillShelvesRecommended(c.count),
            .allRecommended = c.all,
            .toggleAll = [&toggled] { ++toggled; } });
        EXPECT_EQ(shelves.recommendedHeader()->props().link, c.link);
        EXPECT_EQ(shelves.recommendedCards()->items().size(), c.cards);
        EXPECT_EQ(shelves.recommendedSection()->isVisibleTo(&shelves), c.cards > 0);
        // Called in the cases without a link too, so the header must carry the action whether or
        // not it offers the link.
        shelves.recommendedHeader()->props().action();
        EXPECT_EQ(toggled, 1);
    }
}

TEST(SkillsExploreShelvesTest, FiveTrendingEntriesRankOneToFiveInTwoColumns)
{
    SkillsExploreShelves shelves;
    QList<std::pair<QString, std::optional<QString>>> opened;
    shelves.setProps({ .trending = skillShelvesDirectory(u"hot"_s, 5),
        .openDirectory = [&opened](const DirectorySkill &skill,
                             const std::optional<QString> &category) { opened.append({ skill.skill, category }); } });
    // A copy of the row pointers, held on to so that the later setProps can be shown to keep these
    // very widgets.
    const QList<SkillTrendingRow *> rows = shelves.trendingRows();
    ASSERT_EQ(rows.size(), 5);
    auto *grid = shelves.trendingSection()->findChild<QGridLayout *>();
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.at(i)->props().rank, i + 1);
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(grid->indexOf(rows.at(i)), &row, &column, &rowSpan, &columnSpan);
        // The grid fills row by row: entry 4, which has rank 5, lands in row 2, column 0.
        EXPECT_EQ(row, i / 2);
        EXPECT_EQ(column, i % 2);
    }
    EXPECT_EQ(grid->itemAtPosition(2, 1), nullptr) << "the odd last row's second cell stays empty";
    // The fourth row is "hot3", as names count from 0 and ranks from 1. The click has to come
    // before the next setProps, whose props carry no openDirectory.
    rows.at(3)->click();
    // A trending entry opens without a category. The parentheses keep the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(opened, (QList<std::pair<QString, std::optional<QString>>> { { u"hot3"_s, std::nullopt } }));
    // The same list again rebuilds nothing.
    shelves.setProps({ .trending = skillShelvesDirectory(u"hot"_s, 5) });
    EXPECT_EQ(shelves.trendingRows(), rows);
    // Default props hold no trending entries, and an empty list hides the whole section.
    shelves.setProps({});
    EXPECT_FALSE(shelves.trendingSection()->isVisibleTo(&shelves));
}

TEST(SkillsExploreShelvesTest, ACategoryShelfShowsFourCardsAndSeeAllChoosesIt)
{
    SkillsExploreShelves shelves;
    std::optional<Category> chosen;
    SkillsExploreShelves::Props props;
    // `sections` is indexed by the category's integer value. Nine entries are more than the four
    // cards a category shelf shows, so the limit is put to the test.
    for (const DirectorySkill &skill : skillShelvesDirectory(u"data"_s, 9))
        props.sections[int(Category::data)].append({ .skill = skill, .added = false });
    props.seeAll = [&chosen](Category category) { chosen = category; };
    shelves.setProps(std::move(props));
    EXPECT_EQ(shelves.cards(Category::data)->items().size(), 4);
    EXPECT_EQ(shelves.header(Category::data)->props().link, u"See all"_s);
    EXPECT_EQ(shelves.header(Category::data)->props().title, u"Data"_s);
    EXPECT_FALSE(shelves.section(Category::coding)->isVisibleTo(&shelves)) << "no entries, no shelf";
    shelves.header(Category::data)->props().action();
    EXPECT_EQ(chosen, Category::data);
}

// The columns of each laid-out row of `cards`, in order.
QList<int> skillShelvesRowColumns(const CardRow &cards)
{
    QList<int> columns;
    for (const EqualColumns *row : cards.rows())
        columns.append(row->count());
    return columns;
}

TEST(SkillsExploreShelvesTest, TheShelvesKeepTheirColumnsAtEveryWidth)
{
    // The same rows are expected at every width, so a narrower page must narrow its cards rather
    // than move them to further rows.
    for (const int width : { 1400, 880, 520 }) {
        SCOPED_TRACE(width);
        SkillsExploreShelves shelves;
        SkillsExploreShelves::Props props;
        props.recommended = skillShelvesRecommended(7);
        // With the shelf unfolded all seven cards are laid out, in rows of 3, 3 and 1; folded,
        // there would be a single row of three.
        props.allRecommended = true;
        for (const DirectorySkill &skill : skillShelvesDirectory(u"data"_s, 9))
            props.sections[int(Category::data)].append({ .skill = skill, .added = false });
        shelves.setProps(std::move(props));
        // Lets the widget go through show() and its layout without a window appearing; the rows
        // are read once the pending events have run.
        shelves.setAttribute(Qt::WA_DontShowOnScreen);
        shelves.resize(width, 3000);
        shelves.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(skillShelvesRowColumns(*shelves.recommendedCards()), QList<int>({ 3, 3, 1 }));
        EXPECT_EQ(skillShelvesRowColumns(*shelves.cards(Category::data)), QList<int>({ 4 }));
    }
}

// Builds pages over a seeded platform and records what they do. The loader and the open callback
// both point back at the fixture, so a page must not outlive its test; view() hands it over as a
// unique_ptr that each test holds in a local variable.
class SkillsExplorePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MarketplaceSources::reset();
        PlatformModel::Services services;
        services.seeded = true;
        platform = std::make_unique<PlatformModel>(services);
        // Every read is counted; none is expected to answer anything useful.
        loader = SkillCatalogLoader(
            [this]() -> QCoro::Task<QList<CatalogSkill>> {
                ++reads;
                co_return QList<CatalogSkill>();
            },
            [this](QString) -> QCoro::Task<QList<DirectorySkill>> {
                ++reads;
                co_return QList<DirectorySkill>();
            },
            [this](QString repo, std::optional<QString> ref) -> QCoro::Task<SkillLookup> {
                ++reads;
                co_return SkillLookup { repo, ref, u"c0ffee1"_s, {} };
            },
            [](CatalogSkill) -> QCoro::Task<QList<CatalogSkillFile>> { co_return QList<CatalogSkillFile>(); },
            [](CatalogSkill skill, std::optional<qint64>) -> QCoro::Task<QString> { co_return skill.name; });
    }
    void TearDown() override { MarketplaceSources::reset(); }

    // Call it after keeping values in the store, because the page takes up its front and question
    // as it is built.
    std::unique_ptr<SkillsExplore> view()
    {
        auto made = std::make_unique<SkillsExplore>(*platform, loader, std::nullopt,
            [this](const SkillsMarketplaceItem &item) { opened.append(item); },
            SkillsExplore::Services { .sleep = time.sleep() });
        made->setAttribute(Qt::WA_DontShowOnScreen);
        made->resize(1200, 900);
        made->show();
        // Gives the reads and layouts that opening the page sets off a chance to run, so a test
        // can take its baseline afterwards.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return made;
    }

    std::unique_ptr<PlatformModel> platform;
    SkillCatalogLoader loader;
    VirtualSleep time;
    // Counts reads of the shelf, searches and repository lookups; reading a skill's files or text
    // adds nothing.
    int reads = 0;
    QList<SkillsMarketplaceItem> opened;
};

TEST_F(SkillsExplorePageTest, TheContentFollowsTheTextAndTheCategory)
{
    SkillsExplore::Front front;
    front.shelf = { skillShelvesSkill(1) };
    platform->market().keep(SkillsExplore::frontKey(), front);
    auto shown = view();
    // Text of blanks alone counts as none, so the category decides between storefront and grid.
    // Text that names a repository, as owner and name or as a web address, wins even over a chosen
    // category.
    const struct
    {
        QString text;
        std::optional<Category> category;
        SkillsExplore::Content content;
    } cases[] = {
        { QString(), std::nullopt, SkillsExplore::Content::storefront },
        { u"  \t "_s, std::nullopt, SkillsExplore::Content::storefront },
        { u"  \t "_s, Category::data, SkillsExplore::Content::grid },
        { u"pdf"_s, std::nullopt, SkillsExplore::Content::grid },
        { u"acme/tools"_s, Category::data, SkillsExplore::Content::repository },
        { u"https://github.com/acme/tools/tree/main/skills"_s, std::nullopt, SkillsExplore::Content::repository },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        shown->setCategory(c.category);
        shown->setSearch(c.text);
        // Checked without moving the clock or running events: the content switches at once and
        // does not wait for a read.
        EXPECT_EQ(shown->content(), c.content);
        EXPECT_EQ(shown->storefront()->isVisibleTo(shown.get()), c.content == SkillsExplore::Content::storefront);
    }
}

TEST_F(SkillsExplorePageTest, ChangingWorksWithReadsNothingAndIsRemembered)
{
    SkillsExplore::Front front;
    front.shelf = { skillShelvesSkill(1) };
    platform->market().keep(SkillsExplore::frontKey(), front);
    auto shown = view();
    // Taken after view() has run its events, so reads from opening the page are not blamed on
    // setWorks.
    const int before = reads;
    shown->setWorks(u"codex"_s);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(reads, before);
    // Had the change scheduled a search, its pause would be listed here even though no read had
    // started yet.
    EXPECT_TRUE(time.asked().isEmpty());
    const std::optional<SkillsExplore::Asked> kept = platform->market().peek<SkillsExplore::Asked>(SkillsExplore::askedKey());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->works, u"codex"_s);
    EXPECT_EQ(shown->storefront()->props().recommended.size(), 1) << "nothing is narrowed by it";
}

TEST_F(SkillsExplorePageTest, TheReadingNoteShowsOnlyBeforeAnythingCameAndWithoutAFailure)
{
    platform->market().keep(SkillsExplore::frontKey(), SkillsExplore::Front {});
    auto shown = view();
    EXPECT_TRUE(shown->storefront()->readingLine()->isVisibleTo(shown.get()));
    SkillsExplore::Front failed;
    failed.failure = u"The shelf couldn’t be read. Try again."_s;
    // A failure ends the reading note although the front is still empty, so the page never shows
    // both.
    shown->take(failed);
    EXPECT_FALSE(shown->storefront()->readingLine()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->failure(), failed.failure);
    SkillsExplore::Front some;
    some.trending = skillShelvesDirectory(u"hot"_s, 1);
    shown->take(some);
    EXPECT_FALSE(shown->storefront()->readingLine()->isVisibleTo(shown.get()));
    // The failure is that of the front taken last; one that comes without a failure clears the
    // earlier text.
    EXPECT_EQ(shown->failure(), std::nullopt);
}

TEST_F(SkillsExplorePageTest, ChoosingSkillsOpensTheirItems)
{
    SkillsExplore::Front front;
    front.shelf = { skillShelvesSkill(1) };
    front.trending = skillShelvesDirectory(u"hot"_s, 1);
    front.shelves.insert(Category::research, skillShelvesDirectory(u"docs"_s, 1));
    platform->market().keep(SkillsExplore::frontKey(), front);
    SkillsExplore::Asked asked;
    // The filter is on by default and could drop these made-up publishers from the page.
    asked.verified = false;
    platform->market().keep(SkillsExplore::askedKey(), asked);
    auto shown = view();
    const SkillsExploreShelves::Props &props = shown->storefront()->props();
    // Calls the callbacks the page gave its storefront, which tests the page's side of them
    // without looking for a card to click.
    props.openCatalog(front.shelf.constFirst());
    props.openDirectory(front.trending.constFirst(), std::nullopt);
    props.openDirectory(front.shelves.value(Category::research).constFirst(), u"Docs and research"_s);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0), SkillsMarketplaceItem::catalog(front.shelf.constFirst(), std::nullopt));
    EXPECT_EQ(opened.at(1), SkillsMarketplaceItem::directory(front.trending.constFirst(), std::nullopt));
    // The shelf's title travels with the skill into the item, while the trending one above is
    // opened with no category.
    EXPECT_EQ(opened.at(2).category(), u"Docs and research"_s);
    // Unlike the three calls above, this one opens no item: it changes the page's own question,
    // and the chosen category turns the storefront into the grid.
    shown->storefront()->props().seeAll(Category::research);
    EXPECT_EQ(shown->asked().category, Category::research);
    EXPECT_EQ(shown->content(), SkillsExplore::Content::grid);
}

} // namespace
