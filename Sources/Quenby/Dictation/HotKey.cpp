/*
 * Turns one shortcut into press, release and cancel callbacks. tryRegister() opens the connection
 * when needed, asks the server for grabs or raw key events, and records the outcome in Link, whose
 * kind decides which events drain() acts on. drain() runs when the socket becomes readable and
 * once more, queued, after a registration. New grabs are taken before old ones are let go, so a
 * combination the server refuses leaves the earlier shortcut working. When the connection dies,
 * connectionLost() clears the registration and ends a press under way.
 */
#include "Dictation/HotKey.h"

#include "Dictation/ModifierShortcutGate.h"
#include "Dictation/MouseShortcutGate.h"
#include "Dictation/Shortcut.h"
#include "Dictation/ShortcutKeys.h"
#include "Support/ActionTimer.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcHotKey, "dictation.hotkey")

struct HotKeyErrorWords
{
    HotKey::ShortcutError error;
    QStringView code;
    QStringView sentence;
};

// hotKeyWordsOf() falls back to the first row, so an error without a row of its own would be
// reported as invalid.
constexpr HotKeyErrorWords hotKeyErrorWords[] = {
    { HotKey::ShortcutError::invalid, u"invalid",
        u"Press Super, Alt, or Ctrl with a key, tap Alt or Ctrl on its own, or click the mouse wheel or a side "
        u"button." },
    { HotKey::ShortcutError::unavailable, u"unavailable",
        u"That shortcut is already in use. Choose a different combination." },
    { HotKey::ShortcutError::mousePermission, u"mouse_permission",
        u"Enable Accessibility for Larkwell, then choose the mouse shortcut again." },
    { HotKey::ShortcutError::keyPermission, u"key_permission",
        u"Larkwell couldn\u2019t listen for that key. Enable Accessibility for Larkwell, then choose it again." },
};

const HotKeyErrorWords &hotKeyWordsOf(HotKey::ShortcutError error)
{
    for (const HotKeyErrorWords &words : hotKeyErrorWords) {
        if (words.error == error)
            return words;
    }
    return hotKeyErrorWords[0];
}

constexpr std::chrono::milliseconds hotKeyTrustPollWait { 1000 };

// Key symbols the modifier map is read for.
constexpr xcb_keysym_t hotKeyAltLeftSym = 0xffe9;
constexpr xcb_keysym_t hotKeyAltRightSym = 0xffea;
constexpr xcb_keysym_t hotKeySuperLeftSym = 0xffeb;
constexpr xcb_keysym_t hotKeySuperRightSym = 0xffec;
constexpr xcb_keysym_t hotKeyNumLockSym = 0xff7f;

// One passive grab on the root: a key code or button with one exact modifier set.
struct HotKeyGrab
{
    // A key code in key grabs, an X button number in button grabs. The struct does not tell which,
    // so settle() and ungrab() take a `keys` flag.
    quint8 detail = 0;
    quint16 modifiers = 0;
    friend bool operator==(const HotKeyGrab &, const HotKeyGrab &) = default;
};

// The X button of a shortcut's button: the wheel is 2 on both; side buttons start at 8 on X
// (4 to 7 are the wheel's turns) where the stored numbers give them 3 and up.
quint8 hotKeyXButton(int button)
{
    // Stored button 3 becomes X button 8 and 4 becomes 9.
    return quint8(button == 2 ? 2 : button + 5);
}

// The way back for incoming events: X button 8 gives 3, 9 gives 4, and the wheel's 2 stays 2.
int hotKeyShortcutButton(quint8 xButton)
{
    return xButton >= 8 ? int(xButton) - 5 : int(xButton);
}

bool hotKeyExtensionPresent(xcb_connection_t *connection, xcb_extension_t *extension)
{
    // The data belongs to xcb's cache for the connection and must not be freed.
    const xcb_query_extension_reply_t *data = xcb_get_extension_data(connection, extension);
    return data != nullptr && data->present != 0;
}

// XInput 1 servers also report the extension as present, so the version has to be asked for. The
// request also announces 2.2 as the version this client speaks, which XInput 2 expects before its
// other requests.
bool hotKeyHasXInput2(xcb_connection_t *connection)
{
    if (!hotKeyExtensionPresent(connection, &xcb_input_id))
        return false;
    xcb_input_xi_query_version_reply_t *reply
        = xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    const bool two = reply != nullptr && reply->major_version >= 2;
    std::free(reply);
    return two;
}

} // namespace

// The X side of the hot key: the connection, what it offers, and what is registered on it.
struct HotKey::Link
{
    // `lone` also covers a modifier still waiting for permission, with `polling` set and possibly
    // no connection yet.
    enum class Kind { none, keys, lone, mouse };

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t *symbols = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    bool xtest = false;
    bool xinput2 = false;
    // The server assigns this number, so connect() reads it anew; drain() uses it to tell XInput
    // events from other extensions' generic events.
    quint8 xinputOpcode = 0;
    // The modifier bits of this server's map.
    quint16 altMask = XCB_MOD_MASK_1;
    quint16 superMask = XCB_MOD_MASK_4;
    quint16 numLockMask = XCB_MOD_MASK_2;

    Kind kind = Kind::none;
    // Key combination.
    std::vector<HotKeyGrab> keyGrabs;
    // True between a fired press and its release, so a repeated press does not fire again.
    bool isDown = false;
    // Mouse button.
    std::vector<HotKeyGrab> buttonGrabs;
    std::optional<Shortcut> mouseShortcut;
    MouseShortcutGate mouseGate;
    // Lone modifier: the gate, whether raw key events are selected, whether the permission
    // poll runs, and the stored codes of the modifier keys down now.
    std::optional<ModifierShortcutGate> keyGate;
    bool listening = false;
    bool polling = false;
    std::vector<quint32> heldModifiers;

    // The four lock states a grab is repeated for, so Caps Lock or Num Lock never hide it.
    [[nodiscard]] std::vector<quint16> lockVariants() const
    {
        // A passive grab matches the modifier state exactly. With Num Lock on bit 16 and Caps Lock
        // on bit 2, a shortcut on modifier bit 64 needs grabs for 64, 66, 80 and 82.
        return { 0, XCB_MOD_MASK_LOCK, numLockMask, quint16(XCB_MOD_MASK_LOCK | numLockMask) };
    }

    // Goes from the shortcut's flags to this server's bits, so readModifierMap() must have run for
    // Super and Alt to follow the server's own layout.
    [[nodiscard]] quint16 xModifiers(quint32 modifiers) const
    {
        quint16 mask = 0;
        if ((modifiers & Shortcut::command) != 0)
            mask |= superMask;
        if ((modifiers & Shortcut::option) != 0)
            mask |= altMask;
        if ((modifiers & Shortcut::control) != 0)
            mask |= XCB_MOD_MASK_CONTROL;
        if ((modifiers & Shortcut::shift) != 0)
            mask |= XCB_MOD_MASK_SHIFT;
        return mask;
    }

    // The reverse of xModifiers(). Lock bits and pointer button bits in `state` are dropped, so
    // Caps Lock or Num Lock do not make a click look like a different shortcut.
    [[nodiscard]] quint32 shortcutModifiers(quint16 state) const
    {
        quint32 modifiers = 0;
        if ((state & superMask) != 0)
            modifiers |= Shortcut::command;
        if ((state & altMask) != 0)
            modifiers |= Shortcut::option;
        if ((state & XCB_MOD_MASK_CONTROL) != 0)
            modifiers |= Shortcut::control;
        if ((state & XCB_MOD_MASK_SHIFT) != 0)
            modifiers |= Shortcut::shift;
        return modifiers;
    }

    // Column 0 is the symbol without Shift, so a key gives the same symbol whatever modifiers are
    // held. Without a symbol table the result is 0.
    [[nodiscard]] xcb_keysym_t keysymOf(xcb_keycode_t code) const
    {
        return symbols != nullptr ? xcb_key_symbols_get_keysym(symbols, code, 0) : 0;
    }

    // A symbol can sit on several keys; the first key code is the one used. The list xcb returns
    // ends with XCB_NO_SYMBOL and has to be freed by the caller.
    [[nodiscard]] std::optional<xcb_keycode_t> keycodeOf(xcb_keysym_t keysym) const
    {
        if (symbols == nullptr)
            return std::nullopt;
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        std::optional<xcb_keycode_t> first;
        if (codes != nullptr && codes[0] != XCB_NO_SYMBOL)
            first = codes[0];
        std::free(codes);
        return first;
    }

    // Finds which modifier bits Alt, Super and Num Lock have on this server. A modifier that is
    // not found keeps the mask it had, at first the usual Mod1, Mod4 and Mod2. Needs `symbols`,
    // since the map lists key codes.
    void readModifierMap()
    {
        xcb_get_modifier_mapping_reply_t *reply
            = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (reply == nullptr)
            return;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int index = 0; index < perModifier; ++index) {
                // The map is eight rows of perModifier codes. With 4 per row, row 3 starts at
                // index 12 and gives bit 1 << 3 = 8, which is Mod1.
                const xcb_keysym_t keysym = keysymOf(codes[modifier * perModifier + index]);
                const auto bit = quint16(1U << modifier);
                if (keysym == hotKeyAltLeftSym || keysym == hotKeyAltRightSym)
                    altMask = bit;
                else if (keysym == hotKeySuperLeftSym || keysym == hotKeySuperRightSym)
                    superMask = bit;
                else if (keysym == hotKeyNumLockSym)
                    numLockMask = bit;
            }
        }
        std::free(reply);
    }

    // Grabs each of `grabs` checked; gives false, with none of the new ones left behind that
    // `kept` does not also hold, when the server refused any.
    bool grabKeys(const std::vector<HotKeyGrab> &grabs, const std::vector<HotKeyGrab> &kept)
    {
        // All requests go out before settle() waits for the first answer, so the set costs about
        // one round trip instead of one per grab. The async modes keep keyboard and pointer events
        // flowing while a grab is active.
        std::vector<xcb_void_cookie_t> cookies;
        for (const HotKeyGrab &grab : grabs)
            cookies.push_back(xcb_grab_key_checked(
                connection, 1, root, grab.modifiers, grab.detail, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        return settle(grabs, cookies, kept, true);
    }

    // Works as grabKeys() does. The event mask asks for the release too, without which a held
    // button would never end its press.
    bool grabButtons(const std::vector<HotKeyGrab> &grabs, const std::vector<HotKeyGrab> &kept)
    {
        std::vector<xcb_void_cookie_t> cookies;
        for (const HotKeyGrab &grab : grabs)
            cookies.push_back(xcb_grab_button_checked(connection, 0, root,
                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                XCB_NONE, XCB_NONE, grab.detail, grab.modifiers));
        return settle(grabs, cookies, kept, false);
    }

    // Collects the server's answer to each grab; cookies[i] must belong to grabs[i]. Repeating a
    // grab this client already holds succeeds, so `kept` names the ones that also serve the
    // current registration and must survive the undo. If the second of four new grabs is refused,
    // the first, third and fourth are ungrabbed unless kept.
    bool settle(const std::vector<HotKeyGrab> &grabs, const std::vector<xcb_void_cookie_t> &cookies,
        const std::vector<HotKeyGrab> &kept, bool keys)
    {
        std::vector<bool> taken(grabs.size(), false);
        bool all = true;
        for (size_t index = 0; index < grabs.size(); ++index) {
            // Called for every cookie even after a refusal: the undo below needs to know which
            // grabs were taken, and an unread error would stay with the connection.
            xcb_generic_error_t *error = xcb_request_check(connection, cookies[index]);
            taken[index] = error == nullptr;
            all = all && error == nullptr;
            std::free(error);
        }
        if (all)
            return true;
        for (size_t index = 0; index < grabs.size(); ++index) {
            if (taken[index] && std::find(kept.begin(), kept.end(), grabs[index]) == kept.end())
                ungrab(grabs[index], keys);
        }
        // A round trip, not a flush: once the refusal is answered the server has let the
        // partial grabs go, so another program may take the combination at once.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return false;
    }

    void ungrab(const HotKeyGrab &grab, bool keys) const
    {
        if (keys)
            xcb_ungrab_key(connection, grab.detail, root, grab.modifiers);
        else
            xcb_ungrab_button(connection, grab.detail, root, grab.modifiers);
    }

    // Raw key presses and releases of every keyboard, or none.
    bool selectRawKeys(bool on) const
    {
        // The request reads the mask bits from the memory right after the head, so `bits` must
        // directly follow it. mask_len counts 32-bit words, here one.
        struct
        {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask {};
        mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.head.mask_len = 1;
        // Selecting an empty mask removes this client's earlier selection on the root window.
        mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE : 0;
        xcb_generic_error_t *error
            = xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
        const bool selected = error == nullptr;
        std::free(error);
        return selected;
    }

    // The modifier keys down right now, so a key held before listening began still counts.
    void readHeldModifiers()
    {
        heldModifiers.clear();
        xcb_query_keymap_reply_t *reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
        if (reply == nullptr)
            return;
        for (int code = 8; code < 256; ++code) {
            // The reply is 256 bits, one per key code, in 32 bytes. Key code 37 is byte 4, bit 5.
            // X key codes start at 8, which is why the loop does too.
            if ((reply->keys[code / 8] & (1U << (code % 8))) == 0)
                continue;
            const std::optional<quint32> stored = ShortcutKeys::keyCode(keysymOf(xcb_keycode_t(code)));
            if (stored && ShortcutKeys::modifierFlags(*stored) != 0)
                heldModifiers.push_back(*stored);
        }
        std::free(reply);
    }

    // Combines the flags of all held modifier keys. A flag that two held keys share stays set
    // until both are up, which is why keys are tracked rather than a single flag word being
    // toggled.
    [[nodiscard]] quint64 flagWord() const
    {
        quint64 flags = 0;
        for (const quint32 code : heldModifiers)
            flags |= ShortcutKeys::modifierFlags(code);
        return flags;
    }

    // Drops whatever is registered except the grabs in `keep`; the server forgets nothing
    // else the connection asked for.
    void release(const std::vector<HotKeyGrab> &keep = {})
    {
        // After closeConnection() the pointer is null: the server calls are skipped and the state
        // below is still reset.
        if (connection != nullptr) {
            for (const HotKeyGrab &grab : keyGrabs) {
                if (std::find(keep.begin(), keep.end(), grab) == keep.end())
                    ungrab(grab, true);
            }
            for (const HotKeyGrab &grab : buttonGrabs) {
                if (std::find(keep.begin(), keep.end(), grab) == keep.end())
                    ungrab(grab, false);
            }
            // `listening` decides whether raw events are deselected. tryRegister() clears it first
            // when a new lone modifier is to take over the selection.
            if (listening && xinput2)
                selectRawKeys(false);
            // A round trip, not a flush: once this returns the server has let the grabs go.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        // All registration state goes, including the grab lists whose grabs were kept, so callers
        // set the new kind and grabs after this call.
        kind = Kind::none;
        keyGrabs.clear();
        isDown = false;
        buttonGrabs.clear();
        mouseShortcut.reset();
        mouseGate.clear();
        keyGate.reset();
        listening = false;
        polling = false;
        heldModifiers.clear();
    }
};

QString HotKey::code(ShortcutError error)
{
    return hotKeyWordsOf(error).code.toString();
}

QString HotKey::sentence(ShortcutError error)
{
    return hotKeyWordsOf(error).sentence.toString();
}

// Opens and closes its own connection, so it needs no HotKey object and does not disturb a
// registered shortcut.
HotKey::Reading HotKey::read(const QByteArray &display)
{
    // xcb_connect() gives a connection object even when it fails. The failure shows in
    // xcb_connection_has_error(), and the object must be disconnected either way.
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    Reading reading;
    if (xcb_connection_has_error(connection) == 0) {
        reading.eventPosting = hotKeyExtensionPresent(connection, &xcb_test_id);
        reading.keyReading = hotKeyHasXInput2(connection);
        reading.accessibility = reading.eventPosting && reading.keyReading;
    }
    xcb_disconnect(connection);
    return reading;
}

HotKey::HotKey(Options options)
    : m_options(std::move(options))
{
    // From here on trustPoll is set, and the other methods use it without a check.
    if (!m_options.trustPoll)
        m_options.trustPoll = ActionTimer::eventLoop();
}

HotKey::~HotKey()
{
    // The grabs are released while the connection is still open, and the timer is stopped so that
    // no pending poll calls into a destroyed object.
    unregister();
    m_options.trustPoll->stop();
    closeConnection();
}

// Returns true with a usable connection in m_link, and is cheap to repeat while the connection
// lives. A dead one goes through connectionLost() first, which drops the registration and may fire
// a release before a new connection is tried.
bool HotKey::connect()
{
    if (m_link && m_link->connection != nullptr) {
        if (xcb_connection_has_error(m_link->connection) == 0)
            return true;
        connectionLost();
    }
    int screenNumber = 0;
    xcb_connection_t *connection
        = xcb_connect(m_options.display.isEmpty() ? nullptr : m_options.display.constData(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    // The Link may already exist without a connection, holding a lone modifier that waits for
    // permission. It is filled in, not replaced, so that wait survives.
    if (!m_link)
        m_link = std::make_unique<Link>();
    Link &link = *m_link;
    link.connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks to the screen the display name selects. Stopping at rem 1 keeps the iterator on the
    // last screen if the number is too high.
    for (int index = 0; index < screenNumber && screens.rem > 1; ++index)
        xcb_screen_next(&screens);
    link.root = screens.data->root;
    link.symbols = xcb_key_symbols_alloc(connection);
    link.xtest = hotKeyExtensionPresent(connection, &xcb_test_id);
    link.xinput2 = hotKeyHasXInput2(connection);
    if (link.xinput2)
        link.xinputOpcode = xcb_get_extension_data(connection, &xcb_input_id)->major_opcode;
    // A held key then repeats as presses alone, never as a release and a press.
    if (hotKeyExtensionPresent(connection, &xcb_xkb_id)) {
        // The flag belongs to this one client connection, so it is set again after each reconnect,
        // and XKB has to be enabled with use_extension first. If XKB is unavailable, connecting
        // still succeeds.
        xcb_xkb_use_extension_reply_t *use
            = xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
        if (use != nullptr && use->supported != 0) {
            std::free(xcb_xkb_per_client_flags_reply(connection,
                xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0,
                    0, 0),
                nullptr));
        }
        std::free(use);
    }
    // Has to come after xcb_key_symbols_alloc(), because the map's key codes are looked up in that
    // table.
    link.readModifierMap();
    link.notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    // The notifier is also the context object, so the connection to drain() ends when
    // closeConnection() destroys it.
    QObject::connect(link.notifier.get(), &QSocketNotifier::activated, link.notifier.get(), [this] { drain(); });
    return true;
}

void HotKey::closeConnection()
{
    if (!m_link || m_link->connection == nullptr)
        return;
    // The notifier watches the connection's file descriptor, so it goes before xcb_disconnect()
    // closes that descriptor.
    m_link->notifier.reset();
    if (m_link->symbols != nullptr)
        xcb_key_symbols_free(m_link->symbols);
    m_link->symbols = nullptr;
    xcb_disconnect(m_link->connection);
    m_link->connection = nullptr;
    m_link->xtest = false;
    m_link->xinput2 = false;
}

bool HotKey::accessibilityGranted()
{
    // A caller-supplied answer wins and opens no connection. That is why callers that go on to use
    // the server also call connect() themselves.
    if (m_options.trusted)
        return m_options.trusted();
    return connect() && m_link->xtest && m_link->xinput2;
}

// Also true while a lone modifier is still waiting for permission.
bool HotKey::isRegistered() const
{
    return m_link && m_link->kind != Link::Kind::none;
}

// An empty result means success; otherwise it is the sentence to show.
std::optional<QString> HotKey::registerShortcut(const Shortcut &shortcut)
{
    if (const std::optional<ShortcutError> error = tryRegister(shortcut))
        return sentence(*error);
    return std::nullopt;
}

// Takes one of three paths: lone modifier, key combination or mouse button. An invalid shortcut is
// turned away before anything changes. An empty result means accepted, which for a lone modifier
// without permission means waiting, not yet listening.
std::optional<HotKey::ShortcutError> HotKey::tryRegister(const Shortcut &shortcut)
{
    if (!shortcut.isValid())
        return ShortcutError::invalid;

    if (shortcut.modifierKey) {
        if (accessibilityGranted()) {
            // The keys are asked for before the old registration goes, so a refusal leaves it.
            if (!connect() || !m_link->xinput2 || !m_link->selectRawKeys(true))
                return ShortcutError::keyPermission;
            // What is selected now serves the new registration: the old one lets go of the rest.
            m_link->listening = false;
            unregister();
            m_link->kind = Link::Kind::lone;
            m_link->keyGate.emplace(*shortcut.modifierKey);
            startListening();
            drainLater();
            return std::nullopt;
        }
        // Listening waits until the server lets keys be read, looking once a second.
        unregister();
        // There may be no Link yet: the connection may have failed, or `trusted` may have answered
        // without one.
        if (!m_link)
            m_link = std::make_unique<Link>();
        m_link->kind = Link::Kind::lone;
        m_link->keyGate.emplace(*shortcut.modifierKey);
        m_link->polling = true;
        m_options.trustPoll->start(hotKeyTrustPollWait, [this] { pollTrust(); });
        return std::nullopt;
    }

    if (!shortcut.mouseButton) {
        if (!connect())
            return ShortcutError::unavailable;
        // The stored key code is translated twice, to a key symbol and then to this server's key
        // code. A key the keyboard map lacks is reported as unavailable.
        const std::optional<quint32> keysym = ShortcutKeys::keysym(shortcut.keyCode);
        const std::optional<xcb_keycode_t> keycode = keysym ? m_link->keycodeOf(*keysym) : std::nullopt;
        if (!keycode)
            return ShortcutError::unavailable;
        std::vector<HotKeyGrab> grabs;
        const quint16 modifiers = m_link->xModifiers(shortcut.modifiers);
        for (const quint16 lock : m_link->lockVariants())
            grabs.push_back({ quint8(*keycode), quint16(modifiers | lock) });
        // The new grabs come before the old ones go; grabs both hold stay.
        if (!m_link->grabKeys(grabs, m_link->keyGrabs))
            return ShortcutError::unavailable;
        // Grabs in both sets stay in place, so the shortcut has no gap. This call also clears
        // keyGrabs, so the new list is stored afterwards.
        m_link->release(grabs);
        m_link->kind = Link::Kind::keys;
        m_link->keyGrabs = std::move(grabs);
        // An earlier lone modifier may still have been waiting for permission; its poll ends here.
        m_options.trustPoll->stop();
        drainLater();
        return std::nullopt;
    }

    // A missing server connection is reported as missing permission too.
    if (!accessibilityGranted() || !connect())
        return ShortcutError::mousePermission;
    std::vector<HotKeyGrab> grabs;
    const quint16 modifiers = m_link->xModifiers(shortcut.modifiers);
    for (const quint16 lock : m_link->lockVariants())
        grabs.push_back({ hotKeyXButton(*shortcut.mouseButton), quint16(modifiers | lock) });
    // Another program holding the button is a taken shortcut, not a missing permission.
    if (!m_link->grabButtons(grabs, m_link->buttonGrabs))
        return ShortcutError::unavailable;
    m_link->release(grabs);
    m_link->kind = Link::Kind::mouse;
    m_link->buttonGrabs = std::move(grabs);
    // drain() hands this to the mouse gate with each button event, and ignores button events while
    // it is empty.
    m_link->mouseShortcut = shortcut;
    m_options.trustPoll->stop();
    drainLater();
    return std::nullopt;
}

void HotKey::unregister()
{
    m_options.trustPoll->stop();
    if (m_link)
        m_link->release();
}

// Needs an open connection. When the selection fails, `polling` stays set and pollTrust() tries
// again.
bool HotKey::listenToKeys()
{
    if (!m_link->selectRawKeys(true))
        return false;
    startListening();
    return true;
}

// Raw events must already be selected. Reading the held keys after the selection means a key
// pressed in between is not missed: it is in the snapshot, in the event queue, or both, and
// drain() does not add a key twice.
void HotKey::startListening()
{
    m_link->listening = true;
    m_link->polling = false;
    m_link->readHeldModifiers();
    xcb_flush(m_link->connection);
}

void HotKey::pollTrust()
{
    // The registration may have been replaced since the timer was started.
    if (!m_link || !m_link->polling || !m_link->keyGate)
        return;
    // keyGate is tested again because connect() can find the old connection dead and clear the
    // registration on the way. The same goes for `polling` below, which keeps a cleared
    // registration from starting the timer again.
    if (accessibilityGranted() && connect() && m_link->xinput2 && m_link->keyGate && listenToKeys()) {
        drainLater();
        return;
    }
    if (m_link && m_link->polling)
        m_options.trustPoll->start(hotKeyTrustPollWait, [this] { pollTrust(); });
}

// Queued, so callbacks do not fire while the caller is still inside tryRegister(). With the
// notifier as context, the call is dropped if the connection closes first.
void HotKey::drainLater()
{
    // Replies waited for on this connection may have pulled events in with them, which the
    // socket then no longer signals.
    if (m_link && m_link->notifier)
        QMetaObject::invokeMethod(
            m_link->notifier.get(), [this] { drain(); }, Qt::QueuedConnection);
}

void HotKey::drain()
{
    // m_link and its connection are checked again for each event, since a callback fired below may
    // have changed the registration.
    while (m_link && m_link->connection != nullptr) {
        Link &link = *m_link;
        // Null means either an empty queue or a broken connection; the check after the loop tells
        // them apart.
        xcb_generic_event_t *event = xcb_poll_for_event(link.connection);
        if (event == nullptr)
            break;
        // The top bit marks events sent by another client with SendEvent. Masking it leaves the
        // plain type.
        const quint8 type = event->response_type & 0x7f;
        switch (type) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
            // All grabs of a combination share one key code and differ in lock bits alone, so the
            // first one is enough to compare. Modifiers are not compared, so letting go of Super
            // before the key still ends the press.
            const bool ours = link.kind == Link::Kind::keys && !link.keyGrabs.empty()
                && key->detail == link.keyGrabs.front().detail;
            if (ours && type == XCB_KEY_PRESS && !link.isDown) {
                link.isDown = true;
                fire(onPress());
            } else if (ours && type == XCB_KEY_RELEASE && link.isDown) {
                link.isDown = false;
                fire(onRelease());
            }
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            if (link.kind != Link::Kind::mouse || !link.mouseShortcut)
                break;
            const auto *button = reinterpret_cast<const xcb_button_press_event_t *>(event);
            // A copy, so the gate and the callbacks do not depend on Link's own value staying put.
            const Shortcut shortcut = *link.mouseShortcut;
            switch (link.mouseGate.handle(hotKeyShortcutButton(button->detail), type == XCB_BUTTON_PRESS,
                link.shortcutModifiers(button->state), shortcut)) {
            case MouseShortcutGate::Action::press:
                fire(onPress());
                break;
            case MouseShortcutGate::Action::release:
                fire(onRelease());
                break;
            case MouseShortcutGate::Action::pass:
            case MouseShortcutGate::Action::suppress:
                break;
            }
            break;
        }
        case XCB_GE_GENERIC: {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            // Event types are numbered per extension, so the opcode has to match before event_type
            // means anything.
            if (link.kind != Link::Kind::lone || !link.keyGate || !link.xinput2
                || generic->extension != link.xinputOpcode
                || (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE))
                break;
            const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
            const bool down = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            const std::optional<quint32> stored = ShortcutKeys::keyCode(link.keysymOf(xcb_keycode_t(raw->detail)));
            ModifierShortcutGate::Action action = ModifierShortcutGate::Action::none;
            if (stored && ShortcutKeys::modifierFlags(*stored) != 0) {
                // The held list is updated before the gate is asked, so flagWord() describes the
                // keyboard after this event. A press already listed or a release not listed leaves
                // the list as it is.
                auto held = std::find(link.heldModifiers.begin(), link.heldModifiers.end(), *stored);
                if (down && held == link.heldModifiers.end())
                    link.heldModifiers.push_back(*stored);
                else if (!down && held != link.heldModifiers.end())
                    link.heldModifiers.erase(held);
                action = link.keyGate->flagsChanged(quint16(*stored), link.flagWord());
            } else if (down) {
                // Other keys reach the gate as presses alone, letting it tell a lone tap from a
                // modifier used in a combination.
                action = link.keyGate->keyDown();
            }
            if (action == ModifierShortcutGate::Action::press)
                fire(onPress());
            else if (action == ModifierShortcutGate::Action::release)
                fire(onRelease());
            else if (action == ModifierShortcutGate::Action::cancel)
                fire(onCancel());
            break;
        }
        case XCB_MAPPING_NOTIFY:
            // The layout changed: the table is refreshed so later raw key codes translate to the
            // new symbols.
            if (link.symbols != nullptr)
                xcb_refresh_keyboard_mapping(link.symbols, reinterpret_cast<xcb_mapping_notify_event_t *>(event));
            break;
        case 0: {
            // Errors of unchecked requests, such as the ungrabs, arrive in the event queue as type
            // 0. They are logged and otherwise have no effect here.
            const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
            qCDebug(lcHotKey) << "X error" << error->error_code << "for request" << error->major_code;
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    if (m_link && m_link->connection != nullptr && xcb_connection_has_error(m_link->connection) != 0)
        connectionLost();
}

void HotKey::connectionLost()
{
    qCWarning(lcHotKey) << "the X server connection of the dictation shortcut was lost";
    // Requires m_link; both callers check it first.
    Link &link = *m_link;
    // A press under way ends, so a dictation held by the shortcut does not stay on.
    bool held = link.isDown || link.mouseGate.heldButton().has_value();
    // interrupted() stands on the left so that it runs even when `held` is already true. All three
    // sources are read before release() clears them.
    if (link.keyGate)
        held = link.keyGate->interrupted() == ModifierShortcutGate::Action::release || held;
    // Nothing of the registration outlives the connection: the server dropped its grabs.
    closeConnection();
    // With the connection already closed this resets the state without sending requests to a dead
    // server.
    link.release();
    m_options.trustPoll->stop();
    // Fired last, so the callback finds the registration cleared and may register again.
    if (held)
        fire(onRelease());
}

} // namespace quenby
