#include "Shell/Kit/KitWorkingMark.h"

#include "Desktop/DesktopPreferences.h"
#include "Design/LarkwellBrand.h"
#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/SourceTree.h"
#include "Support/TestClock.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// The mark at `t` on a transparent canvas of `size` pixels.
QImage markAt(double t, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    KitWorkingMark::mark(painter, QRectF(QPointF(0, 0), QSizeF(size)), t);
    return image;
}

// The pixel under `point` of the drawing space on a canvas of `size`.
QColor at(const QImage &image, QPointF point)
{
    const QPointF pixel = LarkwellBrand::podsFit(QRectF(QPointF(0, 0), QSizeF(image.size()))).map(point);
    return image.pixelColor(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
}

QColor token(WorkspaceTheme::Token token, qreal opacity = 1)
{
    QColor color = WorkspaceTheme::color(token);
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// What the mark draws inside its frame (its band cut away).
QImage framePicture(KitWorkingMark &mark)
{
    return picture(mark).copy(KitOutsetItem::body(mark));
}

std::shared_ptr<TestClock> clockAt(double secondsSince2001)
{
    return std::make_shared<TestClock>(referenceDate.addMSecs(qint64(std::llround(secondsSince2001 * 1000))));
}

} // namespace

TEST(KitWorkingMarkTest, FrameIsTheSizeWideAndTheDrawingsAspectHigh)
{
    const struct
    {
        qreal size;
        QSizeF frame;
        QSize laidOut;
        int band; // room for the peak, 3 drawing units above the box, on every side
    } cases[] = {
        { 20, QSizeF(20, 21.889), QSize(20, 22), 1 },
        { 64, QSizeF(64, 70.045), QSize(64, 71), 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QSizeF frame = KitWorkingMark::frameSize(c.size);
        EXPECT_DOUBLE_EQ(frame.width(), c.frame.width());
        EXPECT_NEAR(frame.height(), c.frame.height(), 0.001);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *mark = new KitWorkingMark({ c.size, 0.0 }, clockAt(0), &window);
        KitOutsetItem::add(*layout, mark, 0, Qt::AlignLeft | Qt::AlignTop);
        layOut(window, 100);
        EXPECT_EQ(KitOutsetItem::band(*mark), c.band);
        EXPECT_EQ(KitOutsetItem::frame(*mark), QRect(QPoint(0, 0), c.laidOut));
        EXPECT_EQ(window.sizeHint().height(), c.laidOut.height());
    }
}

TEST(KitWorkingMarkTest, GlowMovesEveryFourTenthsAndTheTopPodBobsOverOnePointTwoSeconds)
{
    const struct
    {
        double t;
        int glowing; // 0 right, 1 left, 2 bottom
        double lift;
    } cases[] = {
        { 0.0, 1, 0.0 },
        { 0.3, 1, -4.0 },
        { 0.5, 0, -7.464 },
        { 0.6, 0, -8.0 },
        { 1.0, 2, -2.0 },
        { 1.3, 1, -0.536 },
        { 1.7, 0, -7.464 }, // the next round, as at 0.5
        // Times no caller passes still draw a picture: before 2001 the round runs backwards,
        // and a time that is not a number draws as time 0.
        { -0.1, 2, -0.536 },
        { std::numeric_limits<double>::quiet_NaN(), 1, 0.0 },
        { std::numeric_limits<double>::infinity(), 1, 0.0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(KitWorkingMark::glowingPod(c.t), c.glowing);
        EXPECT_NEAR(KitWorkingMark::lift(c.t), c.lift, 0.001);
    }
    // So far from 2001 that the step count outgrows any integer: still one of the three.
    const int far = KitWorkingMark::glowingPod(1e300);
    EXPECT_TRUE(far >= 0 && far <= 2);
}

TEST(KitWorkingMarkTest, SampledPixelsShowTheGlowingPodAndTheLiftedTopPod)
{
    // The top-face centres of the resting pods: right, left, bottom.
    const QPointF tops[] = { { 34.6, 20 }, { -34.6, 20 }, { 0, 40 } };
    const struct
    {
        double t;
        int glowing;
    } cases[] = { { 0.0, 1 }, { 0.5, 0 }, { 1.0, 2 } };
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        const ScopedAppearance pinned(appearance);
        const QColor base = token(WorkspaceTheme::Token::podBaseTop);
        const QColor glowing = over(token(WorkspaceTheme::Token::podTopStart, 0.45), base);
        for (const auto &c : cases) {
            // Twice the drawing's size, in a canvas wider than its aspect.
            const QImage image = markAt(c.t, QSize(400, 292));
            for (int pod = 0; pod < 3; ++pod) {
                SCOPED_TRACE(u"%1 t=%2 pod %3"_s.arg(int(appearance)).arg(c.t).arg(pod).toStdString());
                const QColor shown = at(image, tops[pod]);
                const QColor expected = pod == c.glowing ? glowing : base;
                EXPECT_TRUE(sameColor(shown, expected, 2))
                    << shown.name().toStdString() << " " << expected.name().toStdString();
            }
        }
    }

    // Just under the top pod's peak: clear at rest, its top face once lifted about 7.46 up.
    // (The canvas is the drawing box itself, so the peak lifted past the box is cut here; the
    // widget keeps a band for it.)
    const QPointF abovePeak(0, -62);
    EXPECT_EQ(at(markAt(0.0, QSize(400, 292)), abovePeak).alpha(), 0);
    const QColor lifted = at(markAt(0.5, QSize(400, 292)), abovePeak);
    EXPECT_EQ(lifted.alpha(), 255);
    const QColor start = token(WorkspaceTheme::Token::podTopStart);
    const QColor end = token(WorkspaceTheme::Token::podTopEnd);
    EXPECT_EQ(lifted.red(), start.red());
    EXPECT_TRUE(lifted.green() <= start.green() && lifted.green() >= end.green());
}

TEST(KitWorkingMarkTest, TheMarkIsCentredInAnyCanvas)
{
    // At rest the pods span the drawing box less a margin of 5 above and below, centred on it.
    for (const QSize canvas : { QSize(400, 146), QSize(134, 400), QSize(20, 22) }) {
        SCOPED_TRACE(canvas.width() * 1000 + canvas.height());
        const QRect inked = inkedBounds(markAt(0, canvas));
        const qreal s = std::min(canvas.width() / 133.4, canvas.height() / 146.0);
        EXPECT_NEAR(inked.left() + inked.width() / 2.0, canvas.width() / 2.0, 1);
        EXPECT_NEAR(inked.top() + inked.height() / 2.0, canvas.height() / 2.0, 1);
        EXPECT_NEAR(inked.width(), 123.4 * s, 2);
    }
}

TEST(KitWorkingMarkTest, OnScreenWithMotionItDrawsTheClocksSecondsSince2001)
{
    const KitMotion::Pin motion(true);
    const std::shared_ptr<TestClock> clock = clockAt(0.5);
    EXPECT_DOUBLE_EQ(KitWorkingMark::secondsSinceReferenceDate(*clock), 0.5);

    QWidget window;
    auto *mark = new KitWorkingMark({ 20, std::nullopt }, clock, &window);
    EXPECT_FALSE(mark->animating());
    layOut(window, 40);
    mark->resize(mark->sizeHint());
    EXPECT_TRUE(mark->animating());
    const QTimer *timer = mark->findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->intervalAsDuration(), KitWorkingMark::frameInterval);

    EXPECT_DOUBLE_EQ(mark->time(), 0.5);
    EXPECT_EQ(framePicture(*mark), markAt(0.5, QSize(20, 22)));
    clock->advance(std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(mark->time(), 1.0);
    EXPECT_EQ(framePicture(*mark), markAt(1.0, QSize(20, 22)));
    // Two marks read the same clock and so draw the same frame.
    KitWorkingMark twin({ 20, std::nullopt }, clock);
    twin.resize(twin.sizeHint());
    EXPECT_EQ(framePicture(twin), framePicture(*mark));

    mark->hide();
    EXPECT_FALSE(mark->animating());
    mark->show();
    EXPECT_TRUE(mark->animating());
    mark->setProps({ 20, 0.25 });
    EXPECT_FALSE(mark->animating());
}

TEST(KitWorkingMarkTest, WithMotionOffItIsTheMarkAtZeroAndAStillTimeIsDrawnAsIs)
{
    const std::shared_ptr<TestClock> clock = clockAt(1234.5);
    const KitMotion::Pin still(false);
    QWidget window;
    auto *mark = new KitWorkingMark({ 64, std::nullopt }, clock, &window);
    layOut(window, 80);
    mark->resize(mark->sizeHint());
    EXPECT_FALSE(mark->animating());
    EXPECT_DOUBLE_EQ(mark->time(), 0);
    EXPECT_EQ(framePicture(*mark), markAt(0, QSize(64, 71)));

    mark->setProps({ 64, 0.5 });
    EXPECT_DOUBLE_EQ(mark->time(), 0.5);
    EXPECT_EQ(framePicture(*mark), markAt(0.5, QSize(64, 71)));
    EXPECT_NE(framePicture(*mark), markAt(0, QSize(64, 71)));
}

TEST(KitWorkingMarkTest, TheLiftedPeakRisesIntoTheBandInsteadOfBeingCut)
{
    KitWorkingMark mark({ 64, 0.0 }, clockAt(0));
    mark.resize(mark.sizeHint());
    const int band = KitOutsetItem::band(mark);
    const auto bandInk = [&mark, band] {
        const QImage image = picture(mark);
        return inkedBounds(image.copy(0, 0, image.width(), band)).isValid();
    };
    EXPECT_FALSE(bandInk());
    mark.setProps({ 64, 0.6 });
    EXPECT_TRUE(bandInk());
    // The peak itself is 8 units up, above the box: 2.5 units under it is the top face.
    const qreal s = 64 / 133.4;
    const QPointF below(mark.width() / 2.0, band + (-68.4 + 2.5 + 65.4) * s);
    EXPECT_EQ(picture(mark).pixelColor(below.toPoint()).alpha(), 255);
}

TEST(KitWorkingMarkTest, TheDesktopTurningMotionOffStopsTheFrames)
{
    DesktopPreferences &desktop = DesktopPreferences::shared();
    desktop.setReduceMotionOverride(false);
    QWidget window;
    auto *mark = new KitWorkingMark({ 20, std::nullopt }, clockAt(0.5), &window);
    layOut(window, 40);
    EXPECT_TRUE(mark->animating());
    desktop.setReduceMotionOverride(true);
    EXPECT_FALSE(mark->animating());
    desktop.setReduceMotionOverride(false);
    EXPECT_TRUE(mark->animating());
    desktop.setReduceMotionOverride(std::nullopt);
}

TEST(KitWorkingMarkTest, IsDecorationToAssistiveTechnology)
{
    KitWorkingMark mark({ 20, 0.0 }, clockAt(0));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&mark);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::NoRole);
    EXPECT_TRUE(face->state().invisible);
    EXPECT_TRUE(face->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(KitWorkingMarkTest, FramesRenderInBothAppearancesAtBothRatios)
{
    // The round's frames at both benchmark sizes: each pod lit in turn, the top pod at rest, half
    // way and at the top of its bob; and the mark with motion off (the frame at 0).
    test::RenderSheet sheet(u"kit-working-mark"_s, 6);
    const std::shared_ptr<TestClock> clock = clockAt(0.5);
    for (const qreal size : { 20.0, 64.0 }) {
        for (const double t : { 0.0, 0.3, 0.5, 0.6, 1.0 })
            sheet.add(u"%1 t=%2"_s.arg(size).arg(t), new KitWorkingMark({ size, t }, clock));
        sheet.add(u"%1 no motion"_s.arg(size), new KitWorkingMark({ size, std::nullopt }, clock));
    }
    const QImage light = sheet.renderAll();
    const QImage dark = sheet.render(Appearance::dark, 2);
    // The resting faces change with the appearance; the lit ones do not.
    EXPECT_NE(light, dark);
    const QString golden = SourceTree::root() + u"/Tests/Quenby/Shell/Kit/Goldens/kit-working-mark-dark@2x.png"_s;
    EXPECT_LT(test::RenderSheet::goldenDifference(dark, golden), 0.01);
}
