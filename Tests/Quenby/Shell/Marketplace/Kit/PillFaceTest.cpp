/*
 * Checks the capsule face by reading single pixels against the theme's colours, first painted
 * alone and then through FilterPill in both of its looks. The later tests leave the painting and
 * cover the pill itself: how each look words its count, and that an action may replace the pill's
 * props while it runs. Colours are read from the theme only while an appearance is pinned, so that
 * picture and expectation come from the same look.
 */
#include "Shell/Marketplace/Kit/PillFace.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Marketplace/Kit/FilterPill.h"
#include "Support/WidgetProbe.h"

#include <QPainter>

#include <memory>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The image starts out transparent, so a pixel the face leaves alone reads as alpha 0. The corner
// checks depend on that.
QImage pillFacePicture(bool on)
{
    QImage image(80, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PillFace { on }.paint(painter, QRectF(image.rect()));
    return image;
}

} // namespace

TEST(PillFaceTest, OnFillsAndEdgesInTheOutlineOffSitsOnTheSurfaceWithAHairline)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(int(appearance));
        const ScopedAppearance pinned(appearance);
        const QImage on = pillFacePicture(true);
        const QImage off = pillFacePicture(false);
        EXPECT_TRUE(sameColor(on.pixelColor(40, 15), WorkspaceTheme::outline()));
        EXPECT_TRUE(sameColor(on.pixelColor(40, 0), WorkspaceTheme::outline()));
        EXPECT_TRUE(sameColor(off.pixelColor(40, 15), WorkspaceTheme::surface()));
        // The expected edge is the line colour laid over the surface, because the face paints both
        // there. The tolerance of 3 leaves room for rounding in the blend.
        EXPECT_TRUE(sameColor(off.pixelColor(40, 0), over(WorkspaceTheme::line(), WorkspaceTheme::surface()), 3));
        // A capsule: the corners of the box stay clear.
        EXPECT_EQ(qAlpha(on.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(off.pixel(79, 29)), 0);
    }
}

TEST(PillFaceTest, FilterPillsOfBothLooksPaintTheFace)
{
    const ScopedAppearance pinned(Appearance::light);
    for (const FilterPill::Look look : { FilterPill::Look::library, FilterPill::Look::storefront }) {
        for (const bool on : { false, true }) {
            // Packs both loop variables into one number: the last digit is `on`, the digits before
            // it are the look.
            SCOPED_TRACE(int(look) * 10 + int(on));
            FilterPill pill({ .title = u"Data"_s, .count = 3, .on = on, .look = look });
            pill.resize(pill.sizeHint());
            const QImage image = picture(pill);
            // Just inside the left end, clear of the words.
            const QColor inside = image.pixelColor(4, FilterPill::height / 2);
            EXPECT_TRUE(sameColor(inside, on ? WorkspaceTheme::outline() : WorkspaceTheme::surface()));
        }
    }
}

TEST(PillFaceTest, StorefrontCountsAreGroupedAndLibraryCountsPlain)
{
    FilterPill storefront({ .title = u"Data"_s, .count = 1234, .look = FilterPill::Look::storefront });
    // No look is given, so this also holds the default look to the plain wording.
    FilterPill library({ .title = u"Data"_s, .count = 1234 });
    EXPECT_EQ(storefront.accessibleName(), u"Data 1,234"_s);
    EXPECT_EQ(library.accessibleName(), u"Data 1234"_s);
    EXPECT_GT(storefront.sizeHint().width(), FilterPill({ .title = u"Data"_s }).sizeHint().width());
}

TEST(PillFaceTest, AFilterPillWhoseActionGivesItNewPropsFinishesTheRunningAction)
{
    // A page's answer to a click may hand the pill new props (it turns on); the action that
    // is still running must keep what it holds until it returns.
    struct Holder
    {
        explicit Holder(bool *flag)
            : alive(flag)
        { }
        // A copy would clear the flag when it died, while the original was still held. The closure
        // therefore shares one Holder through a shared_ptr, and copies of the action only add
        // references to it.
        Holder(const Holder &) = delete;
        Holder &operator=(const Holder &) = delete;
        ~Holder() { *alive = false; }
        bool *alive;
    };
    bool alive = true;
    bool aliveAfter = false;
    FilterPill pill({ .title = u"Needs you"_s, .count = 2 });
    FilterPill::Props props = pill.props();
    props.action = [&pill, &alive, &aliveAfter, held = std::make_shared<Holder>(&alive)] {
        FilterPill::Props next = pill.props();
        next.on = true;
        // `next` is a copy of the props and holds the action too. Dropping it here leaves the
        // pill's running action as the one that must keep the Holder alive.
        next.action = nullptr;
        pill.setProps(std::move(next));
        // Read after setProps has replaced the action, so it shows whether the closure's captures
        // outlasted their own replacement.
        aliveAfter = alive && held->alive == &alive;
    };
    // Moved, not copied: a copy left in `props` would keep the Holder alive to the end of the
    // test, and the last expectation would fail.
    pill.setProps(std::move(props));
    pill.click();
    EXPECT_TRUE(aliveAfter);
    EXPECT_TRUE(pill.props().on);
    EXPECT_FALSE(alive) << "the old action is let go once it returned";
}
