/*
 * Finds the process behind the active X11 window. pid() asks the root window for the active window
 * and hands it to pidOf(), which takes the process id the window declares and turns to the
 * X-Resource extension when there is none. Each step gives an empty optional when the connection,
 * the property or the reply is missing, so callers need no separate error path. The queries wait
 * for the server's answer, so a call blocks for several round trips.
 */
#include "Dictation/FrontmostWindow.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quenby {

namespace {

// xcb allocates replies with malloc, so they have to go back through free, not delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using ReplyOf = std::unique_ptr<T, FreeReply>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // The 1 is only_if_exists: an atom no program has created comes back as XCB_ATOM_NONE, the
    // same value a failed request gives.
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
    // An absent property replies with type 0 and length 0, so a reply alone proves nothing. The
    // length is in bytes: 4 is one 32-bit value, the most this request asks for.
    if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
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

std::optional<quint32> FrontmostWindow::activeWindow() const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return std::nullopt;
    // The iterator starts at the first screen, so the active window is read from that screen's
    // root.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen)
        return std::nullopt;
    return cardinalProperty(m_connection, screen->root, atomNamed(m_connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
}

std::optional<qint64> FrontmostWindow::declaredPid(quint32 window) const
{
    const std::optional<quint32> pid
        = cardinalProperty(m_connection, window, atomNamed(m_connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    // A declared 0 counts as undeclared, which sends pidOf() on to clientPid().
    if (!pid || *pid == 0)
        return std::nullopt;
    return static_cast<qint64>(*pid);
}

std::optional<qint64> FrontmostWindow::clientPid(quint32 window) const
{
    // xcb caches this answer and owns it, so unlike the replies here it is not wrapped in ReplyOf.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // The window id stands for the client that created it.
    xcb_res_client_id_spec_t spec { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
    const ReplyOf<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr));
    if (!reply)
        return std::nullopt;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) >= 1)
            return static_cast<qint64>(*xcb_res_client_id_value_value(it.data));
    }
    return std::nullopt;
}

} // namespace quenby
