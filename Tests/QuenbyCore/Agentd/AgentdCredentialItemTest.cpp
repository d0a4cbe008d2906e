/*
 * Checks which stored keyring items may be adopted, given the credential entries that exist. An
 * item qualifies when an entry with the same id as the item's entry also names that very item, so
 * the link must hold in both directions. Everything is built in memory and no keyring is opened.
 */
#include "Agentd/AgentdCredentialItem.h"

#include "Platform/PlatformCredential.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

AgentdCredentialItem itemFor(const QString &item, const QString &entry)
{
    return AgentdCredentialItem { item, entry, u"api-key"_s, entry, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), true };
}

// Passing no item stands for an entry whose value is not kept in a keyring.
PlatformCredential entryKeptIn(const QString &id, std::optional<QString> keychainItem)
{
    return PlatformCredential(
        id, std::nullopt, std::nullopt, PlatformCredential::Kind::apiKey, u"anthropic"_s, std::nullopt, keychainItem);
}

TEST(AgentdCredentialItemTest, OnlyItemsAnEntryPointsToMayBeAdopted)
{
    const AgentdCredentialItem work = itemFor(u"kc-000000000000000a"_s, u"work"_s);
    const AgentdCredentialItem home = itemFor(u"kc-000000000000000b"_s, u"home"_s);
    const AgentdCredentialItem stray = itemFor(u"kc-000000000000000c"_s, u"stray"_s);
    const AgentdCredentialItem moved = itemFor(u"kc-000000000000000d"_s, u"moved"_s);
    const AgentdCredentialItem cloud = itemFor(u"kc-000000000000000e"_s, u"cloud"_s);
    const QList<PlatformCredential> credentials {
        entryKeptIn(u"home"_s, home.item),
        entryKeptIn(u"work"_s, work.item),
        // Its entry exists but keeps its value in another item.
        entryKeptIn(u"moved"_s, u"kc-00000000000000ff"_s),
        // Its entry keeps no value in a keyring at all.
        entryKeptIn(u"cloud"_s, std::nullopt),
        // Points at the right item, but under another entry.
        entryKeptIn(u"other"_s, stray.item),
    };

    // Stray, moved and cloud each break the link in one way. The result follows the order of the
    // items, work before home, although the entries list home first.
    EXPECT_EQ(AgentdCredentialItem::adoptable({ work, stray, home, moved, cloud }, credentials),
        (QList<AgentdCredentialItem> { work, home }));
    // Without entries nothing is linked, so no item is adopted.
    EXPECT_TRUE(AgentdCredentialItem::adoptable({ work, home }, {}).isEmpty());
}

} // namespace
