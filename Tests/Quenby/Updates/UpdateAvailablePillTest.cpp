/*
 * Tests the pill that announces an available update, over an AppUpdater whose driver is a
 * FakeUpdateDriver. The fixture stacks the pill above a label in a column without margins or
 * spacing, so the column's height shows whether the pill takes up room. Offers go straight into
 * the updater; the tests then read the pill's visibility, words, pixels and hover state, or click
 * it and count what reaches the driver and the window callback. Apart from the click test, nothing
 * runs the event loop between an offer and the checks, so the pill has to follow the updater at
 * once.
 */
#include "Updates/UpdateAvailablePill.h"

#include "Fakes/Updates/FakeUpdateDriver.h"
#include "Updates/AppUpdater.h"
#include "Design/WorkspaceTheme.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// `top` laid over `bottom` at `opacity`.
QColor over(const QColor &top, const QColor &bottom, qreal opacity)
{
    // Blends each channel with `bottom` taken as opaque, and the result is opaque too. An opaque
    // top at 0.75 with a channel of 200 over 100 gives 200 * 0.75 + 100 * 0.25 = 175.
    const qreal a = top.alphaF() * opacity;
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)), float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Compares channel by channel with the limit included, which absorbs rounding in blending and
// painting: at the default tolerance 100 matches 102 but not 103. Alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class UpdateAvailablePillTest : public ::testing::Test
{
protected:
    UpdateAvailablePillTest()
        : updater([this](UpdateDriverDelegate &delegate) {
            auto fake = std::make_unique<FakeUpdateDriver>(delegate);
            driver = fake.get();
            return fake;
        })
    {
        // Pinned before the pill is built, so the colours do not depend on whether the desktop is
        // light or dark.
        WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::light);
        // Both callbacks are in place before start(), so a call made from there would already find
        // them.
        updater.isWorkInProgress = [] { return false; };
        updater.showUpdateWindow = [this] { ++windows; };
        updater.start();
        QCoreApplication::processEvents();

        auto *column = new QVBoxLayout(&footer);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        pill = new UpdateAvailablePill(updater, &footer);
        column->addWidget(pill);
        column->addWidget(new QLabel(u"Account"_s, &footer));
    }
    // The override is static and outlives the fixture, so it is cleared for whichever test runs
    // next.
    ~UpdateAvailablePillTest() override { WorkspaceTheme::setAppearanceOverride(std::nullopt); }

    void offer(const QString &version) { updater.willHandleShowingUpdate(false, UpdateItem { version, {} }, false); }

    // The pill drawn over the page background at `width`.
    QImage render(int width)
    {
        // The footer's layout has not run for a hidden window, so the pill is sized by hand, with
        // its own hint giving the height.
        pill->resize(width, pill->sizeHint().height());
        QImage image(pill->size(), QImage::Format_ARGB32);
        image.fill(WorkspaceTheme::background());
        QPainter painter(&image);
        // Leaving out DrawWindowBackground keeps Qt from filling the widget's background first, so
        // the page colour stays wherever the pill paints nothing.
        pill->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Declared before `updater`: its null initialiser must have run before the driver factory can
    // store a pointer here. The factory hands ownership over and keeps only this view of the fake.
    FakeUpdateDriver *driver = nullptr;
    int windows = 0;
    AppUpdater updater;
    // Declared after `updater`, so it is destroyed first and takes the pill, its child, with it
    // while the updater still exists.
    QWidget footer;
    UpdateAvailablePill *pill = nullptr;
};

} // namespace

TEST_F(UpdateAvailablePillTest, AbsentAndTakingNoSpaceWithoutATitle)
{
    // isVisibleTo() tells whether the pill would show if the footer did, so the footer need not be
    // on screen.
    EXPECT_FALSE(pill->isVisibleTo(&footer));
    const int withoutPill = footer.sizeHint().height();

    offer(u"1.4.0"_s);
    EXPECT_TRUE(pill->isVisibleTo(&footer));
    EXPECT_EQ(pill->sizeHint().height(), 20);
    EXPECT_EQ(footer.sizeHint().height(), withoutPill + 20);

    struct Row
    {
        const char *name;
        std::function<void()> change;
        bool shown;
    };
    // The rows run in order on one updater, each starting from the state the row before it left.
    const QList<Row> rows {
        { "empty version", [this] { offer(u""_s); }, false },
        { "offered again", [this] { offer(u"1.5.0"_s); }, true },
        { "installing",
            [this] {
                // Installing hides the pill but keeps the offer: the next row ends the session and
                // 1.5.0 is back without being offered again.
                updater.shouldPostponeRelaunch(UpdateItem { u"1.5.0"_s, {} }, {});
            },
            false },
        { "installation over, still offered", [this] { updater.willFinishUpdateSession(); }, true },
        { "no update found", [this] { updater.didNotFindUpdate(); }, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(pill->isVisibleTo(&footer), row.shown);
        EXPECT_EQ(footer.sizeHint().height(), withoutPill + (row.shown ? 20 : 0));
    }
}

TEST_F(UpdateAvailablePillTest, TitleToolTipAndAccessibleName)
{
    offer(u"1.4.0"_s);
    EXPECT_EQ(pill->text(), u"Update to 1.4.0"_s);
    EXPECT_EQ(pill->accessibleName(), u"Update to 1.4.0"_s);
    EXPECT_EQ(pill->toolTip(), u"Larkwell 1.4.0 is ready to install"_s);
    EXPECT_EQ(pill->objectName(), u"update-available-pill"_s);

    // A version that looks like markup is shown as written.
    offer(u"<b>2</b>"_s);
    EXPECT_EQ(pill->text(), u"Update to <b>2</b>"_s);
    // Qt tool tips detect rich text by themselves, so the version is escaped and the sentence
    // wrapped in a paragraph to come out literally. The plain 1.4.0 above needs neither.
    EXPECT_EQ(pill->toolTip(), u"<p style=\"white-space:pre\">Larkwell &lt;b&gt;2&lt;/b&gt; is ready to install</p>"_s);
}

TEST_F(UpdateAvailablePillTest, HoverRaisesTheFillToFullOpacity)
{
    offer(u"1.4.0"_s);
    // Far enough from the ends to miss the border, left of the centred label.
    const QPoint sample(14, 10);
    const QColor page = WorkspaceTheme::background();

    pill->setHoverOverride(false);
    EXPECT_DOUBLE_EQ(pill->fillOpacity(), 0.75);
    const QColor resting = render(400).pixelColor(sample);
    pill->setHoverOverride(true);
    EXPECT_DOUBLE_EQ(pill->fillOpacity(), 1.0);
    const QImage hovered = render(400);

    EXPECT_TRUE(near(resting, over(WorkspaceTheme::infoBG(), page, 0.75))) << resting.name().toStdString();
    EXPECT_TRUE(near(hovered.pixelColor(sample), WorkspaceTheme::infoBG()))
        << hovered.pixelColor(sample).name().toStdString();
    // The two comparisons above allow a tolerance; this one proves that hovering really changes
    // the pixel.
    EXPECT_NE(resting.rgb(), hovered.pixelColor(sample).rgb());

    // The label and the mark are drawn in the information tone.
    int toned = 0;
    // Where the glyphs fall depends on the font, so the whole pill is scanned and only a minimum
    // count is asked for. Blended edge pixels are why the tolerance is wider here.
    for (int y = 0; y < hovered.height(); ++y) {
        for (int x = 0; x < hovered.width(); ++x)
            toned += near(hovered.pixelColor(x, y), WorkspaceTheme::info(), 6) ? 1 : 0;
    }
    EXPECT_GT(toned, 20);
    // Outside the capsule's rounded ends the page shows through.
    EXPECT_TRUE(near(hovered.pixelColor(0, 0), page));
}

TEST_F(UpdateAvailablePillTest, PointerEnterAndLeaveSetHoverUnlessPinned)
{
    offer(u"1.4.0"_s);
    EXPECT_FALSE(pill->isHovered());
    // Events sent directly stand in for a real pointer, so the test does not depend on where the
    // cursor is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(pill, &enter);
    EXPECT_TRUE(pill->isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pill, &leave);
    EXPECT_FALSE(pill->isHovered());

    // The pin wins over the leave event. Once it is lifted, the pill reports the pointer's own
    // state again, which is outside.
    pill->setHoverOverride(true);
    QCoreApplication::sendEvent(pill, &leave);
    EXPECT_TRUE(pill->isHovered());
    pill->setHoverOverride(std::nullopt);
    EXPECT_FALSE(pill->isHovered());
}

TEST_F(UpdateAvailablePillTest, ClickAnywhereOnTheCapsuleAsksForACheck)
{
    offer(u"1.4.0"_s);
    footer.resize(240, 60);
    footer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&footer));
    // Two pixels in from the left edge at mid-height, where a rounded end reaches furthest out;
    // the label is nowhere near.
    QTest::mouseClick(pill, Qt::LeftButton, Qt::NoModifier, QPoint(2, pill->height() / 2));
    EXPECT_EQ(driver->userChecks, 1);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(updater.status(), u"Larkwell 1.4.0 is available."_s) << "an offered version keeps its sentence";

    // The mirror image of the first click: in a pill 240 wide, x = 237 is as far from the right
    // edge as x = 2 is from the left.
    QTest::mouseClick(pill, Qt::LeftButton, Qt::NoModifier, QPoint(pill->width() - 3, pill->height() / 2));
    EXPECT_EQ(driver->userChecks, 2);
}
