/*
 * Answers which process owns the active X11 window and asks the window manager to raise a
 * process's window. Each answer comes from blocking round trips on a borrowed connection, and the
 * public methods check that connection for errors before using it. pid() goes from the root
 * window's active-window property to pidOf(), which tries the window's own declaration and then
 * the server's record. activate() goes the other way, running pidOf() over the managed windows
 * until one matches.
 */
#include "Dictation/Insertion/FrontmostWindow.h"

#include <QList>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quenby {

namespace {

// XCB allocates replies with malloc, so they must be released with free() rather than delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using ReplyOf = std::unique_ptr<T, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // The 1 means "only if it exists": a name no client has interned yields XCB_ATOM_NONE instead
    // of a new atom, and the callers treat that as an absent property.
    const ReplyOf<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first 32-bit value of `property` on `window`, when it holds one of `type`.
std::optional<quint32> cardinalProperty(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    const ReplyOf<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    // On a type mismatch the server still replies, with the actual type and no value, so type,
    // format and length are checked before the value is read.
    if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// Every window in `property` on `window`, when it holds a list of windows.
QList<quint32> windowListProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return {};
    // Far more windows than any desktop shows at once.
    constexpr uint32_t longest = 4096;
    const ReplyOf<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, longest), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return {};
    // The length is in bytes and each window takes four, so 12 bytes are 3 windows. The list
    // returned is a copy, because the reply is freed on return.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto *windows = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(windows, windows + count);
}

// The connection must be known to be free of errors here, since xcb_get_setup() gives null for a
// failed one.
const xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace

FrontmostWindow::FrontmostWindow(xcb_connection_t *connection)
    : m_connection(connection)
{ }

std::optional<qint64> FrontmostWindow::pid() const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return std::nullopt;
    const std::optional<quint32> window = activeWindow();
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return pidOf(*window);
}

std::optional<qint64> FrontmostWindow::pidOf(quint32 window) const
{
    if (!m_connection || xcb_connection_has_error(m_connection) || window == XCB_WINDOW_NONE)
        return std::nullopt;
    if (const std::optional<qint64> declared = declaredPid(window))
        return declared;
    return clientPid(window);
}

// True means that the request was sent, not that the window came to the front; the window manager
// decides that.
bool FrontmostWindow::activate(qint64 pid) const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    const std::optional<quint32> window = managedWindowOf(pid);
    const xcb_screen_t *screen = firstScreen(m_connection);
    const xcb_atom_t active = atomNamed(m_connection, "_NET_ACTIVE_WINDOW");
    if (!window || !screen || active == XCB_ATOM_NONE)
        return false;
    // The request a pager makes: window managers that hold back windows asking for the focus
    // themselves still honour it, and the person did ask for this window by using the menu.
    constexpr quint32 sourcePager = 2;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = *window;
    message.type = active;
    message.data.data32[0] = sourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The message names the window but goes to the root with the substructure masks, because that
    // is where the window manager listens.
    xcb_send_event(m_connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
    // No reply is awaited, so without the flush the request could stay in XCB's output buffer.
    xcb_flush(m_connection);
    return true;
}

std::optional<quint32> FrontmostWindow::managedWindowOf(qint64 pid) const
{
    const xcb_screen_t *screen = firstScreen(m_connection);
    if (!screen)
        return std::nullopt;
    // Bottom to top: the last of the process's windows is the one it showed last.
    QList<quint32> windows
        = windowListProperty(m_connection, screen->root, atomNamed(m_connection, "_NET_CLIENT_LIST_STACKING"));
    // Not every window manager publishes the stacking order. The plain list is in order of first
    // mapping, so the backward walk then picks the window mapped last.
    if (windows.isEmpty())
        windows = windowListProperty(m_connection, screen->root, atomNamed(m_connection, "_NET_CLIENT_LIST"));
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        // A window whose process is unknown never equals `pid`.
        if (pidOf(*it) == pid)
            return *it;
    }
    return std::nullopt;
}

std::optional<quint32> FrontmostWindow::activeWindow() const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return std::nullopt;
    const xcb_screen_t *screen = firstScreen(m_connection);
    if (!screen)
        return std::nullopt;
    return cardinalProperty(m_connection, screen->root, atomNamed(m_connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
}

std::optional<qint64> FrontmostWindow::declaredPid(quint32 window) const
{
    const std::optional<quint32> pid
        = cardinalProperty(m_connection, window, atomNamed(m_connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    // Zero counts as no declaration, so pidOf() goes on to clientPid().
    if (!pid || *pid == 0)
        return std::nullopt;
    return static_cast<qint64>(*pid);
}

std::optional<qint64> FrontmostWindow::clientPid(quint32 window) const
{
    // Presence must be checked first: XCB shuts the connection down when a request uses an
    // extension the server lacks.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // Any resource identifies the client that created it, so the window's own id is enough.
    xcb_res_client_id_spec_t spec { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
    const ReplyOf<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr));
    if (!reply)
        return std::nullopt;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // Only an entry marked as a process id and holding at least one value counts; others are
        // skipped.
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) >= 1)
            return static_cast<qint64>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

} // namespace quenby
