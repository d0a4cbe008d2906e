#pragma once

#include <QUrl>

namespace quenby {

// Where this build looks for updates: the feed address the build was given
// (LARKWELL_UPDATE_FEED_URL). A build given none has an empty address, and its updater
// cannot start.
namespace UpdateFeedAddress {

[[nodiscard]] QUrl bundled();

} // namespace UpdateFeedAddress
} // namespace quenby
