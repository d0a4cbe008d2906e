#include "AgentdCredentialItem.h"

#include "Platform/PlatformCredential.h"

#include <algorithm>

namespace quenby {

QList<AgentdCredentialItem> AgentdCredentialItem::adoptable(
    const QList<AgentdCredentialItem> &items, const QList<PlatformCredential> &credentials)
{
    QList<AgentdCredentialItem> kept;
    for (const AgentdCredentialItem &item : items) {
        const bool pointedTo = std::any_of(credentials.begin(), credentials.end(),
            [&item](const PlatformCredential &c) { return c.id == item.entry && c.keychainItem == item.item; });
        if (pointedTo)
            kept.append(item);
    }
    return kept;
}

} // namespace quenby
