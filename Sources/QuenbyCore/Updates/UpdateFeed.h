#pragma once

#include "Updates/UpdateItem.h"

#include <QByteArray>

namespace quenby {

// The update feed: one small JSON object naming the newest release,
//   {"version": "1.4.0", "notes": "https://…"}
// where "notes" (a page of what changed) may be missing or null. Unknown keys are ignored.
namespace UpdateFeed {

// The most bytes a feed may have; a longer answer is not a feed.
inline constexpr qint64 byteLimit = 65'536;

// The release the feed names. Throws DecodingError when the bytes are not such an object or
// the version is not a release number (UpdateVersion). Notes that are not an https address
// are dropped rather than passed on.
[[nodiscard]] UpdateItem decode(const QByteArray &bytes);

} // namespace UpdateFeed
} // namespace quenby
