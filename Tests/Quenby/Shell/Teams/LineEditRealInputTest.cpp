// Drawing and editing a line with real input: a board's canvas, lines layer and line-editing
// pieces run in a program of their own on a private X server (Xvfb) under Qt's xcb platform,
// over a fake platform on loopback, and xdotool moves the pointer and presses the button
// there, so each press goes through the platform's own input. The rest stays offscreen.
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

const QString realFirst = u"agt-0000000000a1"_s;
const QString realSecond = u"agt-0000000000a2"_s;

QRect realRect(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    return QRect(array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt());
}

// The permissions the body gives the line from `from` to `to`, sorted; none without the line.
std::optional<QStringList> realLine(const QJsonObject &body, const QString &from, const QString &to)
{
    for (const QJsonValue &value : body[u"edges"_s].toArray()) {
        const QJsonObject edge = value.toObject();
        if (edge[u"from"_s].toString() != from || edge[u"to"_s].toString() != to)
            continue;
        QStringList may;
        for (const QJsonValue &word : edge[u"may"_s].toArray())
            may.append(word.toString());
        may.sort();
        return may;
    }
    return std::nullopt;
}

class LineEditRealInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for real input";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"board_lines_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the board did not come up on " << m_x.display().toStdString() << ": "
                             << m_x.errors().toStdString();
    }

    [[nodiscard]] QRect card(const QString &agent) const { return realRect((*m_ready)[u"cards"_s][agent]); }

    // Presses at `from`, moves in small steps to `to` and releases there, unhurried, so a
    // loaded machine still sees the press, the start of the drag and each step.
    void dragPointer(QPoint from, QPoint to)
    {
        QStringList commands { u"mousemove"_s, QString::number(from.x()), QString::number(from.y()), u"sleep"_s,
            u"0.2"_s, u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.25"_s };
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            commands << u"mousemove"_s << QString::number(at.x()) << QString::number(at.y()) << u"sleep"_s << u"0.1"_s;
        }
        commands << u"sleep"_s << u"0.3"_s << u"mouseup"_s << u"1"_s;
        m_x.pointer(commands);
    }

    void click(QPoint at)
    {
        m_x.pointer({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"sleep"_s, u"0.2"_s,
            u"click"_s, u"1"_s });
    }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
};

TEST_F(LineEditRealInputTest, ADragFromCardToCardSavesTheLinesAndTheirPopoverSendsAgain)
{
    const QRect first = card(realFirst);
    const QRect second = card(realSecond);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_GT(second.left(), first.right());

    dragPointer(first.center(), second.center());
    const std::optional<QJsonObject> drawn = m_x.nextEvent(u"put"_s);
    ASSERT_TRUE(drawn) << "the platform was sent no lines";
    const QJsonObject body = (*drawn)[u"body"_s].toObject();
    EXPECT_EQ(body[u"edgesVersion"_s].toInteger(), 3) << "the save carries the version last read";
    const QStringList both { u"delegate_task"_s, u"send_message"_s };
    EXPECT_EQ(realLine(body, realFirst, realSecond), both);
    EXPECT_EQ(realLine(body, realSecond, realFirst), both);

    // A click on the line opens its popover; turning off its tasks saves again.
    const std::optional<QJsonObject> line = m_x.nextEvent(u"line"_s);
    ASSERT_TRUE(line) << "the line was not drawn";
    const QJsonArray at = (*line)[u"at"_s].toArray();
    click(QPoint(at[0].toInt(), at[1].toInt()));
    const std::optional<QJsonObject> popover = m_x.nextEvent(u"popover"_s);
    ASSERT_TRUE(popover) << "the click on the line opened no popover";
    click(realRect((*popover)[u"tasks"_s]).center());
    const std::optional<QJsonObject> switched = m_x.nextEvent(u"put"_s);
    ASSERT_TRUE(switched) << "the permission switch sent nothing";
    const QJsonObject again = (*switched)[u"body"_s].toObject();
    EXPECT_EQ(again[u"edgesVersion"_s].toInteger(), 4) << "the next save carries the version the first answered";
    EXPECT_EQ(realLine(again, realFirst, realSecond), QStringList { u"send_message"_s });
    EXPECT_EQ(realLine(again, realSecond, realFirst), both);
}

} // namespace
} // namespace quenby
