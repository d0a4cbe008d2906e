/*
 * Opens the address LinkPolicy gives back, not the one passed in; a refused address answers false
 * without reaching QDesktopServices.
 */
#include "Desktop/DesktopUrlOpener.h"

#include "Support/LinkPolicy.h"

#include <QDesktopServices>

namespace quenby {

bool DesktopUrlOpener::open(const QUrl &address)
{
    const std::optional<QUrl> safe = LinkPolicy::openable(address);
    return safe && QDesktopServices::openUrl(*safe);
}

std::shared_ptr<UrlOpener> DesktopUrlOpener::make()
{
    return std::make_shared<DesktopUrlOpener>();
}

} // namespace quenby
