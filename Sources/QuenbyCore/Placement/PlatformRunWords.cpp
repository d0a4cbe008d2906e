/*
 * Makes the local placement for a run from an optional grant; a read-only grant stays read-only
 * even when readOnly is false.
 */
#include "PlatformRunWords.h"

#include "Agentd/FolderGrant.h"

namespace quenby::PlatformRunWords {

PlatformPlacement placement(const QString &device, const std::optional<FolderGrant> &grant, bool readOnly)
{
    if (!grant)
        return PlatformPlacement::local(device);
    return PlatformPlacement::local(
        device, PlatformPlacement::FolderRef { grant->id, grant->readOnlyOnly || readOnly });
}

} // namespace quenby::PlatformRunWords
