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
#include <iostream>
#include <optional>
#include <utility>

#include <signal.h>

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
        ASSERT_TRUE(m_ready) << "the boards did not come up on " << m_x.display().toStdString() << "; "
                             << m_x.transcript();
        const QJsonArray ids = (*m_ready)[u"ids"_s].toArray();
        ASSERT_EQ(ids.size(), 3);
        for (const QJsonValue &id : ids)
            m_ids.append(id.toString());
    }

    // Where the row of board `id` is on the screen, as the program last said ("ready", or
    // "placed" when a row moved since).
    [[nodiscard]] QRect row(const QString &id) const
    {
        QJsonObject placed = *m_ready;
        for (const QJsonObject &line : m_x.seen()) {
            if (line[u"event"_s] == u"placed"_s)
                placed = line;
        }
        const QJsonArray array = placed[u"rows"_s][id].toArray();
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
        if (m_heldDuringDrags) {
            const test::ChildSignal held = m_x.signal(SIGSTOP);
            ASSERT_TRUE(held) << held.sentence.toStdString() << "\n" << m_x.transcript();
        }
        m_x.pointer(commands);
        if (m_heldDuringDrags) {
            const test::ChildSignal resumed = m_x.signal(SIGCONT);
            ASSERT_TRUE(resumed) << resumed.sentence.toStdString() << "\n" << m_x.transcript();
        }
    }

    // Drags from and to the points `aim` gives (read from the rows' places as the program last
    // said them) until the program reports a line `begun` accepts (`what`, in the words of a
    // long wait). A press the window never saw changes nothing, so a drag the program says
    // nothing of for a generous while is sent again (SentAgain), saying first what the program
    // said so far, since the last try waits as long as it takes.
    std::optional<QJsonObject> dragUntil(const std::function<std::pair<QPoint, QPoint>()> &aim,
        const std::function<bool(const QJsonObject &)> &begun, const QString &what)
    {
        return test::SentAgain::until<std::optional<QJsonObject>>(
            u"a drag for "_s + what,
            [&](int attempt) {
                if (attempt > 1)
                    std::cerr << "before sending it again, " << m_x.transcript() << "\n";
                const auto [from, to] = aim();
                dragPointer(from, to);
                // A drag that could not be made, or a program that has gone, is not sent again.
                return !::testing::Test::HasFatalFailure() && m_x.running();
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
    ASSERT_FALSE(row(m_ids[0]).isEmpty());
    ASSERT_GT(row(m_ids[2]).top(), row(m_ids[0]).bottom());
    const auto storedOne = [](const QJsonObject &line) { return line[u"event"_s] == u"order"_s; };
    const auto belowTheLast = [this] {
        const QRect first = row(m_ids[0]);
        return std::pair(first.center(), QPoint(first.center().x(), row(m_ids[2]).bottom() + 6));
    };
    // A drag that stored an order landed, reported or not: it is never sent again.
    const std::optional<QJsonObject> begun = dragUntil(belowTheLast,
        [this, &storedOne](const QJsonObject &line) {
            return (line[u"event"_s] == u"dragging"_s && line[u"board"_s] == m_ids[0]) || storedOne(line);
        },
        u"the first row's drag to begin"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(begun) << "the press on the first row never started a drag; " << m_x.transcript();

    // What the platform stored is the verdict: the first board below the last.
    const std::optional<QJsonObject> stored = storedOne(*begun) ? begun : m_x.nextEvent(u"order"_s);
    ASSERT_TRUE(stored) << "the platform stored no new order; " << m_x.transcript();
    EXPECT_EQ((*stored)[u"ids"_s].toArray(), (QJsonArray { m_ids[1], m_ids[2], m_ids[0] })) << m_x.transcript();
    EXPECT_EQ((*stored)[u"titles"_s].toArray(), (QJsonArray { u"Research"_s, u"Ops"_s, u"Launch"_s }))
        << m_x.transcript();

    // On its way the row was over the gap below the last while the button was down, and no
    // longer once released, as the lines before the stored order tell.
    bool overTheLast = false;
    bool cleared = false;
    for (const QJsonObject &line : m_x.seen()) {
        if (line[u"event"_s] != u"dragging"_s)
            continue;
        overTheLast = overTheLast || (line[u"board"_s] == m_ids[0] && line[u"line"_s] == 3);
        cleared = line[u"board"_s].isNull();
    }
    EXPECT_TRUE(overTheLast) << "no line told of the drag over the gap below the last row; " << m_x.transcript();
    EXPECT_TRUE(cleared) << "the drag was still shown after the drop; " << m_x.transcript();
}

INSTANTIATE_TEST_SUITE_P(, BoardsSidebarRealDragHeldTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &held) { return held.param ? "AllInOneGo" : "AsItComes"; });

TEST_F(BoardsSidebarRealDragTest, AClickThatHardlyMovesOpensTheBoardAndStoresNoOrder)
{
    // A wobble of 3 points is a click.
    const auto wobble = [this] {
        const QPoint middle = row(m_ids[1]).center();
        return std::pair(middle, middle + QPoint(0, 3));
    };
    const std::optional<QJsonObject> opened = dragUntil(wobble,
        [](const QJsonObject &line) { return line[u"event"_s] == u"opened"_s; }, u"the event \"opened\""_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(opened) << "the click opened nothing; " << m_x.transcript();
    EXPECT_EQ((*opened)[u"board"_s], m_ids[1]);
    for (const QJsonObject &line : m_x.seen()) {
        EXPECT_NE(line[u"event"_s], u"order"_s) << m_x.transcript();
        if (line[u"event"_s] == u"dragging"_s) {
            EXPECT_TRUE(line[u"board"_s].isNull()) << "a press that hardly moved started a drag; " << m_x.transcript();
        }
    }
}

} // namespace
} // namespace quenby
