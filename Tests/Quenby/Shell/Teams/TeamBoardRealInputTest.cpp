// The team editor's canvas under real input: the canvas runs in a program of its own on a
// private X server (Xvfb) under Qt's xcb platform, and xdotool drives the pointer and the
// keyboard there through XTEST. The program's saves are recorded, so the test reads what the
// team editor would have sent to the platform, and when.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class TeamBoardRealInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the input";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"team_board_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the canvas did not come up: " << m_x.errors().toStdString();
        const QJsonArray canvas = (*m_ready)[u"canvas"_s].toArray();
        m_left = canvas[0].toInt();
        m_top = canvas[1].toInt();
        m_zoom = (*m_ready)[u"zoom"_s].toDouble();
    }

    // A point of a member's card, in card units from its top-left corner, on the screen.
    [[nodiscard]] QStringList on(const QString &key, double x, double y) const
    {
        const QJsonArray frame = (*m_ready)[u"frames"_s].toObject()[key].toArray();
        return { QString::number(int(std::lround(m_left + frame[0].toDouble() + x * m_zoom))),
            QString::number(int(std::lround(m_top + frame[1].toDouble() + y * m_zoom))) };
    }

    void run(const QStringList &commands) { m_x.pointer(commands); }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
    int m_left = 0;
    int m_top = 0;
    double m_zoom = 1;
};

TEST_F(TeamBoardRealInputTest, APortDragAndARenameFromTheCardMenuReachTheLastSave)
{
    // Over Writer its ports show; from the bottom one onto Critic.
    run(QStringList { u"mousemove"_s } + on(u"writer"_s, 60, 29) + QStringList { u"sleep"_s, u"0.2"_s, u"mousemove"_s }
        + on(u"writer"_s, 115, 58) + QStringList { u"sleep"_s, u"0.1"_s, u"mousedown"_s, u"1"_s, u"mousemove"_s }
        + on(u"writer"_s, 115, 90) + QStringList { u"mousemove"_s } + on(u"critic"_s, 100, 29)
        + QStringList { u"sleep"_s, u"0.1"_s, u"mouseup"_s, u"1"_s });

    // Critic's card menu, then "Rename in this team…", a new name and Return.
    run(QStringList { u"mousemove"_s } + on(u"critic"_s, 230 - 12 - 13, 29)
        + QStringList { u"sleep"_s, u"0.1"_s, u"click"_s, u"1"_s });
    const std::optional<QJsonObject> menu = m_x.next([](const QJsonObject &line) {
        return line[u"event"_s].toString() == u"menu"_s && line[u"key"_s].toString() == u"critic"_s;
    });
    ASSERT_TRUE(menu) << "the card menu shows: " << m_x.errors().toStdString();
    const QJsonArray item = (*menu)[u"rename"_s].toArray();
    run({ u"mousemove"_s, QString::number(item[0].toInt() + item[2].toInt() / 2),
        QString::number(item[1].toInt() + item[3].toInt() / 2), u"sleep"_s, u"0.1"_s, u"click"_s, u"1"_s });
    const std::optional<QJsonObject> renaming = m_x.next([](const QJsonObject &line) {
        return line[u"event"_s].toString() == u"renaming"_s && line[u"key"_s].toString() == u"critic"_s;
    });
    ASSERT_TRUE(renaming) << "the rename field opens on Critic (menu item at " << item[0].toInt() << ","
                          << item[1].toInt() << " " << item[2].toInt() << "x" << item[3].toInt() << ")";
    // xdotool's "type" takes every word after it as text: it goes alone.
    run({ u"sleep"_s, u"0.2"_s, u"key"_s, u"ctrl+a"_s });
    run({ u"type"_s, u"Chief critic"_s });
    run({ u"key"_s, u"Return"_s });

    // Every save waits 0.6 s after the team's last change; the last one holds both changes.
    std::optional<QJsonObject> last;
    const std::optional<QJsonObject> both = m_x.next([&last](const QJsonObject &line) {
        if (line[u"event"_s].toString() != u"save"_s)
            return false;
        EXPECT_GE(line[u"afterChangeMs"_s].toDouble(), 600) << "a save went sooner than 0.6 s after a change";
        last = line;
        const QJsonObject team = line[u"team"_s].toObject();
        bool renamed = false;
        for (const QJsonValue &node : team[u"nodes"_s].toArray()) {
            if (node[u"key"_s].toString() == u"critic"_s)
                renamed = node[u"name"_s].toString() == u"Chief critic"_s;
        }
        int joined = 0;
        for (const QJsonValue &edge : team[u"edges"_s].toArray()) {
            const QString from = edge[u"from"_s].toString();
            const QString to = edge[u"to"_s].toString();
            if ((from == u"writer"_s && to == u"critic"_s) || (from == u"critic"_s && to == u"writer"_s))
                ++joined;
        }
        return renamed && joined == 2;
    });
    ASSERT_TRUE(both) << "no save holds the new line and the new name; the last: "
                      << (last ? QJsonDocument(*last).toJson().toStdString() : std::string("none"))
                      << m_x.errors().toStdString();
}

} // namespace
} // namespace quenby
