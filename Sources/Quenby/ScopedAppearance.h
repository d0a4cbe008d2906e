#pragma once

#include "WorkspaceTheme.h"

#include <optional>

namespace quenby {

// Pins the appearance for as long as it lives, then puts back whatever was pinned before, so
// a render draws light (or dark) whatever the desktop or the person chose, and scopes nest.
class ScopedAppearance final
{
public:
    explicit ScopedAppearance(Appearance appearance)
        : m_previous(WorkspaceTheme::appearanceOverride())
    {
        WorkspaceTheme::setAppearanceOverride(appearance);
    }
    ~ScopedAppearance() { WorkspaceTheme::setAppearanceOverride(m_previous); }

    ScopedAppearance(const ScopedAppearance &) = delete;
    ScopedAppearance &operator=(const ScopedAppearance &) = delete;

private:
    std::optional<Appearance> m_previous;
};

} // namespace quenby
