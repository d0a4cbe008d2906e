/*
 * Checks at zoom 1 and 0.5 that a button's size follows from its title font and the style's body
 * size, that its colour follows the `filled` flag, and that a click at its corner runs the action.
 */
#include "Shell/Chat/Card/CardButton.h"

#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

TEST(CardButtonTest, ScalesWithTheCardAndFillsByItsFlag)
{
    int clicks = 0;
    for (const double zoom : { 1.0, 0.5 }) {
        SCOPED_TRACE(zoom);
        const ConversationStyle style = ConversationStyle::card(zoom);
        CardButton filled(
            { .title = u"Allow once"_s, .filled = true, .style = style, .action = [&clicks] { ++clicks; } });
        CardButton plain({ .title = u"Always allow"_s, .filled = false, .style = style, .action = {} });
        const QFontMetricsF metrics(filled.titleFont());
        // The room around the title grows with the body size: a body of 10 would add 15 to the
        // width and 8 to the height, each sum then rounded up so the title is not clipped.
        EXPECT_EQ(filled.sizeHint(),
            QSize(int(std::ceil(metrics.horizontalAdvance(u"Allow once"_s) + 1.5 * style.body)),
                int(std::ceil(metrics.height() + 0.8 * style.body))));

        layOut(filled, filled.sizeHint().width());
        layOut(plain, plain.sizeHint().width());
        const QColor ground = WorkspaceTheme::background();
        // Just inside the capsule's left end, on its middle line, before the title: the fill.
        const QPoint inside(3, filled.height() / 2);
        EXPECT_TRUE(sameColor(picture(filled, ground).pixelColor(inside), over(WorkspaceTheme::ink(), ground), 3));
        // Sampled near the top edge at mid-width, above the title's glyphs.
        EXPECT_TRUE(sameColor(picture(plain, ground).pixelColor(QPoint(plain.width() / 2, 2)),
            over(WorkspaceTheme::surface(), ground), 3));

        // The corners take clicks too.
        QTest::mouseClick(&filled, Qt::LeftButton, {}, QPoint(1, 1));
    }
    // The counter outlives both passes, so 2 means one click for each zoom.
    EXPECT_EQ(clicks, 2);
}
