#pragma once

#include <QUrl>

#include <memory>

namespace quenby {

// Hands an address to the person's default browser, injected so tests can see what would
// have been opened.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // true when the address was handed on.
    virtual bool open(const QUrl &address) = 0;

    // The desktop's opener (QDesktopServices). Only http and https addresses are ever
    // opened; anything else is refused (false).
    [[nodiscard]] static std::shared_ptr<UrlOpener> system();
};

} // namespace quenby
