#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quenby {

// A finished download of a file of an agent's workspace.
struct FilesDownload
{
    // The local file written: the destination asked for.
    QUrl url;
    // Size of the written file; 0 when it could not be read.
    qint64 bytes = 0;
    // The answer's "X-Larkwell-Source" header, when present.
    std::optional<QString> source;

    friend bool operator==(const FilesDownload &, const FilesDownload &) = default;
};

} // namespace quenby
