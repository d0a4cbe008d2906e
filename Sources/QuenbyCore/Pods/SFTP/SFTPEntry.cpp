/*
 * Turns the attributes read from a packet into the entry that listings and path lookups hand out.
 */
#include "SFTPEntry.h"

namespace quenby {
namespace {

constexpr quint32 sftpTypeMask = 0xF000;
constexpr quint32 sftpDirectoryType = 0x4000;
constexpr quint32 sftpLinkType = 0xA000;

} // namespace

SFTPEntry SFTPEntry::make(QString name, const SFTPReader::Attributes &attributes)
{
    SFTPEntry entry;
    entry.name = std::move(name);
    // The mask keeps the file type and drops the permission bits: 0x41ED & 0xF000 is 0x4000, a
    // directory. Permissions the server left out are 0, so both flags stay false.
    entry.isDirectory = (attributes.permissions & sftpTypeMask) == sftpDirectoryType;
    entry.isLink = (attributes.permissions & sftpTypeMask) == sftpLinkType;
    entry.size = attributes.size;
    entry.modified = QDateTime::fromSecsSinceEpoch(qint64(attributes.modified), Qt::UTC);
    return entry;
}

} // namespace quenby
