/*
 * Paints panes in several arrangements and states on one sheet and compares it with a stored
 * picture. renderedPanes gives each piece its own PaneTabs value behind get and set functions, and
 * the states are then set straight on the widgets, with no pointer or real drag involved.
 */
#include "Shell/Kit/KitPanes.h"

#include "Presentation/PaneTabsWords.h"
#include "Shell/Kit/KitPaneTab.h"
#include "Shell/Kit/KitPaneView.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/PanelCloseKey.h"
#include "Support/RenderSheet.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A sheet piece: panes over a layout the piece keeps, at a fixed size.
KitPanes *renderedPanes(PaneTabs start, QSize size, std::optional<KitGlyph> glyph = KitGlyph::terminal)
{
    // Both functions hold this pointer, so the layout lives as long as the panes keep them, well
    // after this function has returned.
    auto layout = std::make_shared<PaneTabs>(std::move(start));
    auto *panes = new KitPanes({ .layout
        = { .get = [layout] { return *layout; }, .set = [layout](const PaneTabs &value) { *layout = value; } },
        .title = [](const QString &tab) { return PaneTabsWords::terminal(tab); },
        .glyph = glyph,
        .newLabel = PaneTabsWords::newTerminal(),
        .content =
            [](const QString &tab) {
                QLabel *label = KitText::label(
                    u"$ tail -f build-"_s + tab + u".log"_s, WorkspaceFont::mono(12), &WorkspaceTheme::text3);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setContentsMargins(12, 10, 12, 10);
                return label;
            } });
    // A fixed size keeps a piece's picture from depending on its contents or on the sheet.
    panes->setFixedSize(size);
    return panes;
}

// Splits the focused pane to the right and then the new one to the bottom, giving one pane on the
// left and two stacked on the right. The last two calls bring the focus and the selection back to
// the first tab on the left. The tests below name the left pane p1 and the lower one p4.
PaneTabs renderedThreePanes()
{
    PaneTabs layout(u"shell-1"_s);
    layout.add(u"shell-2"_s);
    layout.split(u"shell-3"_s, PaneTabs::Edge::right);
    layout.split(u"shell-4"_s, PaneTabs::Edge::bottom);
    layout.focus(u"p1"_s);
    layout.select(u"shell-1"_s);
    return layout;
}

TEST(KitPanesRenderTest, RendersPanesInTheirLooksAndStates)
{
    test::RenderSheet sheet(u"kit-panes"_s, 2);
    sheet.add(u"one pane, one tab"_s, renderedPanes(PaneTabs(u"shell-1"_s), QSize(320, 160)));

    KitPanes *three = renderedPanes(renderedThreePanes(), QSize(640, 320));
    sheet.add(u"three panes, left focused, a tab hovered"_s, three);
    // Hovers a tab that is not selected, so the picture has the selected look and the hovered look
    // side by side in one bar.
    three->pane(u"p1"_s)->tab(u"shell-2"_s)->setHovering(true);

    KitPanes *aimed = renderedPanes(renderedThreePanes(), QSize(640, 320));
    sheet.add(u"dragging, aimed at the right of the lower pane"_s, aimed);
    aimed->setDragging(u"shell-2"_s);
    // Aims from outside, as a pointer over the lower pane's right part would.
    aimed->setTarget(PaneDrop::Target { u"p4"_s, PaneTabs::Edge::right });

    KitPanes *centre = renderedPanes(renderedThreePanes(), QSize(640, 320));
    sheet.add(u"aimed at the middle, panel close in the corner"_s, centre);
    // The close button appears where an action is set, so an action that does nothing is enough to
    // draw it.
    PanelCloseKey::set(*centre, [] {});
    centre->setDragging(u"shell-2"_s);
    centre->setTarget(PaneDrop::Target { u"p2"_s, PaneTabs::Edge::center });

    // Seven tabs in 300 points, the first with a title too long for the bar. It is selected again
    // after the others are added, so that the long one is drawn in its selected look.
    PaneTabs crowded(u"a-very-long-terminal-name-for-a-build-watcher-1"_s);
    for (int n = 2; n <= 7; ++n)
        crowded.add(u"shell-"_s + QString::number(n));
    crowded.select(u"a-very-long-terminal-name-for-a-build-watcher-1"_s);
    sheet.add(u"narrow, more tabs than fit"_s, renderedPanes(crowded, QSize(300, 120), std::nullopt));

    PaneTabs stacked(u"shell-1"_s);
    // The top edge puts the new tab's pane above the one it splits, so shell-2 is drawn over
    // shell-1.
    stacked.split(u"shell-2"_s, PaneTabs::Edge::top);
    sheet.add(u"stacked, no glyph"_s, renderedPanes(stacked, QSize(300, 260), std::nullopt));

    const QImage light = sheet.renderAll();
    // Ends the test before the comparison, since an empty picture has nothing to compare.
    ASSERT_FALSE(light.isNull());
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-panes-light.png"_s)),
        0.01);
}

} // namespace
} // namespace quenby
