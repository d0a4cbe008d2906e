#pragma once

#include "Pods/SFTP/SFTPReader.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace quenby {

// One entry of a pod's file tree, as a listing or a description of one path gives it.
struct SFTPEntry
{
    // The entry's own name, not a path.
    QString name;
    // A directory; a link to a directory is not one.
    bool isDirectory = false;
    bool isLink = false;
    // In bytes as the server reports it; 0 when not reported.
    quint64 size = 0;
    // Whole seconds; the 1970 epoch when not reported.
    QDateTime modified = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    // The entry named `name` with the type, size and time of `attributes`.
    [[nodiscard]] static SFTPEntry make(QString name, const SFTPReader::Attributes &attributes);

    friend bool operator==(const SFTPEntry &, const SFTPEntry &) = default;
};

} // namespace quenby
