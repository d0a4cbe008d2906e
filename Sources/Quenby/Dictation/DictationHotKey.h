#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace quenby {

struct Shortcut;

// The system-wide dictation shortcut: while registered, pressing it anywhere on the desktop
// starts or stops a dictation. The callbacks run on the main thread, inside the delivery of
// the desktop's event; an owner only queues its own work from them.
class DictationHotKey
{
public:
    using Callback = std::function<void()>;

    virtual ~DictationHotKey() = default;

    // The shortcut went down.
    [[nodiscard]] const Callback &onPress() const { return m_onPress; }
    void setOnPress(Callback callback) { m_onPress = std::move(callback); }
    // It came up.
    [[nodiscard]] const Callback &onRelease() const { return m_onRelease; }
    void setOnRelease(Callback callback) { m_onRelease = std::move(callback); }
    // A held lone modifier became part of a chord; never for key combinations or mouse buttons.
    [[nodiscard]] const Callback &onCancel() const { return m_onCancel; }
    void setOnCancel(Callback callback) { m_onCancel = std::move(callback); }

    // Whether a shortcut is in force (or waits for the desktop to let it be read).
    [[nodiscard]] virtual bool isRegistered() const = 0;
    // Registers `shortcut` in place of any earlier one. Gives the failure sentence when the
    // desktop refused it; the earlier shortcut then stays as it was.
    virtual std::optional<QString> registerShortcut(const Shortcut &shortcut) = 0;
    // Removes the shortcut; nothing happens when none is registered. The callbacks stay.
    virtual void unregister() = 0;

protected:
    // Calls a callback when it is set; a copy, so a callback that replaces itself is safe.
    static void fire(Callback callback)
    {
        if (callback)
            callback();
    }

private:
    Callback m_onPress;
    Callback m_onRelease;
    Callback m_onCancel;
};

} // namespace quenby
