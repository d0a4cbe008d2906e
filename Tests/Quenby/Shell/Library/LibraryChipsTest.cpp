/*
 * Checks how a line of name chips and its "+N" remainder is measured, squeezed, named for
 * accessibility and painted. The geometry tests take sizeHint() as the natural width, then ask
 * frames() for the rectangles at that width or a smaller one, so they need neither a window nor a
 * layout. Text widths depend on the font, so squeezed frames are compared with natural ones
 * instead of with fixed numbers. The last test renders the widget under a pinned appearance and
 * reads single pixels.
 */
#include "Shell/Library/LibraryChips.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(LibraryChipsTest, ChipsThenTheRemainderOnOneLine)
{
    struct Case
    {
        const char *name;
        LibraryViews::Chips chips;
        qsizetype chipCount;
        bool remainder;
    };
    const QList<Case> cases {
        { "no remainder for more 0", { { u"alpha"_s, u"beta"_s }, 0 }, 2, false },
        { "remainder after the chips", { { u"alpha"_s, u"beta"_s }, 12 }, 2, true },
        { "only the remainder", { {}, 3 }, 0, true },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const LibraryChips chips({ test.chips });
        const QSize hint = chips.sizeHint();
        EXPECT_EQ(hint.height(), LibraryChips::height);
        const LibraryChips::Frames frames = chips.frames(hint.width());
        EXPECT_EQ(frames.chips.size(), test.chipCount);
        EXPECT_EQ(!frames.more.isEmpty(), test.remainder);
        // The left edge expected for the next piece: 0 at first, then the right edge of the last
        // chip plus the spacing. After the loop it is where the remainder must start, which is
        // still 0 when there are no chips.
        qreal x = 0;
        for (const QRectF &chip : frames.chips) {
            EXPECT_DOUBLE_EQ(chip.left(), x);
            EXPECT_EQ(chip.height(), LibraryChips::height);
            x = chip.right() + LibraryChips::spacing;
        }
        if (test.remainder) {
            EXPECT_DOUBLE_EQ(frames.more.left(), x);
            EXPECT_LE(frames.more.right(), hint.width());
        }
    }
    const QString words = LibraryChips({ { { u"alpha"_s }, 12 } }).accessibleName();
    EXPECT_EQ(words, u"alpha, +12"_s);
}

TEST(LibraryChipsTest, AShortLineNarrowsTheChipsNeverTheRemainder)
{
    const LibraryChips chips({ { { u"a"_s, u"a much longer name"_s }, 5 } });
    const LibraryChips::Frames natural = chips.frames(chips.sizeHint().width());
    // The whole 40 points come off the longer chip. The short "a" chip and the remainder keep
    // their natural widths, and the remainder still ends exactly at the line's end.
    const qreal narrow = chips.sizeHint().width() - 40;
    const LibraryChips::Frames squeezed = chips.frames(narrow);
    EXPECT_DOUBLE_EQ(squeezed.chips.at(0).width(), natural.chips.at(0).width());
    EXPECT_DOUBLE_EQ(squeezed.chips.at(1).width(), natural.chips.at(1).width() - 40);
    EXPECT_DOUBLE_EQ(squeezed.more.width(), natural.more.width());
    EXPECT_DOUBLE_EQ(squeezed.more.right(), narrow);
}

// However short the line, every name keeps its chip and the remainder counts only the names
// the page left out: the chips share what the remainder leaves, the shortest keeping its
// width longest.
TEST(LibraryChipsTest, EveryNameKeepsItsChipHoweverShortTheLine)
{
    const LibraryChips chips({ { { u"Backend Developer"_s, u"Reviewer"_s }, 2 } });
    const LibraryChips::Frames natural = chips.frames(chips.sizeHint().width());
    // An assertion that stops the test, because at(1) below needs two chips to exist.
    ASSERT_EQ(natural.chips.size(), 2);
    const qreal reviewer = natural.chips.at(1).width();
    const qreal more = natural.more.width();
    for (const qreal width : { qreal(chips.sizeHint().width()), qreal(chips.sizeHint().width() - 20), qreal(120),
             qreal(60), qreal(40) }) {
        SCOPED_TRACE(width);
        const LibraryChips::Frames frames = chips.frames(width);
        ASSERT_EQ(frames.chips.size(), 2);
        EXPECT_DOUBLE_EQ(frames.more.width(), more);
        // Two gaps are taken off: one between the chips and one before the remainder. "Reviewer"
        // keeps its natural width while that fits in half the room; below that both chips get
        // half. Either way the two widths add up to the room, so no space is lost.
        const qreal room = width - more - 2 * LibraryChips::spacing;
        const qreal share = room / 2;
        EXPECT_DOUBLE_EQ(frames.chips.at(1).width(), std::min(reviewer, share));
        EXPECT_DOUBLE_EQ(frames.chips.at(0).width() + frames.chips.at(1).width(), room);
        EXPECT_DOUBLE_EQ(frames.more.right(), width);
    }
    EXPECT_EQ(chips.accessibleName(), u"Backend Developer, Reviewer, +2"_s);
}

TEST(LibraryChipsTest, NothingToShowTakesNoHeight)
{
    const LibraryChips chips({ { {}, 0 } });
    EXPECT_EQ(chips.sizeHint(), QSize(0, 0));
}

// A chip's face is drawn once per size and look and then copied: in each appearance and at
// each scale it is the fill of that appearance inside its outline, never one kept from another.
TEST(LibraryChipsTest, ChipFacesFollowTheAppearanceAtEveryScale)
{
    // Light comes round again after dark, so a face kept from the wrong appearance would show up
    // as a wrong fill.
    for (const Appearance appearance : { Appearance::light, Appearance::dark, Appearance::light }) {
        const ScopedAppearance pinned(appearance);
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(testing::Message() << (appearance == Appearance::light ? "light" : "dark") << " at " << ratio);
            LibraryChips chips({ { { u"alpha"_s }, 0 } });
            chips.resize(chips.sizeHint());
            // The image is measured in device pixels while frames() answers in points, so
            // positions are multiplied by the ratio before a pixel is read. At 2.0, the point 3 in
            // from the chip's left edge at 0 is pixel 6.
            QImage image(chips.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            chips.render(&image);
            const QRectF chip = chips.frames(chips.width()).chips.at(0);
            const int middle = int(chip.center().y() * ratio);
            // Between the outline and the name.
            EXPECT_EQ(image.pixelColor(int((chip.left() + 3) * ratio), middle), WorkspaceTheme::background());
            // The outline itself.
            EXPECT_NE(image.pixelColor(int(chip.left() * ratio), middle), WorkspaceTheme::background());
        }
    }
}
