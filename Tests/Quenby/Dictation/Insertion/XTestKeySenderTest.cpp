// Held modifiers and synthetic keys on a private X server (Xvfb): one connection holds keys
// as a person would, the sender reads the state from its own.
#include "Dictation/Insertion/XTestKeySender.h"

#include "Support/XvfbProgram.h"

#include <xcb/xcb.h>

namespace quenby {
namespace {

TEST(XTestKeySenderTest, OnlyHeldShortcutModifiersCount)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    test::XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    xcb_connection_t *own = xcb_connect(x.display().toUtf8().constData(), nullptr);
    xcb_connection_t *person = xcb_connect(x.display().toUtf8().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(own), 0);
    ASSERT_EQ(xcb_connection_has_error(person), 0);
    const XTestKeySender sender(own);
    const XTestKeySender hands(person);
    ASSERT_TRUE(sender.available());
    EXPECT_FALSE(sender.modifiersDown());

    struct Case
    {
        const char *name;
        quint32 keysym;
        bool counts;
    };
    const Case cases[] = {
        { "left shift", 0xffe1, true },
        { "right control", 0xffe4, true },
        { "left alt", 0xffe9, true },
        { "super", 0xffeb, true },
        { "a letter", 0x006b, false },
        // Caps Lock turns a state on rather than being held; its press leaves the lock set.
        { "caps lock", 0xffe5, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hands.sendKey(c.keysym, true));
        EXPECT_EQ(sender.modifiersDown(), c.counts);
        ASSERT_TRUE(hands.sendKey(c.keysym, false));
        EXPECT_FALSE(sender.modifiersDown());
    }

    // The paste key leaves nothing held behind it.
    EXPECT_TRUE(sender.sendPaste());
    EXPECT_FALSE(sender.modifiersDown());
    xcb_disconnect(person);
    xcb_disconnect(own);
}

TEST(XTestKeySenderTest, WithoutAConnectionNothingIsSentOrHeld)
{
    const XTestKeySender sender(nullptr);
    EXPECT_FALSE(sender.available());
    EXPECT_FALSE(sender.modifiersDown());
    EXPECT_FALSE(sender.sendPaste());
    EXPECT_FALSE(sender.sendKey(0xffe1, true));
}

} // namespace
} // namespace quenby
