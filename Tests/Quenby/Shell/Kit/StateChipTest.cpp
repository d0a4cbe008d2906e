/*
 * Checks how a state chip turns a state, a word and a size into a font, a colour, a dot position
 * and a picture. The table test asks the static font and colour functions and needs no widget. The
 * geometry test sizes a chip to its own hint before it reads positions. The last two draw chips
 * and look at pixels, and one of them also reads what assistive technology is told.
 */
#include "Shell/Kit/StateChip.h"

#include "Shell/Kit/StateChipDot.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(StateChipTest, TheWordTakesTheChipsWeightAndColour)
{
    // Pinned before the table is built, so the expected colours and the chip's own are read under
    // one appearance.
    const ScopedAppearance pinned(Appearance::light);
    namespace Theme = WorkspaceTheme;
    const struct
    {
        BoardCardChip chip;
        QFont::Weight weight;
        QColor color;
    } cases[] = {
        { BoardCardChip::running, QFont::Medium, Theme::ink() },
        { BoardCardChip::user, QFont::DemiBold, Theme::accent() },
        { BoardCardChip::moving, QFont::Medium, Theme::ink() },
        { BoardCardChip::asleep, QFont::Medium, Theme::ink() },
        { BoardCardChip::paused, QFont::Medium, Theme::ink() },
        { BoardCardChip::starting, QFont::Medium, Theme::ink() },
        { BoardCardChip::failed, QFont::Medium, Theme::bad() },
        { BoardCardChip::archived, QFont::Medium, Theme::text3() },
        { BoardCardChip::ended, QFont::Medium, Theme::text3() },
        { BoardCardChip::idle, QFont::Medium, Theme::ink() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.chip));
        EXPECT_EQ(StateChip::wordFont(c.chip, 12).weight(), c.weight);
        EXPECT_EQ(StateChip::wordColor(c.chip), c.color);
    }
}

TEST(StateChipTest, TheDotSitsBeforeTheWordAboveItsBaseline)
{
    // Comes before any text is measured, because the expected width below is taken from font
    // metrics.
    WorkspaceFont::registerUnbundled();
    for (const qreal size : { 11.0, 13.0, 20.0 }) {
        SCOPED_TRACE(size);
        StateChip chip({ BoardCardChip::failed, u"Failed"_s, size });
        chip.resize(chip.sizeHint());
        // The dot's height above the baseline grows with the type: 3.96 points at size 11, 7.2 at
        // size 20.
        EXPECT_DOUBLE_EQ(chip.baseline() - chip.dotCentre().y(), 0.36 * size);
        // Half of the 12-point dot frame, so the frame starts at the chip's left edge whatever the
        // size.
        EXPECT_DOUBLE_EQ(chip.dotCentre().x(), 6);
        // The whole dot frame fits inside the chip.
        EXPECT_GE(chip.dotCentre().y() - 6, 0);
        EXPECT_LE(chip.dotCentre().y() + 6, chip.height());
        const QFontMetricsF words(StateChip::wordFont(BoardCardChip::failed, size));
        // Dot frame, gap and word are summed first and rounded up once: a word 37.2 wide gives
        // 55.2, so 56.
        EXPECT_EQ(chip.sizeHint().width(), int(std::ceil(12 + 6 + words.horizontalAdvance(u"Failed"_s))));
    }
}

TEST(StateChipTest, FailedIsABadDiscAndABadWordAndReadsAsTheWordAlone)
{
    const ScopedAppearance pinned(Appearance::dark);
    QWidget page;
    auto *chip = new StateChip({ BoardCardChip::failed, u"Failed"_s, 13 }, &page);
    layOut(page, 200);
    chip->resize(chip->sizeHint());
    const QImage image = picture(*chip, WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(image.pixelColor(chip->dotCentre().toPoint()), WorkspaceTheme::bad()));
    bool word = false;
    // The search starts at 18, past the 12-point dot frame and the 6-point gap, so the dot's own
    // colour cannot pass for the word.
    for (int y = 0; y < chip->height() && !word; ++y)
        for (int x = 18; x < chip->width() && !word; ++x)
            word = sameColor(image.pixelColor(x, y), WorkspaceTheme::bad(), 12);
    EXPECT_TRUE(word);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(chip);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), u"Failed"_s);
    // The chip is the one element on the page, so its dot adds no entry of its own.
    EXPECT_EQ(accessibleTree(page), QList<QObject *> { chip });
}

TEST(StateChipTest, RendersEveryChip)
{
    test::RenderSheet sheet(u"state-chip"_s, 5);
    const std::pair<BoardCardChip, QString> chips[]
        = { { BoardCardChip::running, u"Running"_s }, { BoardCardChip::user, u"Needs you"_s },
              { BoardCardChip::moving, u"Moving"_s }, { BoardCardChip::asleep, u"Asleep"_s },
              { BoardCardChip::paused, u"Paused"_s }, { BoardCardChip::starting, u"Starting"_s },
              { BoardCardChip::failed, u"Failed"_s }, { BoardCardChip::archived, u"Archived"_s },
              { BoardCardChip::ended, u"Ended"_s }, { BoardCardChip::idle, u"Idle"_s } };
    // The word doubles as the cell's label, by which the cells are picked for comparison below.
    // The two extra sizes need labels of their own because their words are already used.
    for (const auto &[chip, word] : chips)
        sheet.add(word, new StateChip({ chip, word, 12 }));
    sheet.add(u"size 18"_s, new StateChip({ BoardCardChip::user, u"Needs you"_s, 18 }));
    sheet.add(u"size 10"_s, new StateChip({ BoardCardChip::running, u"Running"_s, 10 }));
    const QImage light = sheet.renderChecked();
    // The chips of one size tell their states apart.
    sheet.expectCellsDiffer(light, u"Running"_s, u"Idle"_s);
    // Same state and same word at 12 and at 18, so the size alone has to make the difference.
    sheet.expectCellsDiffer(light, u"Needs you"_s, u"size 18"_s);
}
