// The board canvas under real input: the canvas runs in a program of its own on a private X
// server (Xvfb) under Qt's xcb platform, and xdotool drives the pointer and the keyboard there
// through XTEST, so drags, wheel buttons and keys come through the platform as a person's do.
// The rest of the tests stay offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class CanvasSurfaceRealInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the input";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"canvas_surface_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the canvas did not come up: " << m_x.errors().toStdString();
        const QJsonArray canvas = (*m_ready)[u"canvas"_s].toArray();
        m_left = canvas[0].toInt();
        m_top = canvas[1].toInt();
    }

    void run(const QStringList &commands) { m_x.pointer(commands); }
    [[nodiscard]] QString x(int local) const { return QString::number(m_left + local); }
    [[nodiscard]] QString y(int local) const { return QString::number(m_top + local); }

    // The next committed view whose offset or zoom differs from `from`.
    std::optional<QJsonObject> nextView(double fromX, double fromY, double fromZoom)
    {
        return m_x.next([&](const QJsonObject &line) {
            return line[u"event"_s].toString() == u"view"_s
                && (line[u"x"_s].toDouble() != fromX || line[u"y"_s].toDouble() != fromY
                    || line[u"zoom"_s].toDouble() != fromZoom);
        });
    }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
    int m_left = 0;
    int m_top = 0;
};

TEST_F(CanvasSurfaceRealInputTest, DragsPanShiftDragsLassoWheelButtonsPanCtrlWheelZoomsAndQuestionMarkHelps)
{
    // The Launch board's two cards sit in the top half; the bottom half is open board.
    ASSERT_EQ((*m_ready)[u"cards"_s].toArray().size(), 2);

    run({ u"mousemove"_s, x(400), y(500), u"mousedown"_s, u"1"_s, u"mousemove"_s, x(380), y(490), u"mousemove"_s,
        x(300), y(450), u"sleep"_s, u"0.1"_s, u"mouseup"_s, u"1"_s });
    const std::optional<QJsonObject> panned = nextView(0, 0, 1);
    ASSERT_TRUE(panned) << "a drag on the background pans";
    EXPECT_EQ((*panned)[u"x"_s].toDouble(), -100);
    EXPECT_EQ((*panned)[u"y"_s].toDouble(), -50);

    run({ u"mousemove"_s, x(20), y(10), u"keydown"_s, u"shift"_s, u"mousedown"_s, u"1"_s, u"mousemove"_s, x(200),
        y(150), u"mousemove"_s, x(790), y(260), u"sleep"_s, u"0.1"_s, u"mouseup"_s, u"1"_s, u"keyup"_s, u"shift"_s });
    const std::optional<QJsonObject> lassoed = m_x.next([](const QJsonObject &line) {
        return line[u"event"_s].toString() == u"selection"_s && line[u"count"_s].toInt() == 2;
    });
    EXPECT_TRUE(lassoed) << "a Shift-drag lassoes both cards";

    // Button 5 is the wheel turned towards the person: the board moves up by a notch's lines.
    run({ u"mousemove"_s, x(400), y(560), u"click"_s, u"5"_s });
    const std::optional<QJsonObject> down = nextView(-100, -50, 1);
    ASSERT_TRUE(down) << "button 5 pans";
    EXPECT_LT((*down)[u"y"_s].toDouble(), -50);
    EXPECT_EQ((*down)[u"x"_s].toDouble(), -100);
    const double afterDown = (*down)[u"y"_s].toDouble();
    run({ u"click"_s, u"4"_s });
    const std::optional<QJsonObject> up = nextView(-100, afterDown, 1);
    ASSERT_TRUE(up) << "button 4 pans back";
    EXPECT_EQ((*up)[u"y"_s].toDouble(), -50);

    // Ctrl with the wheel zooms around the pointer: the board point under it stays put.
    run({ u"mousemove"_s, x(200), y(500), u"keydown"_s, u"ctrl"_s, u"click"_s, u"4"_s, u"keyup"_s, u"ctrl"_s });
    const std::optional<QJsonObject> zoomed = nextView(-100, -50, 1);
    ASSERT_TRUE(zoomed) << "Ctrl and the wheel zoom";
    const double zoom = (*zoomed)[u"zoom"_s].toDouble();
    EXPECT_GT(zoom, 1);
    EXPECT_NEAR(((200 - (*zoomed)[u"x"_s].toDouble()) / zoom), (200 + 100) / 1.0, 1e-6);
    EXPECT_NEAR(((500 - (*zoomed)[u"y"_s].toDouble()) / zoom), (500 + 50) / 1.0, 1e-6);

    run({ u"key"_s, u"shift+slash"_s });
    const std::optional<QJsonObject> help = m_x.nextEvent(u"help"_s);
    ASSERT_TRUE(help) << "? opens the shortcuts";
    EXPECT_TRUE((*help)[u"shown"_s].toBool());
}

} // namespace
} // namespace quenby
