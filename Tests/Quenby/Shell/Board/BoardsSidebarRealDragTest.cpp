// One real drag of a board row: the sidebar's boards group runs in a program of its own on a
// private X server (Xvfb) under Qt's xcb platform, over a fake platform on loopback, and
// xdotool moves the pointer and presses the button there, so the drag goes through the
// platform's own input. The rest of the tests stay offscreen.
#include "Support/SentAgain.h"
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <signal.h>
#include <sys/types.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class BoardsSidebarRealDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the real drag";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"boards_sidebar_drag_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the boards did not come up on " << m_x.display().toStdString() << ": "
                             << m_x.errors().toStdString();
        const QJsonArray ids = (*m_ready)[u"ids"_s].toArray();
        ASSERT_EQ(ids.size(), 3);
        for (const QJsonValue &id : ids)
            m_ids.append(id.toString());
    }

    [[nodiscard]] QRect row(const QString &id) const
    {
        const QJsonArray array = (*m_ready)[u"rows"_s][id].toArray();
        return QRect(array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt());
    }

    // Presses at `from`, moves in small steps to `to` and releases there, unhurried, so a
    // loaded machine still sees the press, the start of the drag and each step.
    void dragPointer(QPoint from, QPoint to)
    {
        QStringList commands { u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"sleep"_s,
            u"0.2"_s, u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.25"_s };
        for (int step = 1; step <= 6; ++step) {
            const QPoint at = from + (to - from) * step / 6;
            commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.15"_s;
        }
        commands << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
        // A machine too busy to run the program while the drag goes on: every event of it
        // waits for the program, which then takes them all in one go.
        if (m_heldDuringDrags)
            ::kill(pid_t(m_x.processId()), SIGSTOP);
        m_x.pointer(commands);
        if (m_heldDuringDrags)
            ::kill(pid_t(m_x.processId()), SIGCONT);
    }

    // Drags from `from` to `to` until the program reports a line `begun` accepts (`what`, in
    // the words of a long wait). A press the window never saw changes nothing, so a drag the
    // program says nothing of for a generous while is sent again (SentAgain).
    std::optional<QJsonObject> dragUntil(QPoint from, QPoint to, const std::function<bool(const QJsonObject &)> &begun,
        const QString &what)
    {
        return test::SentAgain::until<std::optional<QJsonObject>>(
            u"a drag for "_s + what,
            [&](int) {
                dragPointer(from, to);
                return true;
            },
            [&](int patience) { return m_x.next(begun, what, patience); }, test::XvfbProgram::patienceMs);
    }

    test::XvfbProgram m_x;
    bool m_heldDuringDrags = false;
    std::optional<QJsonObject> m_ready;
    QStringList m_ids;
};

class BoardsSidebarRealDragHeldTest : public BoardsSidebarRealDragTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BoardsSidebarRealDragHeldTest, DraggingTheFirstRowBelowTheLastStoresTheNewOrder)
{
    m_heldDuringDrags = GetParam();
    const QRect first = row(m_ids[0]);
    const QRect last = row(m_ids[2]);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_GT(last.top(), first.bottom());
    const auto overTheLast = [this](const QJsonObject &line) {
        return line[u"event"_s] == u"dragging"_s && line[u"board"_s] == m_ids[0] && line[u"line"_s] == 3;
    };
    const auto storedOne = [](const QJsonObject &line) { return line[u"event"_s] == u"order"_s; };
    // A drag that stored an order landed, reported or not: it is never sent again.
    const std::optional<QJsonObject> begun = dragUntil(first.center(), QPoint(first.center().x(), last.bottom() + 6),
        [this, &storedOne](const QJsonObject &line) {
            return (line[u"event"_s] == u"dragging"_s && line[u"board"_s] == m_ids[0]) || storedOne(line);
        },
        u"the first row's drag to begin"_s);
    ASSERT_TRUE(begun) << "the press on the first row never started a drag";

    // Over the last gap while the button was down, before the order was stored, and no longer
    // once released.
    std::optional<QJsonObject> over = begun;
    if (!overTheLast(*over) && !storedOne(*over)) {
        over = m_x.next([&](const QJsonObject &line) { return overTheLast(line) || storedOne(line); },
            u"the first row over the gap below the last"_s);
    }
    ASSERT_TRUE(over && overTheLast(*over)) << "the drag never reached the gap below the last row";
    const std::optional<QJsonObject> stored = m_x.nextEvent(u"order"_s);
    ASSERT_TRUE(stored) << "the platform stored no new order";
    EXPECT_EQ((*stored)[u"ids"_s].toArray(), (QJsonArray { m_ids[1], m_ids[2], m_ids[0] }));
    EXPECT_EQ((*stored)[u"titles"_s].toArray(), (QJsonArray { u"Research"_s, u"Ops"_s, u"Launch"_s }));
    bool cleared = false;
    for (const QJsonObject &line : m_x.seen())
        cleared = line[u"event"_s] == u"dragging"_s ? line[u"board"_s].isNull() : cleared;
    EXPECT_TRUE(cleared);
}

INSTANTIATE_TEST_SUITE_P(, BoardsSidebarRealDragHeldTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &held) { return held.param ? "AllInOneGo" : "AsItComes"; });

TEST_F(BoardsSidebarRealDragTest, AClickThatHardlyMovesOpensTheBoardAndStoresNoOrder)
{
    const QRect middle = row(m_ids[1]);
    // A wobble of 3 points is a click.
    const std::optional<QJsonObject> opened = dragUntil(middle.center(), middle.center() + QPoint(0, 3),
        [](const QJsonObject &line) { return line[u"event"_s] == u"opened"_s; }, u"the event \"opened\""_s);
    ASSERT_TRUE(opened) << "the click opened nothing";
    EXPECT_EQ((*opened)[u"board"_s], m_ids[1]);
    for (const QJsonObject &line : m_x.seen()) {
        EXPECT_NE(line[u"event"_s], u"order"_s);
        if (line[u"event"_s] == u"dragging"_s) {
            EXPECT_TRUE(line[u"board"_s].isNull()) << "a press that hardly moved started a drag";
        }
    }
}

} // namespace
} // namespace quenby
