#pragma once

#include <QDateTime>
#include <QString>

namespace quenby::test {

// A directory entry with the fields the pod file browser model reads of the SFTP client's
// entries (name, folder, link, size, modification time), for driving that model in tests.
struct PodFileEntry
{
    QString name;
    bool isDirectory = false;
    bool isLink = false;
    quint64 size = 0;
    QDateTime modified;

    friend bool operator==(const PodFileEntry &, const PodFileEntry &) = default;
};

[[nodiscard]] inline PodFileEntry podFile(const QString &name, quint64 size = 0, QDateTime modified = {})
{
    return PodFileEntry { name, false, false, size, std::move(modified) };
}

[[nodiscard]] inline PodFileEntry podFolder(const QString &name, QDateTime modified = {})
{
    return PodFileEntry { name, true, false, 0, std::move(modified) };
}

} // namespace quenby::test
