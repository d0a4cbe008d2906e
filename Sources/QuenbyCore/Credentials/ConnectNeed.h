#pragma once

#include "Platform/PlatformCredentialKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

class ConnectRuntime;
struct PlatformCredential;
struct PlatformDocument;

// Whether a runtime has a credential it can use, and which runtime a profile still needs
// connected before an agent can start from it. Pure answers from the account's records.
namespace ConnectNeed {

// The credential kinds the runtime can use, best first.
[[nodiscard]] QList<PlatformCredentialKind> rankedKinds(ConnectRuntime runtime);

// Some credential is marked default, is for one of the runtime's providers and of a kind it
// can use. Whether it has a value is not looked at.
[[nodiscard]] bool connected(ConnectRuntime runtime, const QList<PlatformCredential> &credentials);

// The provider whose credential the runtime needs for a profile whose model names
// `modelProvider`; none when the runtime needs none of ours for it.
[[nodiscard]] std::optional<QString> provider(ConnectRuntime runtime, const std::optional<QString> &modelProvider);

// The credential ids a profile grants: `chain` is the profile and then its ancestors, nearest
// first; grants add up from the farthest ancestor, and "-" with an id takes a grant back.
[[nodiscard]] QStringList grants(const QList<PlatformDocument> &chain);

// The runtime that must be connected before an agent starts from `profile`, or none. Nothing
// is asked while some credentials could not be read (`unreadable` above 0), since a missing
// one might be among them. A keyring item counts as a value only for an agent on this
// computer, never for one in the cloud.
[[nodiscard]] std::optional<ConnectRuntime> missing(const PlatformDocument &profile,
    const QList<PlatformDocument> &profiles, const QList<PlatformCredential> &credentials, bool inCloud,
    int unreadable);

} // namespace ConnectNeed
} // namespace quenby
