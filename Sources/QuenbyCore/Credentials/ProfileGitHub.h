#pragma once

#include "Credentials/GitHubChoice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct PlatformCredential;
struct ProfileDraft;

// The GitHub choice of a profile being edited, read from and written to the credential lists
// of the draft and its parents ("access" → "credentials"). Writes touch only the GitHub
// entries of the draft's own list and leave every other credential in place and in order.
namespace ProfileGitHub {

// A credential list with `entries` applied over `base`: "-" and a name takes that name out,
// any other entry is added at the end unless it is already there. The base keeps its order.
[[nodiscard]] QStringList mergedCredentials(QStringList base, const QStringList &entries);

[[nodiscard]] GitHubChoice githubChoice(const ProfileDraft &draft, const QList<PlatformCredential> &credentials);

// Makes `choice` (a GitHub token's id, "github.off", or none for the connected account) the
// choice in effect, with as few own entries as that takes. A choice that names neither
// "github.off" nor a GitHub token of `credentials` changes nothing and gives false: the
// picker offers only those, so anything else is a stale pick and must not grant a credential.
bool setGitHubToken(
    ProfileDraft &draft, const std::optional<QString> &choice, const QList<PlatformCredential> &credentials);

} // namespace ProfileGitHub
} // namespace quenby
