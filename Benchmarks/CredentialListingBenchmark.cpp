// What the credentials page works out on every redraw: the lines grouped by section
// (CredentialListing::groups, with the facts' uses and the profiles that name each credential)
// and then the filter the person set (CredentialsFilter::apply), for 500 credentials, 200
// profiles and 2,000 agents, 40 vault values nothing names, and this computer's keyring items.
//   GroupsAndFilter: both, as the page does, with a search and the "Used" pill.
//   GroupsOnly / FilterOnly: each on its own, to see which one costs.
#include "Agentd/AgentdCredentialItem.h"
#include "Credentials/CloudKey.h"
#include "Credentials/CredentialListing.h"
#include "Credentials/CredentialRow.h"
#include "Credentials/CredentialsFilter.h"
#include "Credentials/VaultCopy.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Support/JSONValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// Fixed, so expiry dates and last uses are the same on every run.
const QDateTime kListingBenchNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

// One set of inputs for CredentialListing::groups. The lists refer to each other by id or key
// name, so they have to be built together.
struct ListingBenchAccount
{
    QList<PlatformCredential> credentials;
    QList<PlatformDocument> profiles;
    QList<PlatformAgent> agents;
    QList<CloudKey> keys;
    QStringList unused;
    QList<AgentdCredentialItem> mac;
    QMap<QString, VaultCopy> copies;
};

// Builds the same account on every call: the variety comes from remainders of the index, not from
// chance. Agents come first because the credentials' uses take their ids, and the unused names
// last because they are worked out from the finished keys and credentials.
ListingBenchAccount listingBenchAccount()
{
    ListingBenchAccount account;
    // Both arrays are indexed by n % 4, so kind and provider go in fixed pairs, such as apiKey
    // with anthropic, 125 credentials to a pair.
    const PlatformCredential::Kind kinds[] = { PlatformCredential::Kind::apiKey, PlatformCredential::Kind::token,
        PlatformCredential::Kind::subscriptionToken, PlatformCredential::Kind::loginFile };
    const QString providers[] = { u"anthropic"_s, u"openai"_s, u"github"_s, u"other"_s };
    for (int n = 0; n < 2000; ++n) {
        PlatformAgent agent;
        agent.id = u"agt-%1"_s.arg(n, 12, 16, QChar(u'0'));
        agent.name = u"Agent %1"_s.arg(n);
        agent.placement = n % 5 == 0 ? PlatformPlacement::local(u"dev-1"_s) : PlatformPlacement::cloud();
        account.agents.append(agent);
    }
    for (int n = 0; n < 500; ++n) {
        const QString id = u"credential-%1"_s.arg(n);
        // One in five lives only in this computer's keyring; the rest have a vault value.
        const bool local = n % 5 == 0;
        // Exactly one of the key and the keyring item is set, which is what lets the branches
        // below dereference theirs without a check.
        PlatformCredential credential(id, u"Credential %1"_s.arg(n), std::nullopt, kinds[n % 4], providers[n % 4],
            local ? std::nullopt : std::optional<QString>(u"KEY_%1"_s.arg(n)),
            local ? std::optional<QString>(u"kc-%1"_s.arg(n, 16, 16, QChar(u'0'))) : std::nullopt);
        // From now (n = 0) to 29 days ahead; n = 49 gives 19 days. None lies in the past.
        if (n % 7 == 0)
            credential.expiresAt = kListingBenchNow.addDays(n % 30);
        // The facts' uses: most credentials are used by a few agents.
        if (n % 3 != 0) {
            QList<PlatformCredentialUse> uses;
            // Four agents for each used credential, at one to four hours ago. n = 499 takes agents
            // 1996 to 1999, so no agent turns up under two credentials.
            for (int u = 0; u < 4; ++u)
                uses.append({ account.agents[(n * 4 + u) % 2000].id, kListingBenchNow.addSecs(-3600 * (u + 1)) });
            credential.usedBy = uses;
        }
        if (local) {
            AgentdCredentialItem item;
            item.item = *credential.keychainItem;
            item.entry = id;
            // Of the 100 local credentials, the 50 with an even n can't be read. A failed copy
            // goes to every multiple of 15, so it occurs with readable items (15) and unreadable
            // ones (30).
            item.readable = n % 10 != 0;
            account.mac.append(item);
            if (n % 15 == 0)
                account.copies.insert(id, VaultCopy::failed(u"It wasn\u2019t saved."_s));
        } else {
            CloudKey key;
            key.name = *credential.key;
            key.revision = 1;
            account.keys.append(key);
        }
        account.credentials.append(credential);
    }
    for (int n = 0; n < 40; ++n) {
        CloudKey key;
        key.name = u"STRAY_%1"_s.arg(n);
        key.revision = 2;
        account.keys.append(key);
    }
    for (int n = 0; n < 200; ++n) {
        QJsonArray named;
        // 600 mentions over 500 credentials: the remainder wraps, so credential-0 to credential-99
        // are named by two profiles and the rest by one. Profile 166 names 498, 499 and 0.
        for (int c = 0; c < 3; ++c)
            named.append(u"credential-%1"_s.arg((n * 3 + c) % 500));
        const QJsonObject profile { { u"id"_s, u"profile-%1"_s.arg(n) }, { u"name"_s, u"Profile %1"_s.arg(n) },
            { u"access"_s, QJsonObject { { u"credentials"_s, named } } } };
        // Written out as JSON text and read back to get from Qt's JSON types to JSONValue; the
        // dereferences rely on that giving an object.
        account.profiles.append(PlatformDocument(*JSONValue::fromJSON(QJsonDocument(profile).toJson()).object()));
    }
    QStringList names;
    for (const CloudKey &key : account.keys)
        names.append(key.name);
    // All 440 names go in, 400 KEY_ and 40 STRAY_; only the STRAY_ ones match no credential's key.
    account.unused = CredentialRow::unusedValues(names, account.credentials, 0);
    return account;
}

// Shared by the three benchmarks, so they all group with the same arguments.
QList<CredentialGroup> listingBenchGroups(const ListingBenchAccount &account)
{
    return CredentialListing::groups(account.credentials, account.profiles, account.agents, account.keys, account.unused,
        account.mac, true, account.copies, kListingBenchNow, {}, CredentialListing::AgentUses::known);
}

void BM_CredentialListingGroupsAndFilter(benchmark::State &state)
{
    // Built before the loop, so making the account is not timed.
    const ListingBenchAccount account = listingBenchAccount();
    for (auto _ : state) {
        const QList<CredentialGroup> groups = listingBenchGroups(account);
        // The search text has outer spaces and a lower-case c, unlike names such as "Credential
        // 1".
        QList<CredentialGroup> shown = CredentialsFilter::apply(
            groups, CredentialsFilter::Pill::used, CredentialsFilter::Kind::any, u"  credential 1 "_s, CredentialsFilter::Sort::lastUsed);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_CredentialListingGroupsAndFilter)->Unit(benchmark::kMillisecond);

void BM_CredentialListingGroupsOnly(benchmark::State &state)
{
    const ListingBenchAccount account = listingBenchAccount();
    for (auto _ : state) {
        QList<CredentialGroup> groups = listingBenchGroups(account);
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_CredentialListingGroupsOnly)->Unit(benchmark::kMillisecond);

void BM_CredentialListingFilterOnly(benchmark::State &state)
{
    const ListingBenchAccount account = listingBenchAccount();
    // Grouped once, ahead of the loop, so that only apply() is timed.
    const QList<CredentialGroup> groups = listingBenchGroups(account);
    for (auto _ : state) {
        // Pill, kind, search and sort all differ from the combined benchmark's, so the separate
        // times need not add up to the combined one.
        QList<CredentialGroup> shown = CredentialsFilter::apply(
            groups, CredentialsFilter::Pill::all, CredentialsFilter::Kind::token, u"credential"_s, CredentialsFilter::Sort::name);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_CredentialListingFilterOnly)->Unit(benchmark::kMillisecond);

} // namespace
