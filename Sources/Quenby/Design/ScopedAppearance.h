#pragma once

#include "Design/Appearance.h"

#include <memory>
#include <optional>

class QPalette;

namespace quenby {

// Pins the appearance for as long as it lives, then puts back whatever was pinned before, so
// a render draws light (or dark) whatever the desktop or the person chose, and scopes nest.
// Qt's standard widgets (scroll bars, fields) take the pinned appearance's palette for the
// while too.
class ScopedAppearance final
{
public:
    explicit ScopedAppearance(Appearance appearance);
    ~ScopedAppearance();

    ScopedAppearance(const ScopedAppearance &) = delete;
    ScopedAppearance &operator=(const ScopedAppearance &) = delete;

private:
    std::optional<Appearance> m_previous;
    std::unique_ptr<QPalette> m_previousPalette;
};

} // namespace quenby
