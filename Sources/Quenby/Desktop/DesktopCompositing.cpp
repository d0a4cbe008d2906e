/*
 * Asks the X server who owns the compositing selection of the default screen, one blocking round
 * trip for the atom and one for its owner; with no X11 connection it answers true at once.
 */
#include "Desktop/DesktopCompositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quenby::DesktopCompositing {

bool composited()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return true;
    xcb_connection_t *connection = x11->connection();
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // The screen number comes from the DISPLAY variable: ":0.1" gives 1, so the selection is
    // _NET_WM_CM_S1. A parse that fails returns 0 and leaves screen 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0)
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 means only if it exists, so asking never creates the atom.
    const xcb_intern_atom_cookie_t atomCookie
        = xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // No such atom: no compositor ever announced itself on this server.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    // A failed request gives a null reply, which counts as not composited.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace quenby::DesktopCompositing
