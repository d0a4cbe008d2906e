#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct Shortcut;

// The system-wide dictation shortcut: while registered, pressing it anywhere on the desktop
// starts or stops a dictation.
class DictationHotKey
{
public:
    virtual ~DictationHotKey() = default;

    // Registers `shortcut` in place of any earlier one. Gives the failure sentence when the
    // desktop refused it.
    virtual std::optional<QString> registerShortcut(const Shortcut &shortcut) = 0;
    // Removes the shortcut; nothing happens when none is registered.
    virtual void unregister() = 0;
};

} // namespace quenby
