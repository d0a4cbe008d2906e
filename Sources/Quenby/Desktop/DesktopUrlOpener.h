#pragma once

#include "Desktop/UrlOpener.h"

namespace quenby {

// Hands addresses to the desktop (QDesktopServices), after LinkPolicy lets them through: the
// last guard before the desktop, where any other scheme could start a local handler.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &address) override;

    [[nodiscard]] static std::shared_ptr<UrlOpener> make();
};

} // namespace quenby
