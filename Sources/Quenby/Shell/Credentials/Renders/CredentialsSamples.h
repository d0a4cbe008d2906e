#pragma once

#include "Agentd/AgentdCredentialItem.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace quenby {

class PlatformModel;
class ThisMacModel;

// The fixed samples of the credentials renders: eight credentials covering every kind but
// OAuth and every place a value is kept, the profiles and agents that use them, the vault keys
// and this computer's keyring items, all dated against the platform samples' clock so every
// render shows the same page. Nothing here reaches the network, the daemon or the keyring.
//
// The shared values are built once, on first read (thread-safe); the credential and item
// lists are built afresh on every read. Builders run on the main thread and make new seeded
// models that their caller owns.
namespace CredentialsSamples {

[[nodiscard]] const QDateTime &now();
// Six profiles, each naming the credentials it may use.
[[nodiscard]] const QList<PlatformDocument> &profiles();
// Seven idle agents, two of them on this computer.
[[nodiscard]] const QList<PlatformAgent> &agents();
// Eighteen more agents for the page with many users of one credential.
[[nodiscard]] const QList<PlatformAgent> &crowd();
[[nodiscard]] QList<PlatformCredential> credentials();
[[nodiscard]] QList<AgentdCredentialItem> localItems();

// One profile document running the latest Claude Code, allowed `credentials` in that order.
[[nodiscard]] PlatformDocument profile(
    const QString &id, const QString &name, const QString &description, const QStringList &credentials);

// `empty`: no credentials and no keys (the profiles still name theirs). `crowd`: the crowd
// agents listed too, each a user of "github-work".
[[nodiscard]] std::unique_ptr<PlatformModel> platform(bool empty, bool crowd);
// The ready, paired computer; `empty` lists no keyring items.
[[nodiscard]] std::unique_ptr<ThisMacModel> thisMac(bool empty);

} // namespace CredentialsSamples
} // namespace quenby
