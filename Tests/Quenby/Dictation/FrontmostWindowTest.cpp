// The window in front, read from a private X server (Xvfb) where the test plays the window
// manager itself: it makes a window and names it active on the root.
#include "Dictation/FrontmostWindow.h"

#include "Support/XvfbProgram.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quenby {
namespace {

xcb_atom_t frontAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

TEST(FrontmostWindowTest, NamesTheActiveWindowsProcessByItsWordOrByTheServer)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    test::XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    xcb_connection_t *connection = xcb_connect(x.display().toUtf8().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t active = frontAtom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t pidAtom = frontAtom(connection, "_NET_WM_PID");
    FrontmostWindow front(connection);

    EXPECT_EQ(front.pid(), std::nullopt) << "no window manager has named an active window";

    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &window);
    // The window names no process: the server knows this test's connection made it.
    EXPECT_EQ(front.pid(), QCoreApplication::applicationPid());

    const quint32 declared = 4242;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &declared);
    EXPECT_EQ(front.pid(), 4242);

    const xcb_window_t none = XCB_WINDOW_NONE;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &none);
    EXPECT_EQ(front.pid(), std::nullopt);
    xcb_disconnect(connection);
}

} // namespace
} // namespace quenby
