/*
 * Measures, paints and reads out tooltips built from one text. The size test works out the
 * expected hint from font metrics, the colour test samples a laid-out picture in each appearance,
 * and the last test puts three texts on a sheet and asks only that something was drawn. Each test
 * builds its own tooltips, and the one that measures words registers the fonts first.
 */
#include "Shell/Kit/KitTooltip.h"

#include "Design/ScopedAppearance.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace Theme = WorkspaceTheme;

TEST(KitTooltipTest, KeepsItsNaturalSizeWithNineAndFivePointsAround)
{
    WorkspaceFont::registerUnbundled();
    KitTooltip tooltip({ .text = u"Undo (Ctrl+Z)"_s });
    const QFontMetricsF metrics(WorkspaceFont::font(12));
    // Each side is rounded up to whole pixels before the padding is added: 9 left and right make
    // the 18, 5 above and below make the 10. An advance of 80.2 would give 81 + 18 = 99.
    const QSize words(int(std::ceil(metrics.horizontalAdvance(u"Undo (Ctrl+Z)"_s))), int(std::ceil(metrics.height())));
    EXPECT_EQ(tooltip.sizeHint(), words + QSize(18, 10));
    EXPECT_EQ(tooltip.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(tooltip.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Read out as its words.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tooltip.findChild<QWidget *>(u"tooltip-text"_s));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), u"Undo (Ctrl+Z)"_s);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
}

TEST(KitTooltipTest, DrawsTooltipWordsOnTheTooltipFillInBothAppearances)
{
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Pinned until the end of the loop body, so the Theme colours read below belong to the
        // same appearance as the picture.
        const ScopedAppearance pinned(appearance);
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        KitTooltip tooltip({ .text = u"Moved"_s });
        layOut(tooltip, tooltip.sizeHint().width());
        const QImage image = picture(tooltip);
        // x = 4 lies inside the 9 point side padding, so no letter can cover the sampled pixel.
        EXPECT_TRUE(sameColor(image.pixelColor(4, tooltip.height() / 2), Theme::tooltipBG()));
        // The words are the colour furthest from the fill.
        QColor furthest = Theme::tooltipBG();
        // The search starts from the fill itself and moves only on a strictly larger lightness
        // gap, so a tooltip with no words leaves the fill here and fails the comparison below.
        // Pixels that are not fully opaque, such as those on the rounded edge, are passed over.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() == 255
                    && std::abs(image.pixelColor(x, y).lightness() - Theme::tooltipBG().lightness())
                        > std::abs(furthest.lightness() - Theme::tooltipBG().lightness()))
                    furthest = image.pixelColor(x, y);
        EXPECT_TRUE(sameColor(furthest, Theme::tooltipFG(), 16)) << furthest.name().toStdString();
        // Rounded: the very corner is clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(KitTooltipTest, Renders)
{
    RenderSheet sheet(u"kit-tooltip"_s, 3);
    sheet.add(u"short"_s, new KitTooltip({ .text = u"Copy"_s }));
    sheet.add(u"key"_s, new KitTooltip({ .text = u"Undo (Ctrl+Z)"_s }));
    sheet.add(u"longer"_s, new KitTooltip({ .text = u"Opens the agent’s files in a new tab"_s }));
    EXPECT_FALSE(inkedBounds(sheet.renderAll()).isEmpty());
}
