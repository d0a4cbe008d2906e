/*
 * Checks the add buttons of a page, a section and the sidebar. The first two come from make() as
 * ordinary KitButtons with preset props, so their test reads the props, lays the buttons out and
 * clicks them. The look of the sidebar plus is checked first as plain SidebarPlusStyle values and
 * then through pixels of a laid-out page, driven by mouse and hover events. The last test draws
 * the three kinds on one sheet.
 */
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitSectionAdd.h"
#include "Shell/Kit/KitSidebarAdd.h"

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

// Sends the hover event straight to the widget, so the result does not hang on where the real
// pointer is. Leaving is reported at (-5, -5), outside the widget's rectangle.
void hoverPlus(KitSidebarAdd &plus, bool over)
{
    const QPoint at = over ? KitOutsetItem::body(plus).center() : QPoint(-5, -5);
    QHoverEvent event(over ? QEvent::HoverEnter : QEvent::HoverLeave, at, plus.mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(&plus, &event);
}

TEST(KitAddButtonsTest, ThePageAndSectionAddsAreKitButtonsAtTheirOwnWidth)
{
    int runs = 0;
    QWidget page;
    KitButton *pageAdd = KitPageAdd::make(u"New profile with a long name"_s, [&runs] { ++runs; });
    // Adding 10 here and 1 above lets one total show which action ran: one click on each gives 11.
    KitButton *sectionAdd = KitSectionAdd::make(u"Add credential"_s, [&runs] { runs += 10; });
    KitLayout::Column({ pageAdd, sectionAdd, KitLayout::Stretch {} }, 8, QMargins(10, 10, 10, 10)).attachTo(&page);
    test::layOut(page, 600);

    EXPECT_EQ(pageAdd->props().glyph, KitGlyph::plus);
    EXPECT_EQ(pageAdd->props().style, KitButton::Style::glow);
    EXPECT_EQ(pageAdd->props().size, KitButton::Size::md);
    EXPECT_FALSE(pageAdd->props().wide);
    EXPECT_EQ(sectionAdd->props().glyph, KitGlyph::plus);
    EXPECT_EQ(sectionAdd->props().style, KitButton::Style::outline);
    EXPECT_EQ(sectionAdd->props().size, KitButton::Size::sm);

    // Only the page add is identified; neither stretches, and a long title is never cut.
    EXPECT_EQ(test::byIdentifier(page, u"page-add"_s), pageAdd);
    EXPECT_TRUE(sectionAdd->objectName().isEmpty());
    // The page is 600 wide with margins of 10, leaving 580 for the column, so a stretched button
    // would fill that.
    EXPECT_LT(KitOutsetItem::frame(*pageAdd).width(), 580);
    EXPECT_EQ(pageAdd->size(), pageAdd->sizeHint());
    EXPECT_EQ(KitOutsetItem::frame(*pageAdd).height(), 32);
    EXPECT_EQ(KitOutsetItem::frame(*sectionAdd).height(), 28);

    pageAdd->click();
    sectionAdd->click();
    EXPECT_EQ(runs, 11);
}

TEST(KitAddButtonsTest, TheSidebarPlusFollowsPressAndHover)
{
    const KitMotion::Pin still(false);
    const QColor clear(Qt::transparent);
    // Pressed decides over hovering: the last two rows differ in hovering alone and expect the
    // same face.
    const struct
    {
        bool pressed;
        bool hovering;
        QColor content;
        QColor plate;
        qreal scale;
    } rows[] = {
        { false, false, Theme::secondary(), clear, 1.0 },
        { false, true, Theme::ink(), Theme::hover(), 1.0 },
        { true, true, Theme::ink(), Theme::pressed(), 0.9 },
        { true, false, Theme::ink(), Theme::pressed(), 0.9 },
    };
    for (const auto &row : rows) {
        // Packs the two flags into one number: 3 is pressed and hovering, 1 is hovering alone.
        SCOPED_TRACE(int(row.pressed) * 2 + int(row.hovering));
        const SidebarPlusStyle::Face face { row.pressed, row.hovering };
        EXPECT_EQ(SidebarPlusStyle::content(face), row.content);
        EXPECT_EQ(SidebarPlusStyle::plate(face), row.plate);
        EXPECT_EQ(SidebarPlusStyle::scale(face), row.scale);
    }

    int runs = 0;
    QWidget page;
    auto *plus = new KitSidebarAdd({ .help = u"New board"_s, .action = [&runs] { ++runs; } });
    KitLayout::Row({ plus, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
    test::layOut(page, 80);
    EXPECT_EQ(plus->toolTip(), u"New board"_s);
    EXPECT_EQ(plus->accessibleName(), u"New board"_s);
    EXPECT_TRUE(plus->objectName().isEmpty());
    const QRect square = KitOutsetItem::frame(*plus);
    EXPECT_EQ(square, QRect(10, 10, 22, 22));

    // Pressed: the pressed plate, shrunk, so its corner shows the ground.
    QTest::mousePress(plus, Qt::LeftButton, {}, KitOutsetItem::body(*plus).center());
    EXPECT_TRUE(plus->face().pressed);
    // At scale 0.9 the 22-point plate is 19.8 high, 1.1 in from each edge, so the top row shows
    // the ground while three rows down is plate.
    QImage image = test::picture(page, Theme::background());
    EXPECT_TRUE(test::sameColor(
        image.pixelColor(square.center().x(), square.top() + 3), test::over(Theme::pressed(), Theme::background())));
    EXPECT_TRUE(test::sameColor(image.pixelColor(square.center().x(), square.top()), Theme::background()));
    // The release lands inside the body, so the press and release together count as one click.
    QTest::mouseRelease(plus, Qt::LeftButton, {}, KitOutsetItem::body(*plus).center());
    EXPECT_EQ(runs, 1);

    // Hovered: the hover plate at full size, to the square's edge.
    hoverPlus(*plus, true);
    image = test::picture(page, Theme::background());
    EXPECT_TRUE(test::sameColor(
        image.pixelColor(square.center().x(), square.top()), test::over(Theme::hover(), Theme::background())));
}

TEST(KitAddButtonsTest, RendersTheThreeAdds)
{
    test::RenderSheet sheet(u"kit-add-buttons"_s, 3);
    sheet.add(u"page add"_s, KitPageAdd::make(u"New profile"_s, {}));
    sheet.add(u"section add"_s, KitSectionAdd::make(u"Add credential"_s, {}));
    auto *hovered = new KitSidebarAdd({ .help = u"New board"_s });
    auto *row = new QWidget;
    KitLayout::Row({ new KitSidebarAdd({ .help = u"New board"_s }), hovered }, 8).attachTo(row);
    sheet.add(u"sidebar add: rest, hover"_s, row);
    sheet.page().setAttribute(Qt::WA_DontShowOnScreen);
    // The page is shown, though kept off the screen, before the hover is sent and the sheet drawn,
    // so the hovered plus is drawn in that state.
    sheet.page().show();
    hoverPlus(*hovered, true);
    const QImage light = sheet.renderChecked();
    // Cells are looked up by caption, so these must match the captions given to add().
    sheet.expectCellsDiffer(light, u"page add"_s, u"section add"_s);
}

} // namespace
} // namespace quenby
