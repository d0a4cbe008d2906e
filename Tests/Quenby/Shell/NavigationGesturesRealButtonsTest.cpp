// The mouse's back and forward buttons on a real display: the window runs in a program of its
// own on a private X server (Xvfb) under Qt's xcb platform, and xdotool presses buttons 8 and
// 9 there through XTEST, so the buttons come through the platform as a mouse sends them. The
// rest of the tests stay offscreen.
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

constexpr int realButtonsPatienceMs = 15000;

class NavigationGesturesRealButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the buttons";
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) << "xdotool is missing";
        // -displayfd 1: the server picks a free display and writes its number on stdout.
        m_server.start(
            u"Xvfb"_s, { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s });
        ASSERT_TRUE(m_server.waitForStarted());
        QByteArray number;
        const QDeadlineTimer deadline(realButtonsPatienceMs);
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display: " << m_server.readAllStandardError().toStdString();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(number.trimmed()));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_environment = environment;
        m_window.setProcessEnvironment(environment);
        m_window.start(test::helperProgram(u"navigation_gestures_helper"_s), {});
        ASSERT_TRUE(m_window.waitForStarted());
        m_ready = next([](const QJsonObject &line) { return line[u"event"_s] == u"ready"_s; });
        ASSERT_TRUE(m_ready) << "the window did not come up";
    }

    void TearDown() override
    {
        for (QProcess *process : { &m_window, &m_server }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    // The next line of the window that `wanted` accepts, reading past the others.
    std::optional<QJsonObject> next(const std::function<bool(const QJsonObject &)> &wanted)
    {
        const QDeadlineTimer deadline(realButtonsPatienceMs);
        for (;;) {
            while (m_window.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(m_window.readLine()).object();
                if (wanted(line))
                    return line;
            }
            if (deadline.hasExpired() || m_window.state() == QProcess::NotRunning)
                return std::nullopt;
            m_window.waitForReadyRead(200);
        }
    }

    void pointer(const QStringList &commands)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(u"xdotool"_s, commands);
        ASSERT_TRUE(tool.waitForFinished(realButtonsPatienceMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    std::optional<QString> pageAfterClick(int button)
    {
        pointer({ u"click"_s, QString::number(button) });
        const std::optional<QJsonObject> changed
            = next([](const QJsonObject &line) { return line[u"event"_s] == u"section"_s; });
        return changed ? std::optional((*changed)[u"key"_s].toString()) : std::nullopt;
    }

    QProcess m_server;
    QProcess m_window;
    QProcessEnvironment m_environment;
    std::optional<QJsonObject> m_ready;
};

TEST_F(NavigationGesturesRealButtonsTest, Buttons8And9GoBackAndForward)
{
    ASSERT_EQ((*m_ready)[u"key"_s].toString(), u"teams"_s);
    const QJsonArray window = (*m_ready)[u"window"_s].toArray();
    const int x = window[0].toInt() + window[2].toInt() / 2;
    const int y = window[1].toInt() + window[3].toInt() / 2;
    pointer({ u"mousemove"_s, QString::number(x), QString::number(y), u"sleep"_s, u"0.2"_s });

    EXPECT_EQ(pageAfterClick(8), u"profiles"_s);
    EXPECT_EQ(pageAfterClick(9), u"teams"_s);
    EXPECT_EQ(pageAfterClick(9), u"skills"_s);
}

} // namespace
} // namespace quenby
