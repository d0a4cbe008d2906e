/*
 * Takes GetPill through its three states, ready, working and added, and checks each by pixels, by
 * clicks and through the accessibility interface. The state comes from the props alone, and
 * `added` outranks `working`. The later tests change one pill with setProps instead of building
 * new ones, so they also cover the move between states. Pills are sized by hand to their hint
 * because no layout holds them.
 */
#include "Shell/Marketplace/Kit/GetPill.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(GetPillTest, EachStateDrawsItsOwnFace)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Stays in force for the whole turn of the loop: both the painting and the expected
        // colours read the theme.
        const ScopedAppearance pinned(appearance);
        SCOPED_TRACE(int(appearance));
        GetPill get({ .added = false, .addedWords = u"In library"_s });
        GetPill getting({ .added = false, .addedWords = u"In library"_s, .working = true });
        GetPill added({ .added = true, .addedWords = u"In library"_s, .working = true });
        for (GetPill *pill : { &get, &getting, &added })
            pill->resize(pill->sizeHint());

        // "Get": a dark capsule, its fill just inside the round end, the ground at the corner.
        EXPECT_EQ(get.words(), u"Get"_s);
        EXPECT_EQ(get.height(), 28);
        const QImage face = picture(get, WorkspaceTheme::background());
        // The point (8, 14) lies halfway down the 28 px capsule, a little in from its left end.
        // The corner pixel falls outside the curve, so the ground must show there.
        EXPECT_TRUE(sameColor(face.pixelColor(8, 14), WorkspaceTheme::outline()));
        EXPECT_TRUE(sameColor(face.pixelColor(0, 0), WorkspaceTheme::background()));
        // Working: the same capsule, dimmed, reading "Getting…".
        EXPECT_EQ(getting.words(), u"Getting…"_s);
        EXPECT_GT(getting.width(), get.width());
        const QImage busy = picture(getting, WorkspaceTheme::background());
        const QColor dimmed = busy.pixelColor(8, 14);
        // The dimmed fill has to differ from both the full fill and the bare ground. Matching the
        // ground would mean that the capsule had vanished.
        EXPECT_FALSE(sameColor(dimmed, WorkspaceTheme::outline(), 8));
        EXPECT_FALSE(sameColor(dimmed, WorkspaceTheme::background(), 8));
        // Added wins over working: the tick and words in the success colour, no capsule.
        EXPECT_EQ(added.words(), u"In library"_s);
        EXPECT_LT(added.height(), 28);
        // Drawn at two pixels a point, so the thin tick has solid pixels.
        QImage done = RenderSheet::grab(added, 2);
        // Searches the full height of the columns from `from` up to, but not including, `to`, and
        // stops at the first match.
        const auto okIn = [&done](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < done.height(); ++y)
                    if (sameColor(done.pixelColor(x, y), WorkspaceTheme::ok(), 10))
                        return true;
            return false;
        };
        // At two pixels a point, columns 0 to 23 are the first 12 points, where the tick stands.
        // The search for the words starts at column 34, which is 17 points in.
        EXPECT_TRUE(okIn(0, 24));
        EXPECT_TRUE(okIn(34, done.width()));
        for (int x = 0; x < done.width(); ++x)
            EXPECT_FALSE(sameColor(done.pixelColor(x, done.height() / 2), WorkspaceTheme::outline(), 4)) << x;
    }
}

TEST(GetPillTest, OnlyTheGetStateRunsTheAction)
{
    int runs = 0;
    GetPill pill({ .added = false, .addedWords = u"Added"_s, .working = false, .action = [&runs] { ++runs; } });
    pill.resize(pill.sizeHint());
    EXPECT_EQ(pill.objectName(), u"get-pill"_s);
    // Pressed at the middle, 14 being half the capsule's height.
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(pill.width() / 2, 14));
    EXPECT_EQ(runs, 1);
    pill.click();
    EXPECT_EQ(runs, 2);

    // Working: the pill takes no press, by mouse, keyboard or assistive technology.
    pill.setProps({ .added = false, .addedWords = u"Added"_s, .working = true, .action = [&runs] { ++runs; } });
    // "Getting…" is wider than "Get", so the pill is sized again before the middle is pressed.
    pill.resize(pill.sizeHint());
    QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(pill.width() / 2, 14));
    pill.click();
    EXPECT_FALSE(pill.isEnabled());
    // An action was passed along with the working state, so the unchanged count shows that the
    // state blocks it, not a missing callback.
    EXPECT_EQ(runs, 2);

    // Added: no button at all; clicks pass through to the card.
    pill.setProps({ .added = true, .addedWords = u"Added"_s, .working = false, .action = [&runs] { ++runs; } });
    pill.click();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(pill.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Without a focus policy the added pill is no longer a stop for the Tab key.
    EXPECT_EQ(pill.focusPolicy(), Qt::NoFocus);
}

TEST(GetPillTest, AssistiveTechnologyReadsAButtonUntilAddedAndTextAfter)
{
    GetPill pill({ .added = false, .addedWords = u"Added"_s });
    // Queried once and used through every later state. Role, name and actions must therefore
    // follow the current props, not what held when the interface was created.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&pill);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), u"Get"_s);
    EXPECT_FALSE(face->actionInterface()->actionNames().isEmpty());

    pill.setProps({ .added = false, .addedWords = u"Added"_s, .working = true });
    EXPECT_EQ(face->text(QAccessible::Name), u"Getting…"_s);
    // While working it is still a button, only a disabled one. The role changes when the item is
    // added.
    EXPECT_TRUE(face->state().disabled);

    pill.setProps({ .added = true, .addedWords = u"Added"_s, .working = true });
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), u"Added"_s);
    // An added pill must offer no action, or assistive technology would announce a press that does
    // nothing.
    EXPECT_TRUE(face->actionInterface()->actionNames().isEmpty());
}

} // namespace
} // namespace quenby::test
