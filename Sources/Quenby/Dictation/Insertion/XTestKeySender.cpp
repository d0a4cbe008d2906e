/*
 * Turns keysyms into keycodes and injects them with XTEST, and reads the held modifiers from the
 * server's pointer state. Each send checks the connection and extension first, looks up its keys
 * next, and ends with a round trip to the server. Nothing is cached here: the connection belongs
 * to the caller and the keyboard map is fetched for each lookup.
 */
#include "Dictation/Insertion/XTestKeySender.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace quenby {

namespace {

constexpr quint32 shiftLeftKeysym = 0xffe1;
constexpr quint32 insertKeysym = 0xff63;

struct FreeKeySymbols
{
    void operator()(xcb_key_symbols_t *symbols) const { xcb_key_symbols_free(symbols); }
};

// Needs a working connection, which the callers check first, since xcb_get_setup() gives null on a
// failed one.
xcb_window_t rootOf(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Waits until the server has handled every request sent so far, so the keys have reached
// the focused window's queue when this returns.
void settle(xcb_connection_t *connection)
{
    // The server handles one connection's requests in order, so this reply proves the earlier ones
    // were processed. Waiting for it also flushes xcb's output buffer; the reply itself is unused.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

XTestKeySender::XTestKeySender(xcb_connection_t *connection)
    : m_connection(connection)
{ }

bool XTestKeySender::available() const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    // xcb owns this cached record, so it is not freed here, unlike the replies below.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_test_id);
    return extension && extension->present;
}

bool XTestKeySender::modifiersDown() const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return false;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, rootOf(m_connection)), nullptr);
    if (!reply)
        return false;
    // The mask also carries lock and button bits, which the filter drops: Shift with Caps Lock
    // gives 0x0003, leaving 0x0001 and true, while Caps Lock alone gives 0x0002, leaving 0 and
    // false.
    const bool held = (reply->mask & heldModifierMask) != 0;
    std::free(reply);
    return held;
}

std::optional<quint8> XTestKeySender::keycodeOf(quint32 keysym) const
{
    const std::unique_ptr<xcb_key_symbols_t, FreeKeySymbols> symbols(xcb_key_symbols_alloc(m_connection));
    if (!symbols)
        return std::nullopt;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols.get(), keysym);
    if (!codes)
        return std::nullopt;
    const xcb_keycode_t code = codes[0];
    std::free(codes);
    // The list ends with XCB_NO_SYMBOL, so finding it first means that no key carries this keysym.
    if (code == XCB_NO_SYMBOL)
        return std::nullopt;
    return code;
}

// A press stays in force until the caller sends the matching release.
bool XTestKeySender::sendKey(quint32 keysym, bool down) const
{
    if (!available())
        return false;
    const std::optional<quint8> code = keycodeOf(keysym);
    if (!code)
        return false;
    xcb_test_fake_input(
        m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, rootOf(m_connection), 0, 0, 0);
    settle(m_connection);
    return true;
}

bool XTestKeySender::sendPaste() const
{
    if (!available())
        return false;
    // Both keys are looked up before anything is sent, so a missing Insert cannot leave Shift
    // pressed.
    const std::optional<quint8> shift = keycodeOf(shiftLeftKeysym);
    const std::optional<quint8> insert = keycodeOf(insertKeysym);
    if (!shift || !insert)
        return false;
    const xcb_window_t root = rootOf(m_connection);
    // Insert goes down and up while Shift is held; releasing Shift earlier would deliver a plain
    // Insert. A true result means the keys were sent, not that an application pasted.
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, *shift, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, *insert, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *insert, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *shift, XCB_CURRENT_TIME, root, 0, 0, 0);
    settle(m_connection);
    return true;
}

} // namespace quenby
