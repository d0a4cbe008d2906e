#include "Shell/Kit/StateChipDot.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The dot drawn 8 pixels to the point, so a 7-point mark has room for samples.
QImage stateDotPicture(BoardCardChip chip, const QColor &ground)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(8);
    image.fill(ground);
    QPainter painter(&image);
    StateChipDot::paint(painter, chip, QPointF(6, 6));
    return image;
}

// The pixel at `point` points from the frame's corner.
QColor stateDotPixel(const QImage &image, QPointF point)
{
    return image.pixelColor((point * 8).toPoint());
}

} // namespace

TEST(StateChipDotTest, EachChipHasItsMark)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const ScopedAppearance pinned(appearance);
        namespace Theme = WorkspaceTheme;
        const QColor ground = Theme::background();
        const QColor halo = over(Theme::accentRing(), ground);
        QColor archivedDots = Theme::text3();
        archivedDots.setAlphaF(archivedDots.alphaF() * 0.75f);
        // Samples, in points of the 12-point frame whose centre is (6, 6): the centre, a point
        // on the ring's centre line (2.875 from the centre) at three o'clock, the left half's
        // inside (1.5 left of centre) and the halo's band (outside the mark, inside the frame).
        const QPointF centre(6, 6);
        const QPointF ringRight(6 + 2.875, 6);
        const QPointF leftHalf(4.5, 6);
        const QPointF rightHalf(7.5, 6);
        const QPointF haloBand(6, 0.75);
        const struct
        {
            BoardCardChip chip;
            QColor centre;
            QColor ring; // invalid: not sampled
            bool halo;
        } cases[] = {
            { BoardCardChip::running, Theme::coral(), Theme::coral(), true },
            { BoardCardChip::user, Theme::surface(), Theme::coral(), true },
            { BoardCardChip::moving, ground, Theme::coral(), false },
            { BoardCardChip::asleep, ground, Theme::ink(), false },
            { BoardCardChip::paused, Theme::surface(), Theme::warnDot(), false },
            { BoardCardChip::starting, ground, QColor(), false },
            { BoardCardChip::failed, Theme::bad(), Theme::bad(), false },
            { BoardCardChip::archived, ground, QColor(), false },
            { BoardCardChip::ended, Theme::text3(), Theme::text3(), false },
            { BoardCardChip::idle, Theme::surface(), Theme::ink(), false },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(int(c.chip));
            const QImage image = stateDotPicture(c.chip, ground);
            const QColor centreSeen = stateDotPixel(image, centre);
            if (c.chip == BoardCardChip::moving) {
                // The left half filled, the right half empty, inside the ring.
                EXPECT_TRUE(sameColor(stateDotPixel(image, leftHalf), Theme::coral()));
                EXPECT_TRUE(sameColor(stateDotPixel(image, rightHalf), ground));
            } else {
                EXPECT_TRUE(sameColor(centreSeen, over(c.centre, ground))) << centreSeen.name().toStdString();
            }
            if (c.ring.isValid()) {
                EXPECT_TRUE(sameColor(stateDotPixel(image, ringRight), over(c.ring, ground), 3))
                    << stateDotPixel(image, ringRight).name().toStdString();
            }
            EXPECT_TRUE(sameColor(stateDotPixel(image, haloBand), c.halo ? halo : ground));
            // Nothing outside the 12-point frame's circle: the corners keep the ground.
            EXPECT_TRUE(sameColor(stateDotPixel(image, QPointF(0.3, 0.3)), ground));
        }

        // The dotted rings: a dot at three o'clock, then a gap; archived dots are paler.
        for (const BoardCardChip chip : { BoardCardChip::starting, BoardCardChip::archived }) {
            SCOPED_TRACE(int(chip));
            const QImage image = stateDotPicture(chip, ground);
            const QColor dot = chip == BoardCardChip::starting ? Theme::coral() : archivedDots;
            EXPECT_TRUE(sameColor(stateDotPixel(image, QPointF(6 + 2.875, 6.05)), over(dot, ground), 12));
            // 1.2 points further round the ring (clockwise on screen: downwards) lies the gap.
            const qreal angle = 1.2 / 2.875;
            const QPointF gap(6 + 2.875 * std::cos(angle), 6 + 2.875 * std::sin(angle));
            EXPECT_TRUE(sameColor(stateDotPixel(image, gap), ground, 3));
        }
        // Asleep: six dashes centred on the sixths of the ring, gaps between them.
        const QImage asleep = stateDotPicture(BoardCardChip::asleep, ground);
        for (int sixth = 0; sixth < 6; ++sixth) {
            const qreal dashAngle = sixth * std::numbers::pi / 3;
            const qreal gapAngle = dashAngle + std::numbers::pi / 6;
            EXPECT_TRUE(sameColor(
                stateDotPixel(asleep, QPointF(6 + 2.875 * std::cos(dashAngle), 6 + 2.875 * std::sin(dashAngle))),
                Theme::ink(), 24));
            EXPECT_TRUE(sameColor(
                stateDotPixel(asleep, QPointF(6 + 2.875 * std::cos(gapAngle), 6 + 2.875 * std::sin(gapAngle))), ground,
                24));
        }
    }
}

TEST(StateChipDotTest, EveryChipIsTwelvePointsAndHiddenFromAssistiveTechnology)
{
    QWidget page;
    for (const BoardCardChip chip : { BoardCardChip::running, BoardCardChip::moving, BoardCardChip::idle }) {
        auto *dot = new StateChipDot({ chip }, &page);
        EXPECT_EQ(dot->sizeHint(), QSize(12, 12));
    }
    layOut(page, 100);
    EXPECT_TRUE(accessibleTree(page).isEmpty());
    for (StateChipDot *dot : page.findChildren<StateChipDot *>())
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(dot)->state().invisible);
}

TEST(StateChipDotTest, RendersEveryChip)
{
    test::RenderSheet sheet(u"state-chip-dot"_s, 5);
    const std::pair<BoardCardChip, QString> chips[]
        = { { BoardCardChip::running, u"running"_s }, { BoardCardChip::user, u"user"_s },
              { BoardCardChip::moving, u"moving"_s }, { BoardCardChip::asleep, u"asleep"_s },
              { BoardCardChip::paused, u"paused"_s }, { BoardCardChip::starting, u"starting"_s },
              { BoardCardChip::failed, u"failed"_s }, { BoardCardChip::archived, u"archived"_s },
              { BoardCardChip::ended, u"ended"_s }, { BoardCardChip::idle, u"idle"_s } };
    for (const auto &[chip, name] : chips)
        sheet.add(name, new StateChipDot({ chip }));
    sheet.renderAll();
    // The golden is the sharp one, where the dashes can be told apart.
    const QImage sharp = sheet.render(Appearance::light, 2);
    const QString golden
        = test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"state-chip-dot-light@2x.png"_s);
    EXPECT_LT(test::RenderSheet::goldenDifference(sharp, golden), 0.02);
}
