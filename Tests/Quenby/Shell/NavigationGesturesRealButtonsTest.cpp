// The mouse's back and forward buttons on a real display: the window runs in a program of its
// own on a private X server (Xvfb) under Qt's xcb platform, and xdotool presses buttons 8 and
// 9 there through XTEST, so the buttons come through the platform as a mouse sends them. The
// rest of the tests stay offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

class NavigationGesturesRealButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the buttons";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"navigation_gestures_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the window did not come up";
    }

    void pointer(const QStringList &commands) { m_x.pointer(commands); }

    std::optional<QString> pageAfterClick(int button)
    {
        pointer({ u"click"_s, QString::number(button) });
        const std::optional<QJsonObject> changed = m_x.nextEvent(u"section"_s);
        return changed ? std::optional((*changed)[u"key"_s].toString()) : std::nullopt;
    }

    test::XvfbProgram m_x;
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
