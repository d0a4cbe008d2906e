/*
 * Checks a row of filter pills against a small page that holds the selection and records each
 * write. The pills read the selection through one callback and write a clicked pill's value
 * through the other, so their on state comes from the page rather than from the click. The last
 * test measures how the pills wrap when the width runs short.
 */
#include "Shell/Library/LibraryPills.h"

#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

struct PillsPage
{
    QVariant selection;
    QVariantList writes;
    // The callbacks capture this page, so it has to outlive the pills. Each test declares the page
    // first for that reason.
    LibraryPills::Props props()
    {
        return { LibraryPills::items(QList<LibraryViews::Pill<LibraryViews::TeamPill>> {
                     { LibraryViews::TeamPill::all, u"All"_s, 4 },
                     { LibraryViews::TeamPill::running, u"Running"_s, 0 },
                 }),
            { [this] { return selection; },
                [this](const QVariant &value) {
                    selection = value;
                    writes.append(value);
                } } };
    }
};

// Reads the on state from the props in pill order, so one list comparison covers both the pill
// that is on and the one that is off.
QList<bool> pillsOn(const LibraryPills &pills)
{
    QList<bool> on;
    for (const FilterPill *pill : pills.pills())
        on.append(pill->props().on);
    return on;
}

} // namespace

TEST(LibraryPillsTest, ThePillOfTheSelectionIsOnAndEveryCountShows)
{
    PillsPage page;
    page.selection = QVariant::fromValue(LibraryViews::TeamPill::running);
    LibraryPills pills(page.props());
    ASSERT_EQ(pills.pills().size(), 2);
    EXPECT_EQ(pillsOn(pills), (QList<bool> { false, true }));
    // A count of zero is still shown and spoken, not left out.
    EXPECT_EQ(pills.pills().at(1)->props().count, 0);
    EXPECT_EQ(pills.pills().at(1)->accessibleName(), u"Running 0"_s);
    EXPECT_TRUE(pills.pills().at(1)->isChecked());
}

TEST(LibraryPillsTest, ASelectionMatchingNoPillTurnsNoneOn)
{
    PillsPage page;
    // A string can't equal either TeamPill value, so the selection stays valid input but matches
    // nothing.
    page.selection = u"gone"_s;
    LibraryPills pills(page.props());
    EXPECT_EQ(pillsOn(pills), (QList<bool> { false, false }));
}

TEST(LibraryPillsTest, ClickingAPillWritesItsValueAgainWhenAlreadyOn)
{
    PillsPage page;
    page.selection = QVariant::fromValue(LibraryViews::TeamPill::all);
    LibraryPills pills(page.props());
    test::layOut(pills, 400);

    pills.pills().at(1)->click();
    EXPECT_EQ(pillsOn(pills), (QList<bool> { false, true }));
    // A plain checkable button would switch off on a second click. Here the value is written once
    // more and the pill stays checked, which gives two equal writes.
    pills.pills().at(1)->click();
    const QVariant running = QVariant::fromValue(LibraryViews::TeamPill::running);
    EXPECT_EQ(page.writes, (QVariantList { running, running }));
    EXPECT_TRUE(pills.pills().at(1)->isChecked());
}

TEST(LibraryPillsTest, PillsWrapSixPointsApart)
{
    PillsPage page;
    LibraryPills pills(page.props());
    const QSize first = pills.pills().at(0)->sizeHint();
    const QSize second = pills.pills().at(1)->sizeHint();
    // This is the narrowest width that holds both pills with their gap, so they share a line.
    test::layOut(pills, first.width() + LibraryPills::spacing + second.width());
    EXPECT_EQ(pills.pills().at(1)->pos(), QPoint(first.width() + 6, 0));

    // One point less sends the second pill to a new line, one pill height plus 6 down, and the
    // whole grows to two heights plus one gap.
    test::layOut(pills, first.width() + LibraryPills::spacing + second.width() - 1);
    EXPECT_EQ(pills.pills().at(1)->pos(), QPoint(0, FilterPill::height + 6));
    EXPECT_EQ(pills.height(), 2 * FilterPill::height + 6);
}
