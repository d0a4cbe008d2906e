#pragma once

#include <QString>
#include <QUrl>

namespace quenby {

// One update the feed offers.
struct UpdateItem
{
    // The version as people read it, shown as it comes ("1.4.0").
    QString displayVersion;
    // What changed, when the feed names a web page for it.
    QUrl releaseNotes;

    friend bool operator==(const UpdateItem &, const UpdateItem &) = default;
};

} // namespace quenby
