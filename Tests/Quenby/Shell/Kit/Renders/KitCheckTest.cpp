/*
 * Checks a labelled box whose value belongs to the page: a click or Space hands the opposite of
 * the bound value to its setter, and a change made elsewhere shows after a refresh. CheckOwned
 * supplies the value and counts the writes, and CheckPage lays the check out so that clicks and
 * frames have real geometry. Other tests read the pixels of the painted box and the accessible
 * interface, and the last compares a sheet of looks with a stored picture.
 */
#include "Shell/Kit/Renders/KitCheck.h"

#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A value the page owns, counting writes.
struct CheckOwned
{
    bool on = false;
    int writes = 0;

    // Both closures capture this, so the owner must stay where it is and outlive the check. The
    // tests declare it before the page, which is therefore destroyed first.
    KitBinding<bool> binding()
    {
        return { [this] { return on; },
            [this](const bool &value) {
                on = value;
                ++writes;
            } };
    }
};

struct CheckPage
{
    explicit CheckPage(KitCheck::Props props, int width = 320)
    {
        // The fonts come first, so that the check is already built and measured with them.
        WorkspaceFont::registerUnbundled();
        check = new KitCheck(std::move(props));
        KitLayout::Column({ check, KitLayout::Stretch {} }, 0, QMargins(10, 10, 10, 10)).attachTo(&page);
        layOut(page, width);
    }
    QWidget page;
    // The page takes the check as its child when the column is attached, so this pointer is valid
    // as long as the page is and must not be deleted separately.
    KitCheck *check = nullptr;
};

} // namespace

TEST(KitCheckTest, EachClickWritesTheNegationOnce)
{
    CheckOwned value;
    value.on = true;
    CheckPage page({ .label = u"Attach"_s, .isOn = value.binding() });
    KitCheck &check = *page.check;
    EXPECT_TRUE(check.isChecked());

    // On the box, on the words, and from the keyboard: one write each, the opposite of what
    // the value held.
    QTest::mouseClick(&check, Qt::LeftButton, {}, check.box().center().toPoint());
    EXPECT_EQ(value.writes, 1);
    EXPECT_FALSE(value.on);
    EXPECT_FALSE(check.isChecked());
    // The box is 16 wide, so 30 to the right of its centre is 22 past its right edge, on the
    // words.
    QTest::mouseClick(&check, Qt::LeftButton, {}, (check.box().center() + QPointF(30, 0)).toPoint());
    EXPECT_EQ(value.writes, 2);
    EXPECT_TRUE(value.on);
    check.setFocus();
    QTest::keyClick(&check, Qt::Key_Space);
    EXPECT_EQ(value.writes, 3);
    EXPECT_FALSE(value.on);

    // A page that changes the value elsewhere asks the check to show it.
    value.on = true;
    check.refresh();
    EXPECT_TRUE(check.isChecked());
}

TEST(KitCheckTest, ADisabledCheckChangesNothingAndStillShowsItsValue)
{
    const ScopedAppearance pinned(Appearance::light);
    CheckOwned value;
    value.on = true;
    CheckPage page({ .label = u"Attach"_s, .isOn = value.binding(), .disabled = true });
    QTest::mouseClick(page.check, Qt::LeftButton, {}, page.check->box().center().toPoint());
    QTest::keyClick(page.check, Qt::Key_Space);
    // The count matters as well as the value: if click and key both wrote, the two flips would
    // leave the value true again.
    EXPECT_EQ(value.writes, 0);
    EXPECT_TRUE(value.on);
    EXPECT_FALSE(page.check->isEnabled());
    // Drawn at 45 %: the filled box shows through at that opacity.
    const QImage image = picture(*page.check);
    // The picture's ground is transparent, so the alpha of a pixel in the filled box is the
    // opacity the check was drawn with.
    const QColor fill = image.pixelColor((page.check->box().topLeft() + QPointF(3, 8)).toPoint());
    EXPECT_NEAR(fill.alphaF(), 0.45, 0.02);
}

TEST(KitCheckTest, TheBoxIsFilledAndTickedWhenOn)
{
    const ScopedAppearance pinned(Appearance::dark);
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "on" : "off");
        CheckOwned value;
        value.on = on;
        CheckPage page({ .label = u"Attach"_s, .isOn = value.binding() });
        const QRectF box = page.check->box();
        EXPECT_EQ(box.size(), QSizeF(16, 16));
        const QImage image = picture(*page.check);
        // Inside the box, clear of the tick.
        const QColor fill = on ? WorkspaceTheme::outline() : WorkspaceTheme::surface();
        const QColor inside = image.pixelColor((box.topLeft() + QPointF(3, 12)).toPoint());
        EXPECT_TRUE(sameColor(inside, fill)) << inside.name().toStdString();
        // The 1-point border inside the box's edge.
        const QColor edge = image.pixelColor((box.topLeft() + QPointF(0, 8)).toPoint());
        EXPECT_TRUE(sameColor(edge, WorkspaceTheme::outline(), 8)) << edge.name().toStdString();
        // The tick is all that differs from the fill inside, and only when on; there it is
        // drawn in the inverse text colour.
        int ticked = 0;
        bool inverse = false;
        // (clear of the rounded corners, where the border curves in).
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) {
                // Offsets 4 to 11 sample the middle 8 by 8 of the 16 by 16 box, leaving 4 on each
                // side.
                const QColor pixel = image.pixelColor((box.topLeft() + QPointF(x, y)).toPoint());
                ticked += sameColor(pixel, fill, 8) ? 0 : 1;
                inverse = inverse || sameColor(pixel, WorkspaceTheme::textInverse(), 40);
            }
        EXPECT_EQ(ticked > 0, on);
        // The line above allows not one differing pixel when off. This one asks for the inverse
        // colour only when on and passes in any case when off.
        EXPECT_TRUE(inverse || !on);
    }
}

TEST(KitCheckTest, ALongLabelWrapsAndMakesTheRowTaller)
{
    KitCheck check(
        { .label = u"Attach diagnostics (logs and crash reports; never your conversations or file contents)"_s });
    EXPECT_TRUE(check.hasHeightForWidth());
    // At 160 the sentence has to break into several lines, while 2000 leaves it room for one.
    EXPECT_GT(check.heightForWidth(160), check.heightForWidth(2000));
    // Layouts see the row without the ring's band.
    CheckPage page({ .label = u"Attach"_s });
    // The column's margins are 10, so a frame starting at (10, 10) means the ring's band reaches
    // out into the margin and is not counted in the layout.
    EXPECT_EQ(KitOutsetItem::frame(*page.check).topLeft(), QPoint(10, 10));
    // The taller of box and text line decides: a line of 15.6 leaves the row at 16, one of 17.2
    // makes it 18.
    EXPECT_EQ(KitOutsetItem::frame(*page.check).height(),
        int(std::ceil(std::max<qreal>(16, QFontMetricsF(WorkspaceFont::font(13)).height()))));
}

TEST(KitCheckTest, AssistiveTechnologySeesAButtonSelectedWhileOn)
{
    CheckOwned value;
    CheckPage page({ .label = u"Attach"_s, .isOn = value.binding() });
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(page.check);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), u"Attach"_s);
    EXPECT_FALSE(face->state().selected);
    EXPECT_FALSE(face->state().checked);
    // Pressing through the accessible interface takes the same way as a click: one write through
    // the binding, after which selected and checked change together.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(value.writes, 1);
    EXPECT_TRUE(face->state().selected);
    EXPECT_TRUE(face->state().checked);
    // Box and tick are painted: one element with nothing inside.
    EXPECT_EQ(accessibleTree(page.page), QList<QObject *> { page.check });
}

TEST(KitCheckTest, RendersEveryLook)
{
    test::RenderSheet sheet(u"kit-check"_s, 3);
    bool on = true;
    bool off = false;
    // Capturing a reference parameter by reference binds to the caller's variable, so the closures
    // still reach `on` and `off` after this lambda returns. The looks of one state share one
    // value.
    const auto bound = [](bool &value) {
        return KitBinding<bool> { [&value] { return value; }, [&value](const bool &next) { value = next; } };
    };
    const QString label = u"Attach diagnostics"_s;
    for (bool *value : { &off, &on }) {
        const QString state = *value ? u"on"_s : u"off"_s;
        sheet.add(state, new KitCheck({ label, bound(*value) }));
        sheet.add(state + u", hover"_s, new KitCheck({ label, bound(*value), false, KitLook::hover }));
        sheet.add(state + u", pressed"_s, new KitCheck({ label, bound(*value), false, KitLook::pressed }));
        sheet.add(state + u", focus"_s, new KitCheck({ label, bound(*value), false, KitLook::focus }));
        sheet.add(state + u", disabled"_s, new KitCheck({ label, bound(*value), true }));
        auto *narrow = new KitCheck(
            { u"Attach diagnostics (logs and crash reports; never your conversations or file contents)"_s,
                bound(*value) });
        narrow->setFixedWidth(200);
        // A wrapped label's height follows from its width, so the width is fixed first and the
        // height that belongs to 200 after it.
        narrow->setFixedHeight(narrow->heightForWidth(200));
        sheet.add(state + u", wrapped"_s, narrow);
    }
    const QImage light = sheet.renderAll();
    // Equal pictures give 0.0 and a missing golden 1.0, so a lost file fails here too. Only the
    // light picture is compared.
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-check-light.png"_s)),
        0.02);
}
