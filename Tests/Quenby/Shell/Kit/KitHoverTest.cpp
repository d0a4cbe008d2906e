/*
 * Checks how Qt events become a hover state, first as a plain mapping and then on a real button.
 * KitHover::over takes an event and a hit test and answers true, false, or nothing when the event
 * does not settle the matter. The second test sends a hover enter and then a plain leave to a
 * KitIconButton and reads the outcome from hovering().
 */
#include "Shell/Kit/KitHover.h"

#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QHoverEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(KitHoverTest, HoverEventsAndAPlainLeaveSayWhetherThePointerIsOver)
{
    // The hit ends just before x 50, so the two move events lie on either side of its edge: 49 is
    // in, 50 is out.
    const auto inLeftHalf = [](const QPoint &at) { return at.x() < 50; };
    const auto hover = [](QEvent::Type type, QPoint at) { return QHoverEvent(type, at, at, QPointF(-1, -1)); };
    const QHoverEvent enterInside = hover(QEvent::HoverEnter, { 10, 5 });
    const QHoverEvent enterOutside = hover(QEvent::HoverEnter, { 80, 5 });
    const QHoverEvent moveInside = hover(QEvent::HoverMove, { 49, 5 });
    const QHoverEvent moveOut = hover(QEvent::HoverMove, { 50, 5 });
    // This position lies inside the hit, yet false is expected: a leave counts by its type, not by
    // where it happened.
    const QHoverEvent hoverLeave = hover(QEvent::HoverLeave, { 10, 5 });
    const QEvent leave(QEvent::Leave);
    const QEvent enter(QEvent::Enter);
    const QEvent press(QEvent::MouseButtonPress);
    const struct
    {
        const char *name;
        const QEvent *event;
        std::optional<bool> over;
    } rows[] = {
        { "enter inside", &enterInside, true },
        { "enter outside the hit", &enterOutside, false },
        { "move inside", &moveInside, true },
        { "move out", &moveOut, false },
        { "hover leave", &hoverLeave, false },
        // While a pop-up of another window is up, Qt sends a widget the pointer leaves for it
        // only this, and no hover leave.
        { "plain leave", &leave, false },
        { "plain enter", &enter, std::nullopt },
        { "anything else", &press, std::nullopt },
    };
    for (const auto &row : rows)
        EXPECT_EQ(KitHover::over(*row.event, inLeftHalf), row.over) << row.name;
}

TEST(KitHoverTest, AButtonLeftForTheMenuItOpenedIsNoLongerLit)
{
    const KitMotion::Pin still(false);
    KitIconButton button({ .glyph = KitGlyph::more, .size = 26, .label = u"More"_s });
    // The button is neither shown nor laid out, so it gets its size by hand before the centre of
    // its body is taken.
    button.resize(button.sizeHint());
    const QPoint on = KitOutsetItem::body(button).center();
    QHoverEvent enter(QEvent::HoverEnter, on, button.mapToGlobal(on), QPointF(-1, -1));
    QApplication::sendEvent(&button, &enter);
    // Without this the final check would also pass for a button that had never lit up.
    ASSERT_TRUE(button.hovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.hovering());
}

} // namespace
} // namespace quenby::test
