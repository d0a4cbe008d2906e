#include "Shell/Library/LibraryChips.h"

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
    const qreal narrow = chips.sizeHint().width() - 40;
    const LibraryChips::Frames squeezed = chips.frames(narrow);
    EXPECT_DOUBLE_EQ(squeezed.chips.at(0).width(), natural.chips.at(0).width());
    EXPECT_DOUBLE_EQ(squeezed.chips.at(1).width(), natural.chips.at(1).width() - 40);
    EXPECT_DOUBLE_EQ(squeezed.more.width(), natural.more.width());
    EXPECT_DOUBLE_EQ(squeezed.more.right(), narrow);
}

TEST(LibraryChipsTest, NothingToShowTakesNoHeight)
{
    const LibraryChips chips({ { {}, 0 } });
    EXPECT_EQ(chips.sizeHint(), QSize(0, 0));
}
