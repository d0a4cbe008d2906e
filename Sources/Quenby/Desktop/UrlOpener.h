#pragma once

#include <QUrl>

#include <memory>

namespace quenby {

// Hands an address to the person's default browser or mail program, injected so tests can
// see what would have been opened. Links from agent text go through LinkOpener.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // true when the address was handed on.
    virtual bool open(const QUrl &address) = 0;

    // The desktop's opener (DesktopUrlOpener, installed as the window's half of the program
    // starts). Only web and mail addresses are ever opened, mail ones rebuilt without fields
    // that could attach files (LinkPolicy::openable); anything else is refused (false). Before
    // it is installed (the command line, which opens nothing), every address is refused.
    [[nodiscard]] static std::shared_ptr<UrlOpener> system();
    static void install(std::shared_ptr<UrlOpener> opener);
};

} // namespace quenby
