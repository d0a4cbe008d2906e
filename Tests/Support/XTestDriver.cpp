/*
 * Sends keyboard and pointer input to an X server over its own connection, and can grab keys and
 * collect clicks there. The constructor fetches the first screen's root and the key table, which
 * the other methods rely on, so connected() has to hold before they are called. Each input request
 * ends in a round trip through sync(). Clicks on the window from openWindow() queue on the
 * connection until windowButtons() drains them.
 */
#include "Support/XTestDriver.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace quenby::test {

XTestDriver::XTestDriver(const QString &display)
{
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_connection) != 0)
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
}

XTestDriver::~XTestDriver()
{
    if (m_symbols != nullptr)
        xcb_key_symbols_free(m_symbols);
    // xcb_connect() never returns null, so a failed connection is released here too.
    xcb_disconnect(m_connection);
}

bool XTestDriver::connected() const
{
    return xcb_connection_has_error(m_connection) == 0 && m_symbols != nullptr;
}

quint8 XTestDriver::keycode(quint32 keysym) const
{
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    // The first key carrying the keysym at any shift level, so a capital needs Shift pressed
    // separately; 0 when no key has it.
    const quint8 code = codes != nullptr ? codes[0] : 0;
    std::free(codes);
    return code;
}

void XTestDriver::key(quint32 keysym, bool down)
{
    xcb_test_fake_input(
        m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestDriver::button(quint8 button, bool down)
{
    xcb_test_fake_input(
        m_connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XTestDriver::moveTo(int x, int y)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(x), qint16(y), 0);
    sync();
}

void XTestDriver::sync()
{
    // The server handles one client's requests in order, so this reply proves the earlier ones
    // were processed.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool XTestDriver::grabKey(quint32 keysym, quint16 modifiers)
{
    xcb_generic_error_t *error = xcb_request_check(m_connection,
        xcb_grab_key_checked(
            m_connection, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool granted = error == nullptr;
    std::free(error);
    return granted;
}

void XTestDriver::openWindow()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // Values follow the order of their mask bits: override-redirect, which keeps window managers
    // out, then the event mask.
    const quint32 values[] = { 1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE };
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, screen->width_in_pixels,
        screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(m_connection, m_window);
    sync();
}

QStringList XTestDriver::windowButtons()
{
    sync();
    QStringList buttons;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // Drops the bit marking events sent by another client: 0x84 becomes 4, a button press.
        // Errors carry 0 and are skipped.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
            const auto *click = reinterpret_cast<const xcb_button_press_event_t *>(event);
            buttons.append(QString::number(click->detail)
                + (type == XCB_BUTTON_PRESS ? QStringLiteral(" down") : QStringLiteral(" up")));
        }
        std::free(event);
    }
    return buttons;
}

} // namespace quenby::test
