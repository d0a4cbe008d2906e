/*
 * Walks a four-step counter through steps 1 to 4 and checks its accessible label, its size and the
 * colour and place of each capsule. The widget is laid out at its own size hint and painted to an
 * image, so geometry and pixels are both compared. The dark appearance is forced for the whole
 * loop and released at the end.
 */
#include "Onboarding/FirstRunStepCounter.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(FirstRunStepCounterTest, CapsulesAndLabelForEachStep)
{
    WorkspaceTheme::setAppearanceOverride(WorkspaceTheme::Appearance::dark);
    struct Row
    {
        int current;
        QList<qreal> widths;
        QString label;
    };
    const QList<Row> rows {
        { 1, { 16, 6, 6, 6 }, u"Step 1 of 4"_s },
        { 2, { 6, 16, 6, 6 }, u"Step 2 of 4"_s },
        { 3, { 6, 6, 16, 6 }, u"Step 3 of 4"_s },
        { 4, { 6, 6, 6, 16 }, u"Step 4 of 4"_s },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        FirstRunStepCounter counter({ row.current, 4 });
        layOut(counter, counter.sizeHint().width());
        EXPECT_EQ(counter.accessibleName(), row.label);
        EXPECT_EQ(counter.objectName(), u"first-run-progress"_s);
        // One wide capsule, three narrow ones and three gaps: 16 + 3 * 6 + 3 * 5 = 49, whichever
        // step is current.
        EXPECT_EQ(counter.size(), QSize(49, 6));
        const QImage image = picture(counter, WorkspaceTheme::background());
        qreal left = 0;
        for (int place = 0; place < 4; ++place) {
            const QRectF capsule = counter.capsuleRect(place);
            EXPECT_EQ(capsule.width(), row.widths[place]);
            EXPECT_EQ(capsule.height(), 6);
            EXPECT_EQ(capsule.left(), left);
            left = capsule.right() + 5;
            // Steps already passed keep the accent along with the current one: at step 2, places 0
            // and 1 are accented and 2 and 3 take the line colour.
            const QColor expected = place < row.current ? WorkspaceTheme::accent() : WorkspaceTheme::line();
            EXPECT_TRUE(sameColor(
                image.pixelColor(capsule.center().toPoint()), over(expected, WorkspaceTheme::background()), 3))
                << "capsule " << place;
        }
    }
    WorkspaceTheme::setAppearanceOverride(std::nullopt);
}
