// One real drag of a team run's pill: the board runs in a program of its own on a private X
// server (Xvfb) under Qt's xcb platform, and xdotool moves the pointer and presses the button
// there, so the drag comes through the platform's own input. The rest of the tests stay
// offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class TeamPillRealDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the real drag";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"team_pill_drag_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the board did not come up: " << m_x.errors().toStdString();
        const QJsonArray pill = (*m_ready)[u"pill"_s].toArray();
        m_pill = QRect(pill[0].toInt(), pill[1].toInt(), pill[2].toInt(), pill[3].toInt());
    }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
    QRect m_pill;
};

TEST_F(TeamPillRealDragTest, DraggingThePillAHundredPointsAtHalfZoomMovesTheRunsCardsTwoHundred)
{
    ASSERT_FALSE(m_pill.isEmpty());
    // On the run's name, clear of the menu button at the pill's trailing end.
    const QPoint from(m_pill.left() + 24, m_pill.center().y());
    const QPoint to = from + QPoint(100, 0);
    QStringList commands { u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"sleep"_s, u"0.2"_s,
        u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.25"_s };
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = from + (to - from) * step / 5;
        commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.15"_s;
    }
    commands << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
    m_x.pointer(commands);

    const auto moved = [](const QJsonObject &line) {
        if (line[u"event"_s] != u"layout"_s)
            return false;
        const QJsonObject frames = line[u"frames"_s].toObject();
        return frames[u"agt-000000000001"_s].toArray() == QJsonArray { 400, 300 };
    };
    const std::optional<QJsonObject> done = m_x.next(moved);
    ASSERT_TRUE(done) << "the run's cards never reached 200 units to the right: " << m_x.errors().toStdString();
    const QJsonObject frames = (*done)[u"frames"_s].toObject();
    EXPECT_EQ(frames[u"agt-000000000002"_s].toArray(), (QJsonArray { 680, 300 }));
    EXPECT_EQ(frames[u"agt-000000000003"_s].toArray(), (QJsonArray { 200, 640 })) << "a card outside the run stays";
    for (const QJsonObject &line : m_x.seen()) {
        if (line[u"event"_s] == u"selection"_s) {
            ADD_FAILURE() << "a drag chose the run as a click would";
        }
    }
}

} // namespace
} // namespace quenby
