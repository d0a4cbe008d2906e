#pragma once

#include "Platform/PlatformCredentialKind.h"

#include <QList>
#include <QString>

namespace quenby {

// Which kinds the add-credential sheet offers for a provider. A credential made there for
// "github" is always a token, which is what makes it a GitHub token for profiles. Providers
// are compared exactly, as the platform stores them.
namespace CredentialFormKinds {

// "anthropic": sign-in token, API key, sign-in file; "openai": API key, sign-in file;
// "github": token; any other provider: every kind a person can make.
[[nodiscard]] QList<PlatformCredentialKind> kinds(const QString &provider);
// The kind cannot be chosen: "github".
[[nodiscard]] bool kindFixed(const QString &provider);
// The kind a form holding `kind` has once `provider` is chosen: the same when the provider
// offers it, else the provider's first kind.
[[nodiscard]] PlatformCredentialKind chosen(const PlatformCredentialKind &kind, const QString &provider);

} // namespace CredentialFormKinds
} // namespace quenby
