// The recording overlay on a real display: the window runs in a program of its own on a
// private X server (Xvfb) under Qt's xcb platform, and xdotool clicks the overlay and types
// through XTEST, so the focus is the X server's, not only Qt's idea of it. The rest of the
// tests stay offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(RecordingOverlayRealFocusTest, ClickingTheOverlayLeavesTheKeyboardWithTheFieldBeingDictatedInto)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the overlay";
    test::XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.start(u"recording_overlay_helper"_s));
    const std::optional<QJsonObject> shown = x.nextEvent(u"shown"_s);
    ASSERT_TRUE(shown) << "the overlay did not come up";
    EXPECT_TRUE((*shown)[u"visible"_s].toBool());
    EXPECT_TRUE((*shown)[u"active"_s].toBool()) << "showing the overlay took the active window";
    EXPECT_TRUE((*shown)[u"focus"_s].toBool());

    // The pill sits centred 24 pixels above the bottom of the screen's free area.
    const QJsonArray content = (*shown)[u"content"_s].toArray();
    const QJsonArray available = (*shown)[u"available"_s].toArray();
    ASSERT_EQ(content.size(), 4);
    EXPECT_EQ(content[2].toInt(), 72);
    EXPECT_EQ(content[3].toInt(), 28);
    EXPECT_EQ(content[0].toInt() * 2 + 72, available[0].toInt() * 2 + available[2].toInt());
    EXPECT_EQ(content[1].toInt() + 28 + 24, available[1].toInt() + available[3].toInt());
    // No compositor runs on this display, so the window is cut to the pill: its clear margin,
    // which would show black, is not part of the window at all.
    const QJsonArray mask = (*shown)[u"mask"_s].toArray();
    ASSERT_EQ(mask.size(), 4);
    for (int side = 0; side < 4; ++side)
        EXPECT_NEAR(mask[side].toInt(), content[side].toInt(), 1) << "side " << side;

    const int cx = content[0].toInt() + 36;
    const int cy = content[1].toInt() + 14;
    x.pointer({ u"mousemove"_s, QString::number(cx), QString::number(cy), u"sleep"_s, u"0.2"_s, u"click"_s, u"1"_s });
    const std::optional<QJsonObject> toggled = x.nextEvent(u"toggled"_s);
    ASSERT_TRUE(toggled) << "the click did not reach the overlay's button";
    EXPECT_TRUE((*toggled)[u"active"_s].toBool());
    EXPECT_TRUE((*toggled)[u"focus"_s].toBool());

    // Keys typed after the click still reach the field.
    x.pointer({ u"sleep"_s, u"0.2"_s, u"type"_s, u"ok"_s });
    const std::optional<QJsonObject> typed
        = x.next([](const QJsonObject &line) { return line[u"text"_s].toString() == u"ok"_s; });
    EXPECT_TRUE(typed) << "the keys did not reach the field";
}

} // namespace
} // namespace quenby
