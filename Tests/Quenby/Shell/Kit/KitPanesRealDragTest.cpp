// One real drag of a pane tab: the panes run in a program of their own on a private X server
// (Xvfb) under Qt's xcb platform, and xdotool moves the pointer and presses the button there,
// so the drag goes through the platform's own drag and drop. The rest of the tests stay
// offscreen.
#include "Support/HelperProgram.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int realDragPatienceMs = 15000;

class KitPanesRealDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the real drag";
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) << "xdotool is missing";
        // -displayfd 1: the server picks a free display and writes its number on stdout.
        m_server.start(
            u"Xvfb"_s, { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s });
        ASSERT_TRUE(m_server.waitForStarted());
        QByteArray number;
        const QDeadlineTimer deadline(realDragPatienceMs);
        // A loaded machine may take a while to bring the server up: wait for its line until the
        // deadline or until it ends, not just for one quiet moment.
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display: " << m_server.readAllStandardError().toStdString();
        m_display = u":"_s + QString::fromLatin1(number.trimmed());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_environment = environment;
        m_panes.setProcessEnvironment(environment);
        m_panes.start(test::helperProgram(u"kit_panes_drag_helper"_s), {});
        ASSERT_TRUE(m_panes.waitForStarted());
        m_ready = next([](const QJsonObject &line) { return line[u"event"_s] == u"ready"_s; });
        ASSERT_TRUE(m_ready) << "the panes did not come up on " << m_display.toStdString();
    }

    void TearDown() override
    {
        for (QProcess *process : { &m_panes, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // The next line of the panes that `wanted` accepts, reading past the others.
    std::optional<QJsonObject> next(const std::function<bool(const QJsonObject &)> &wanted)
    {
        const QDeadlineTimer deadline(realDragPatienceMs);
        for (;;) {
            while (m_panes.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(m_panes.readLine()).object();
                m_seen.append(line);
                if (wanted(line))
                    return line;
            }
            if (deadline.hasExpired() || m_panes.state() == QProcess::NotRunning)
                return std::nullopt;
            m_panes.waitForReadyRead(200);
        }
    }

    // Runs xdotool's `commands` on the test's display, to their end.
    void pointer(const QStringList &commands)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(u"xdotool"_s, commands);
        ASSERT_TRUE(tool.waitForFinished(realDragPatienceMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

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

    QProcess m_server;
    QProcess m_panes;
    QProcessEnvironment m_environment;
    QString m_display;
    std::optional<QJsonObject> m_ready;
    QList<QJsonObject> m_seen;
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
    for (const QJsonObject &line : std::as_const(m_seen)) {
        if (line[u"event"_s] != u"layout"_s)
            continue;
        EXPECT_EQ(line[u"panes"_s].toArray().size(), 2);
        EXPECT_EQ(paneHolding(line, u"t1"_s), u"p1"_s);
        EXPECT_EQ(paneHolding(line, u"t2"_s), u"p1"_s);
    }
}

} // namespace
} // namespace quenby
