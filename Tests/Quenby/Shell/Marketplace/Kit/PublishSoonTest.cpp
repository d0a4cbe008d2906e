/*
 * Checks a pill that only announces something: its names and tooltip, that it takes no focus and
 * has no child widgets, and how it is painted. The drawing test samples pixels in both looks,
 * counting dashes along the top edge and looking for ink where the plane belongs, then renders the
 * pill to a sheet.
 */
#include "Shell/Marketplace/Kit/PublishSoon.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(PublishSoonTest, SaysPublishYoursIsComingLaterAndTakesNoClicks)
{
    WorkspaceFont::registerUnbundled();
    PublishSoon pill;
    layOut(pill, pill.sizeHint().width());
    EXPECT_EQ(pill.objectName(), u"publish-soon"_s);
    EXPECT_EQ(pill.accessibleName(), u"Publish yours, coming later"_s);
    EXPECT_EQ(pill.toolTip(), u"Coming later"_s);
    EXPECT_EQ(pill.height(), 30);
    EXPECT_EQ(pill.focusPolicy(), Qt::NoFocus);
    // A click goes nowhere: nothing in it takes one.
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
    EXPECT_TRUE(pill.findChildren<QWidget *>().isEmpty());
}

TEST(PublishSoonTest, DrawsADashedOutlineAroundThePlaneTheWordsAndTheTag)
{
    WorkspaceFont::registerUnbundled();
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const ScopedAppearance pinned(appearance);
        PublishSoon pill;
        layOut(pill, pill.sizeHint().width());
        const QImage image = picture(pill);
        // Along the straight top edge the line (a translucent token) breaks every few points: 3
        // on, 2 off.
        const int lineAlpha = WorkspaceTheme::lineStrong().alpha();
        int on = 0;
        int off = 0;
        // Starts and ends 2 points inside the rounded corners, where the edge is straight and lies
        // in row 0. Half the line's own alpha is the threshold, so a softened dash end falls to
        // whichever side it is nearer.
        for (int x = int(PublishSoon::radius) + 2; x < image.width() - int(PublishSoon::radius) - 2; ++x)
            (image.pixelColor(x, 0).alpha() > lineAlpha / 2 ? on : off) += 1;
        EXPECT_GT(on, 0);
        EXPECT_GT(off, 0);
        // 3 on and 2 off gives 3 / 5 = 0.6. The margin accepts 0.45 to 0.75, since the run may
        // begin or end in the middle of a dash.
        EXPECT_NEAR(double(on) / (on + off), 0.6, 0.15);
        // Something is drawn left of the words (the plane), in the middle band.
        bool plane = false;
        // Ten columns from the left padding and rows 8 to 21 of the 30 high pill, which keeps
        // clear of the dashed edge.
        for (int x = PublishSoon::sidePadding; x < PublishSoon::sidePadding + 10; ++x)
            for (int y = 8; y < 22; ++y)
                plane = plane || image.pixelColor(x, y).alpha() > 100;
        EXPECT_TRUE(plane);
    }

    RenderSheet sheet(u"publish-soon"_s);
    sheet.add(u"Explore tab head"_s, new PublishSoon);
    sheet.renderAll(260);
}
