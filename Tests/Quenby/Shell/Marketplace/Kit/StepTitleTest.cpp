/*
 * Checks a step's heading, whose mark is either a number or a check once the step is done. One
 * table covers when the mark takes up room, and a painted sample shows that being done wins over a
 * number.
 */
#include "Shell/Marketplace/Kit/StepTitle.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

TEST(StepTitleTest, TheMarkTakesRoomOnlyWhenThereIsOne)
{
    // `mark` is true when there is a number or the step is done, so only the last case starts its
    // title at 0.
    const struct
    {
        const char *name;
        std::optional<int> number;
        bool done;
        bool mark;
    } cases[] = {
        { "numbered", 2, false, true },
        { "done with a number", 2, true, true },
        { "done without a number", std::nullopt, true, true },
        { "neither", std::nullopt, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StepTitle step({ c.number, u"Paste your key"_s, c.done });
        EXPECT_EQ(step.hasMark(), c.mark);
        EXPECT_EQ(step.titleX(), c.mark ? StepTitle::markSize + StepTitle::spacing : 0);
        // Same words without a mark, so the difference in width is the mark and its spacing alone,
        // whatever the font.
        StepTitle bare({ std::nullopt, u"Paste your key"_s, false });
        EXPECT_EQ(
            step.sizeHint().width() - bare.sizeHint().width(), c.mark ? StepTitle::markSize + StepTitle::spacing : 0);
        EXPECT_EQ(step.accessibleName(), c.done ? u"Paste your key, done"_s : u"Paste your key"_s);
    }
}

TEST(StepTitleTest, DoneShowsTheOkCheckEvenWithANumber)
{
    const ScopedAppearance pinned(Appearance::light);
    StepTitle done({ 3, u"Connect"_s, true });
    done.resize(done.sizeHint());
    const QImage image = picture(done);
    const int mid = done.height() / 2;
    // Near the circle's left edge, clear of the check.
    EXPECT_TRUE(sameColor(image.pixelColor(4, mid), WorkspaceTheme::ok()));

    // The mark is painted, not a child: the heading is one piece of text.
    EXPECT_TRUE(accessibleTree(done).isEmpty());

    StepTitle numbered({ 3, u"Connect"_s, false });
    numbered.resize(numbered.sizeHint());
    // The same pixel stays empty for a step that is only numbered, so the fill found above belongs
    // to the done mark.
    EXPECT_EQ(qAlpha(picture(numbered).pixel(4, mid)), 0);
}
