#pragma once

#include "Dictation/DictationHotKey.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;

// The dictation shortcut on the X11 desktop, wherever the keyboard focus is, through a
// connection of its own to the X server:
// - a key combination is a passive grab of the key on the root window, one for each state of
//   Caps Lock and Num Lock, so no other program sees it; the server's detectable auto-repeat
//   keeps a held key from pressing again;
// - a lone modifier is read from the keyboard's raw events (XInput 2), which only listens:
//   every program still gets the key;
// - a mouse button is a passive grab of exactly that button with exactly its modifiers: its
//   clicks reach no window, other buttons and other modifier sets pass by untouched.
// Only one of them is in force at a time. A lost connection ends a press under way with a
// release, so a dictation held by the shortcut does not stay on. Main thread only.
class HotKey final : public DictationHotKey
{
public:
    enum class ShortcutError { invalid, unavailable, mousePermission, keyPermission };
    // "invalid", "unavailable", "mouse_permission", "key_permission".
    [[nodiscard]] static QString code(ShortcutError error);
    // What the person is told.
    [[nodiscard]] static QString sentence(ShortcutError error);

    struct Options
    {
        // The X display (":0"); empty takes $DISPLAY.
        QByteArray display;
        // Whether keys may be read and posted; unset asks the X server (accessibilityGranted()).
        std::function<bool()> trusted;
        // The one-second wait between looks at that while a lone modifier waits for it; unset
        // is the event loop's.
        std::unique_ptr<ActionTimer> trustPoll;
    };

    // What an X server offers the shortcut and the paste: XInput 2 reads keys listen-only and
    // XTEST posts them. Both false without a server.
    struct Reading
    {
        // Both of them: a lone modifier can start dictation.
        bool accessibility = false;
        // XTEST alone: keys can be posted (the paste).
        bool eventPosting = false;
        // XInput 2 alone: keys can be read listen-only.
        bool keyReading = false;
    };
    // Reads `display` (empty: $DISPLAY) over a connection of its own.
    [[nodiscard]] static Reading read(const QByteArray &display = {});

    explicit HotKey(Options options = {});
    ~HotKey() override;
    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    [[nodiscard]] bool isRegistered() const override;
    std::optional<QString> registerShortcut(const Shortcut &shortcut) override;
    // registerShortcut() with the failure as its case.
    std::optional<ShortcutError> tryRegister(const Shortcut &shortcut);
    void unregister() override;

    // XTEST and XInput 2 are there (else a lone modifier waits and a mouse shortcut is refused).
    [[nodiscard]] bool accessibilityGranted();

private:
    struct Link;

    bool connect();
    // Closes the connection, keeping what the registration remembers.
    void closeConnection();
    void drain();
    void drainLater();
    void connectionLost();
    bool listenToKeys();
    // Reads raw keys already selected for the lone modifier.
    void startListening();
    void pollTrust();

    Options m_options;
    std::unique_ptr<Link> m_link;
};

} // namespace quenby
