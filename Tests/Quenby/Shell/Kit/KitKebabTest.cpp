/*
 * Checks the round three-dot button on three counts: the colours it reports and paints, what a
 * click does, and how its states look side by side. Hover is driven by a helper that sends events
 * straight to the widget, so the real pointer plays no part. The colour and click tests lay the
 * button out in a page of their own, while the last test puts one button per state on a render
 * sheet and compares the pictures.
 */
#include "Shell/Kit/KitKebab.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QHoverEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace Theme = WorkspaceTheme;

// The leave point (-5, -5) lies outside the widget, and the old position is (-1, -1) both ways, so
// neither event looks like a move within the button.
void hoverKebab(KitKebab &kebab, bool over)
{
    const QPoint at = over ? KitOutsetItem::body(kebab).center() : QPoint(-5, -5);
    QHoverEvent event(over ? QEvent::HoverEnter : QEvent::HoverLeave, at, kebab.mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(&kebab, &event);
}

TEST(KitKebabTest, TheCircleAndDotsFollowOnAndThePointer)
{
    // The colours are read straight after the hover event, with no wait for a transition, so
    // motion is pinned for the whole test.
    const KitMotion::Pin still(false);
    for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
        // Must come before the table: the Theme colours are read as the rows are built, so each
        // appearance needs its own table.
        const ScopedAppearance pinned(appearance);
        const QColor clear(Qt::transparent);
        const struct
        {
            bool on;
            bool hover;
            QColor circle;
            QColor dots;
        } rows[] = {
            { false, false, clear, Theme::secondary() },
            { false, true, Theme::hover(), Theme::secondary() },
            // On keeps the pressed circle and ink dots, the pointer elsewhere or not.
            { true, false, Theme::pressed(), Theme::ink() },
            { true, true, Theme::pressed(), Theme::ink() },
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(int(appearance) * 4 + int(row.on) * 2 + int(row.hover));
            QWidget page;
            auto *kebab = new KitKebab({ .on = row.on, .label = u"More"_s });
            // The margins put the frame at (10, 10), and the stretch takes the spare width so that
            // the button keeps its 26.
            KitLayout::Row({ kebab, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
            test::layOut(page, 100);
            hoverKebab(*kebab, row.hover);
            EXPECT_EQ(kebab->background(), row.circle);
            EXPECT_EQ(kebab->dots(), row.dots);

            const QRect frame = KitOutsetItem::frame(*kebab);
            EXPECT_EQ(frame, QRect(10, 10, 26, 26));
            const QImage image = test::picture(page, Theme::background());
            // Inside the circle beside the dots, and the square's corner outside the circle.
            EXPECT_TRUE(test::sameColor(
                image.pixelColor(frame.center().x(), frame.top() + 3), test::over(row.circle, Theme::background())));
            // This pixel's middle is 11.5 from the frame's centre both ways, about 16.3 away,
            // while a circle in a 26 square reaches 13 at most.
            EXPECT_TRUE(test::sameColor(image.pixelColor(frame.left() + 1, frame.top() + 1), Theme::background()));
        }
    }
}

TEST(KitKebabTest, ItCarriesItsLabelAndRunsTheActionWithoutTurningItselfOn)
{
    int runs = 0;
    QWidget page;
    auto *kebab = new KitKebab({ .label = u"More"_s, .action = [&runs] { ++runs; } });
    KitLayout::Row({ kebab }).attachTo(&page);
    test::layOut(page, 60);
    EXPECT_EQ(kebab->toolTip(), u"More"_s);
    EXPECT_EQ(kebab->accessibleName(), u"More"_s);
    // The whole square takes the click, corner included.
    QTest::mouseClick(kebab, Qt::LeftButton, {}, KitOutsetItem::body(*kebab).topLeft());
    EXPECT_EQ(runs, 1);
    // A click runs the action and leaves `on` alone; turning it on is up to whoever sets the
    // props.
    EXPECT_FALSE(kebab->props().on);
    EXPECT_EQ(kebab->dots(), Theme::secondary());
}

TEST(KitKebabTest, RendersEveryState)
{
    test::RenderSheet sheet(u"kit-kebab"_s, 5);
    auto *hovered = new KitKebab({ .label = u"More"_s });
    auto *focused = new KitKebab({ .label = u"More"_s });
    sheet.add(u"rest"_s, new KitKebab({ .label = u"More"_s }));
    sheet.add(u"hover"_s, hovered);
    sheet.add(u"on"_s, new KitKebab({ .on = true, .label = u"More"_s }));
    auto *disabled = new KitKebab({ .label = u"More"_s });
    disabled->setEnabled(false);
    sheet.add(u"disabled"_s, disabled);
    sheet.add(u"focus"_s, focused);
    // Kept off the screen from the start: a window that turns so later loses its focus.
    sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
    sheet.page().show();
    // Focus needs an active window, so the order is show, activate, then setFocus.
    QApplication::setActiveWindow(&sheet.page());
    focused->setFocus(Qt::TabFocusReason);
    hoverKebab(*hovered, true);
    const QImage light = sheet.renderChecked();
    for (const QString &state : { u"hover"_s, u"on"_s, u"focus"_s })
        sheet.expectCellsDiffer(light, u"rest"_s, state);
}

} // namespace
} // namespace quenby
