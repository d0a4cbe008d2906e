/*
 * Turns the address compiled into the build into a URL, parsed strictly so that a malformed one
 * comes out invalid instead of being corrected.
 */
#include "Updates/UpdateFeedAddress.h"

#ifndef LARKWELL_UPDATE_FEED_URL
#define LARKWELL_UPDATE_FEED_URL ""
#endif

namespace quenby::UpdateFeedAddress {

QUrl bundled()
{
    const QString setting = QString::fromUtf8(LARKWELL_UPDATE_FEED_URL);
    if (setting.isEmpty())
        return {};
    return QUrl(setting, QUrl::StrictMode);
}

} // namespace quenby::UpdateFeedAddress
