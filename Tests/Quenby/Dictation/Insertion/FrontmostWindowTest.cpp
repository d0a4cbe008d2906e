// The window in front, read from a private X server (Xvfb) where the test plays the window
// manager itself: it makes a window and names it active on the root.
#include "Dictation/Insertion/FrontmostWindow.h"

#include "Support/XvfbProgram.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace quenby {
namespace {

// Asks the server for the atom and waits for the answer. The 0 passed to the request makes the
// server create a name it does not know yet, so this works with no window manager running. A
// failed request gives a null reply and so XCB_ATOM_NONE; the reply belongs to the caller and is
// freed here.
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
    // A fatal failure inside startServer only returns from that helper, so the macro is needed to
    // end this test too.
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    xcb_connection_t *connection = xcb_connect(x.display().toUtf8().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t active = frontAtom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t pidAtom = frontAtom(connection, "_NET_WM_PID");
    // The reader gets the same connection that makes the changes below. The server handles one
    // connection's requests in order, so each reading sees the change before it without an
    // explicit flush.
    FrontmostWindow front(connection);

    EXPECT_EQ(front.pid(), std::nullopt) << "no window manager has named an active window";

    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &window);
    // The window names no process: the server knows this test's connection made it.
    EXPECT_EQ(front.pid(), QCoreApplication::applicationPid());

    // Differs from the test's own process id, so the next check shows that the window's declared
    // number wins over what the server knows.
    const quint32 declared = 4242;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &declared);
    EXPECT_EQ(front.pid(), 4242);

    // Here the property exists but holds no window, unlike the first check, where it was not set
    // at all. Both must read as no process.
    const xcb_window_t none = XCB_WINDOW_NONE;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &none);
    EXPECT_EQ(front.pid(), std::nullopt);
    xcb_disconnect(connection);
}

// What the window manager was asked to bring forward, read from the connection that plays it:
// the window and the source the request names, or none when no request came.
struct RaiseRequest
{
    xcb_window_t window = XCB_WINDOW_NONE;
    // First data word of the request, which says who asks: 1 for an ordinary application, 2 for a
    // pager or similar tool.
    quint32 source = 0;
};

// Empties the manager's event queue and returns the last matching request, or nothing. Draining it
// means a later call cannot pick up an older request.
std::optional<RaiseRequest> nextRaiseRequest(xcb_connection_t *app, xcb_connection_t *manager, xcb_atom_t active)
{
    // A round trip on each side: the request has reached the server, and then the manager.
    std::free(xcb_get_input_focus_reply(app, xcb_get_input_focus(app), nullptr));
    // Events and replies reach a client in one ordered stream, so once this reply is read, an
    // earlier request is already queued. Polling can then take an empty queue as proof that none
    // was sent.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    std::optional<RaiseRequest> request;
    while (xcb_generic_event_t *event = xcb_poll_for_event(manager)) {
        // The server sets the top bit on events that a client sent, so a client message arrives as
        // 33 + 128 = 161 and the mask brings it back to 33. Other events, such as those for the
        // windows the test creates, are passed over.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (message->type == active && message->format == 32)
                request = RaiseRequest { message->window, message->data.data32[0] };
        }
        std::free(event);
    }
    return request;
}

TEST(FrontmostWindowTest, RaisesTheTopmostManagedWindowOfAProcessOrSaysItHasNone)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    test::XvfbProgram x;
    ASSERT_NO_FATAL_FAILURE(x.startServer());
    xcb_connection_t *app = xcb_connect(x.display().toUtf8().constData(), nullptr);
    xcb_connection_t *manager = xcb_connect(x.display().toUtf8().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(app), 0);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(manager)).data;
    // The test is the window manager: requests to the root come to it.
    const quint32 redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The server lets only one client at a time select redirection on a window, which works here
    // because no real window manager runs on the private server.
    xcb_change_window_attributes(manager, screen->root, XCB_CW_EVENT_MASK, &redirect);
    const xcb_atom_t active = frontAtom(manager, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t pidAtom = frontAtom(manager, "_NET_WM_PID");
    const xcb_atom_t stacking = frontAtom(manager, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t clients = frontAtom(manager, "_NET_CLIENT_LIST");
    // Makes a window that declares the given process id. All of them come from this test's
    // process, so only the declared number tells them apart.
    const auto window = [&](quint32 pid) {
        const xcb_window_t made = xcb_generate_id(manager);
        xcb_create_window(manager, XCB_COPY_FROM_PARENT, made, screen->root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(manager, XCB_PROP_MODE_REPLACE, made, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        return made;
    };
    const xcb_window_t editorBack = window(4242);
    const xcb_window_t other = window(5151);
    const xcb_window_t editorTop = window(4242);
    // Replaces a window list on the root, then waits for a reply. The reader uses the other
    // connection, and the server keeps no order between two connections, so without this wait it
    // could read the old list.
    const auto list = [&](xcb_atom_t property, const std::vector<xcb_window_t> &windows) {
        xcb_change_property(manager, XCB_PROP_MODE_REPLACE, screen->root, property, XCB_ATOM_WINDOW, 32,
            static_cast<uint32_t>(windows.size()), windows.data());
        std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
    };
    FrontmostWindow front(app);

    EXPECT_FALSE(front.activate(4242)) << "the manager lists no windows yet";
    EXPECT_FALSE(nextRaiseRequest(app, manager, active));

    // The stacking list runs from bottom to top. Two windows declare 4242, the first and the last,
    // so the last must be chosen; taking the first match would raise editorBack.
    list(stacking, { editorBack, other, editorTop });
    ASSERT_TRUE(front.activate(4242));
    const std::optional<RaiseRequest> raised = nextRaiseRequest(app, manager, active);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->window, editorTop) << "the one it showed last";
    EXPECT_EQ(raised->source, 2u) << "asked for as a pager does, on the person's behalf";

    // The list still holds three windows but none declares 6161, so the call must say no and also
    // send nothing.
    EXPECT_FALSE(front.activate(6161)) << "a process that is gone";
    EXPECT_FALSE(nextRaiseRequest(app, manager, active));

    // A manager that keeps only the plain list is read from that.
    xcb_delete_property(manager, screen->root, stacking);
    // The wait inside list also covers the deletion just before it, so the reader finds the
    // stacking list gone and the plain one in place.
    list(clients, { other });
    ASSERT_TRUE(front.activate(5151));
    const std::optional<RaiseRequest> plain = nextRaiseRequest(app, manager, active);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->window, other);
    xcb_disconnect(app);
    xcb_disconnect(manager);
}

} // namespace
} // namespace quenby
