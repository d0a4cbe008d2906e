// One real drag of a pane tab: the panes run in a program of their own on a private X server
// (Xvfb) under Qt's xcb platform, and xdotool moves the pointer and presses the button there,
// so the drag goes through the platform's own drag and drop. The rest of the tests stay
// offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class KitPanesRealDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the real drag";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"kit_panes_drag_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the panes did not come up on " << m_x.display().toStdString();
    }

    std::optional<QJsonObject> next(const std::function<bool(const QJsonObject &)> &wanted) { return m_x.next(wanted); }
    void pointer(const QStringList &commands) { m_x.pointer(commands); }

    // Presses at `from`, moves in small steps to `to` and releases there.
    void dragPointer(QPoint from, QPoint to)
    {
        // Unhurried, so a loaded machine still sees the press, the start of the drag and each
        // step before the release.
        QStringList commands { u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"sleep"_s,
            u"0.2"_s, u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.25"_s };
        for (int step = 1; step <= 6; ++step) {
            const QPoint at = from + (to - from) * step / 6;
            commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.15"_s;
        }
        commands << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
        pointer(commands);
    }

    static QRect rectOf(const QJsonValue &value)
    {
        const QJsonArray array = value.toArray();
        return QRect(array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt());
    }

    static QJsonObject paneNamed(const QJsonObject &line, const QString &id)
    {
        for (const QJsonValue &pane : line[u"panes"_s].toArray())
            if (pane[u"id"_s] == id)
                return pane.toObject();
        return {};
    }

    static std::optional<QString> paneHolding(const QJsonObject &line, const QString &tab)
    {
        for (const QJsonValue &pane : line[u"panes"_s].toArray())
            if (pane[u"tabs"_s].toObject().contains(tab))
                return pane[u"id"_s].toString();
        return std::nullopt;
    }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
};

TEST_F(KitPanesRealDragTest, ATabDroppedOnTheRightQuarterOfAnotherPaneOpensThereFocused)
{
    const QRect tab = rectOf(paneNamed(*m_ready, u"p1"_s)[u"tabs"_s][u"t2"_s]);
    const QRect target = rectOf(paneNamed(*m_ready, u"p2"_s)[u"content"_s]);
    ASSERT_FALSE(tab.isEmpty());
    ASSERT_FALSE(target.isEmpty());
    // The right quarter of p2's content area, half-way down.
    const QPoint drop(target.left() + target.width() * 7 / 8, target.center().y());
    dragPointer(tab.center(), drop);

    const std::optional<QJsonObject> moved = next([](const QJsonObject &line) {
        return line[u"event"_s] == u"layout"_s && paneHolding(line, u"t2"_s) != u"p1"_s;
    });
    ASSERT_TRUE(moved) << "no move arrived";
    const QString fresh = paneHolding(*moved, u"t2"_s).value_or(QString());
    EXPECT_NE(fresh, u"p2"_s);
    EXPECT_EQ((*moved)[u"focused"_s].toString(), fresh);
    const QRect left = rectOf(paneNamed(*moved, u"p2"_s)[u"content"_s]);
    const QRect right = rectOf(paneNamed(*moved, fresh)[u"content"_s]);
    // The two halves of p2's old place, the new pane on the right.
    EXPECT_GT(right.left(), left.right());
    EXPECT_EQ(left.left(), target.left());
    EXPECT_EQ(right.right(), target.right());
    // The drop cleared the drag.
    EXPECT_TRUE(
        next([](const QJsonObject &line) { return line[u"event"_s] == u"dragging"_s && line[u"tab"_s].isNull(); }));
}

TEST_F(KitPanesRealDragTest, ATabReleasedOutsideTheWindowIsLeftToTheWatchdog)
{
    const QRect tab = rectOf(paneNamed(*m_ready, u"p1"_s)[u"tabs"_s][u"t1"_s]);
    // The window is 800 by 400 at the top-left of a 1024 by 768 screen.
    dragPointer(tab.center(), QPoint(950, 700));
    const std::optional<QJsonObject> started
        = next([](const QJsonObject &line) { return line[u"event"_s] == u"dragging"_s && line[u"tab"_s] == u"t1"_s; });
    ASSERT_TRUE(started) << "the drag never began";
    const std::optional<QJsonObject> cleared
        = next([](const QJsonObject &line) { return line[u"event"_s] == u"dragging"_s && line[u"tab"_s].isNull(); });
    ASSERT_TRUE(cleared) << "the drag state was never cleared";
    // The watchdog's own waits, 0.4 s and 0.15 s on coarse timers (which may end up to 5 %
    // early), less the helper's 5 ms look: nothing else cleared it sooner.
    EXPECT_GE((*cleared)[u"ms"_s].toInteger(), 500);
    // No pane took a drop: the press focused p1, and no tab moved.
    for (const QJsonObject &line : m_x.seen()) {
        if (line[u"event"_s] != u"layout"_s)
            continue;
        EXPECT_EQ(line[u"panes"_s].toArray().size(), 2);
        EXPECT_EQ(paneHolding(line, u"t1"_s), u"p1"_s);
        EXPECT_EQ(paneHolding(line, u"t2"_s), u"p1"_s);
    }
}

} // namespace
} // namespace quenby
