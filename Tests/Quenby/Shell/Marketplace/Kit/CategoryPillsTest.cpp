#include "Shell/Marketplace/Kit/CategoryPills.h"

#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the choice and logs every write. The getter and setter capture `this`, so a page has to be
// declared before the pills that use it and stay where it is.
struct CategoryPage
{
    QVariant chosen;
    QVariantList writes;
    CategoryPills::Props props(std::optional<qint64> allCount = 99)
    {
        return { { [this] { return chosen; },
                     [this](const QVariant &value) {
                         chosen = value;
                         writes.append(value);
                     } },
            {
                { u"data"_s, u"Data"_s, 1234 },
                { u"dev"_s, u"Developer tools"_s, std::nullopt },
                { u"search"_s, u"Search"_s, 0 },
            },
            allCount };
    }
};

// Reads the selection the way assistive technology sees it and checks on the way that it agrees
// with each pill's own props. A pill with no accessible interface counts as not selected.
QList<bool> pillsSelected(const CategoryPills &pills)
{
    QList<bool> on;
    for (FilterPill *pill : pills.pills()) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(pill);
        on.append(node && node->state().selected);
        EXPECT_EQ(pill->props().on, on.last());
    }
    return on;
}

} // namespace

TEST(CategoryPillsTest, TheSelectedPillFollowsTheChoice)
{
    const struct
    {
        const char *name;
        QVariant chosen;
        QList<bool> selected;
    } cases[] = {
        { "none chosen is All", QVariant(), { true, false, false, false } },
        { "a category", u"dev"_s, { false, false, true, false } },
        { "a value no pill has selects nothing", u"gone"_s, { false, false, false, false } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CategoryPage page;
        page.chosen = c.chosen;
        CategoryPills pills(page.props());
        EXPECT_EQ(pillsSelected(pills), c.selected);
    }
}

TEST(CategoryPillsTest, AllFirstThenEachCategoryWithItsGroupedCount)
{
    CategoryPage page;
    CategoryPills pills(page.props(5000));
    ASSERT_EQ(pills.pills().size(), 4);
    // A missing count shows the name alone, while a count of zero is shown as 0. 1234 gets its
    // thousands separator.
    const QStringList names { u"All"_s, u"Data 1,234"_s, u"Developer tools"_s, u"Search 0"_s };
    const QStringList ids { u"category-pill-all"_s, u"category-pill-data"_s, u"category-pill-dev"_s,
        u"category-pill-search"_s };
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(pills.pills().at(index)->accessibleName(), names.at(index));
        EXPECT_EQ(pills.pills().at(index)->objectName(), ids.at(index));
    }
    // "All" is handed a count and never shows it.
    EXPECT_FALSE(pills.pills().first()->props().count.has_value());
    // Each pill is one element with its words and count; nothing inside it is another.
    layOut(pills, 600);
    // The tree must list the pills themselves and nothing below them, so a screen reader doesn't
    // read the words and the count as separate items.
    QList<QObject *> expected;
    for (FilterPill *pill : pills.pills())
        expected.append(pill);
    EXPECT_EQ(accessibleTree(pills), expected);
}

TEST(CategoryPillsTest, ClicksChooseAllClearsAndTheChosenStaysChosen)
{
    CategoryPage page;
    CategoryPills pills(page.props());
    layOut(pills, 600);
    const auto click = [&](int index) {
        FilterPill *pill = pills.pills().at(index);
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    };
    click(1);
    EXPECT_EQ(page.chosen, QVariant(u"data"_s));
    EXPECT_EQ(pillsSelected(pills), (QList<bool> { false, true, false, false }));
    // Clicking the chosen pill again doesn't clear it. It writes "data" a second time, so the
    // three clicks give three writes: data, data, then the invalid value from "All".
    click(1);
    EXPECT_EQ(page.chosen, QVariant(u"data"_s));
    EXPECT_EQ(pillsSelected(pills), (QList<bool> { false, true, false, false }));
    click(0);
    EXPECT_FALSE(page.chosen.isValid());
    EXPECT_EQ(pillsSelected(pills), (QList<bool> { true, false, false, false }));
    ASSERT_EQ(page.writes.size(), 3);
    EXPECT_EQ(page.writes.at(1), QVariant(u"data"_s));
}

TEST(CategoryPillsTest, NarrowRowsWrapEightPointsApartAndNewCountsKeepThePills)
{
    CategoryPage page;
    CategoryPills pills(page.props());
    layOut(pills, 160);
    const QList<FilterPill *> shown = pills.pills();
    // At 160 wide, All and Data share the first line and Developer tools starts the second, one
    // pill height and one spacing further down.
    EXPECT_EQ(shown.at(1)->y(), 0);
    EXPECT_EQ(shown.at(2)->y(), FilterPill::height + CategoryPills::spacing);
    for (FilterPill *pill : shown)
        EXPECT_EQ(pill->size(), pill->sizeHint());

    // Only one count differs and the ids stay the same, so the very same pill objects must be
    // kept, not rebuilt, and just take the new words.
    CategoryPills::Props props = page.props();
    props.items[0].count = 7;
    pills.setProps(props);
    EXPECT_EQ(pills.pills(), shown);
    EXPECT_EQ(shown.at(1)->accessibleName(), u"Data 7"_s);
}

TEST(CategoryPillsTest, AnEmptyListLeavesAllAlone)
{
    // With no categories and nothing chosen, "All" is still there and is the selected pill.
    CategoryPills pills({ {}, {}, std::nullopt });
    ASSERT_EQ(pills.pills().size(), 1);
    EXPECT_TRUE(pills.pills().first()->props().on);
}
