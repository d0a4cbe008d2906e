#include "Shell/Marketplace/Kit/MarketplaceFilter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The binding's two lambdas capture this object, so it must stay in place and outlive the filter;
// each test declares it first.
struct FilterPage
{
    QVariant value;
    QVariantList writes;
    MarketplaceFilter::Props props()
    {
        return { u"Sort"_s,
            { [this] { return value; },
                [this](const QVariant &chosen) {
                    value = chosen;
                    // Keeps each write in order, so a repeated value is seen even though it leaves
                    // the value unchanged.
                    writes.append(chosen);
                } },
            { { u"popular"_s, u"Most used"_s }, { u"new"_s, u"Newest"_s }, { u"name"_s, u"Name"_s } } };
    }
};

QStringList filterTicked(QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions()) {
        if (action->isChecked())
            titles.append(action->text());
    }
    return titles;
}

} // namespace

TEST(MarketplaceFilterTest, TheFaceShowsTheCurrentTitleAndTheMenuTicksIt)
{
    FilterPage page;
    page.value = u"new"_s;
    MarketplaceFilter filter(page.props());
    EXPECT_EQ(filter.currentTitle(), u"Newest"_s);
    EXPECT_EQ(filter.accessibleName(), u"Sort Newest"_s);
    EXPECT_EQ(filter.sizeHint().height(), MarketplaceFilter::boxHeight);
    QMenu *menu = filter.openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList { u"Most used"_s, u"Newest"_s, u"Name"_s }));
    EXPECT_EQ(filterTicked(*menu), QStringList { u"Newest"_s });
    menu->close();
}

// With no title to add, the accessible name is the bare label, with no trailing space.
TEST(MarketplaceFilterTest, AValueMatchingNoChoiceShowsAnEmptyTitleAndNoTick)
{
    FilterPage page;
    page.value = u"gone"_s;
    MarketplaceFilter filter(page.props());
    EXPECT_TRUE(filter.currentTitle().isEmpty());
    EXPECT_EQ(filter.accessibleName(), u"Sort"_s);
    QMenu *menu = filter.openMenu();
    EXPECT_TRUE(filterTicked(*menu).isEmpty());
    menu->close();
}

TEST(MarketplaceFilterTest, ChoosingWritesTheValueAlsoWhenItIsCurrent)
{
    FilterPage page;
    page.value = u"popular"_s;
    MarketplaceFilter filter(page.props());
    // Index 0 is "popular", already the current value, and index 2 is "name"; both must reach the
    // page, giving two writes.
    filter.openMenu()->actions().at(0)->trigger();
    filter.openMenu()->actions().at(2)->trigger();
    EXPECT_EQ(page.writes, (QVariantList { u"popular"_s, u"name"_s }));
    EXPECT_EQ(filter.currentTitle(), u"Name"_s);
    EXPECT_EQ(filter.accessibleName(), u"Sort Name"_s);
    QMenu *menu = filter.openMenu();
    EXPECT_EQ(filterTicked(*menu), QStringList { u"Name"_s });
    menu->close();
}
