#pragma once

#include "Pods/SFTP/SFTPEntry.h"

#include <QDateTime>
#include <QString>

namespace quenby::test {

// The pod file browser model reads the SFTP client's own entries.
using PodFileEntry = SFTPEntry;

[[nodiscard]] inline PodFileEntry podFile(const QString &name, quint64 size = 0, QDateTime modified = {})
{
    return PodFileEntry { name, false, false, size, std::move(modified) };
}

[[nodiscard]] inline PodFileEntry podFolder(const QString &name, QDateTime modified = {})
{
    return PodFileEntry { name, true, false, 0, std::move(modified) };
}

} // namespace quenby::test
