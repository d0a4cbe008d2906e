#pragma once

#include "Dictation/DictationHotKey.h"
#include "Dictation/Shortcut.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby::test {

// A global shortcut the test watches: what is registered now, how often it was asked, and
// which shortcuts the desktop is to refuse.
class FakeDictationHotKey final : public DictationHotKey
{
public:
    std::optional<Shortcut> registered;
    QList<Shortcut> refused;
    int registrations = 0;
    int unregisters = 0;

    std::optional<QString> registerShortcut(const Shortcut &shortcut) override
    {
        ++registrations;
        if (refused.contains(shortcut))
            return QStringLiteral("That shortcut is taken.");
        registered = shortcut;
        return std::nullopt;
    }
    void unregister() override
    {
        ++unregisters;
        registered.reset();
    }
    [[nodiscard]] bool isRegistered() const override { return registered.has_value(); }
};

} // namespace quenby::test
