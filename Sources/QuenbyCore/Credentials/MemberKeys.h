#pragma once

#include <QString>

#include <optional>

namespace quenby {

struct PlatformCredential;
struct ProfileDraft;

// The environment variable under which a profile's agents get a credential, as the profile
// editor shows it under each listed credential. API keys and plain tokens become variables;
// the credential the profile's runtime signs in with, GitHub tokens (gh and git get those),
// subscription tokens, sign-in files and sign-ins do not.
namespace MemberKeys {

// The credential's vault key when that is a variable name ("_" or A to Z first, then "_",
// A to Z or 0 to 9, ASCII only); else "LARKWELL_" and the id in upper case with each run of
// other characters made one "_".
[[nodiscard]] QString variable(const PlatformCredential &credential);
// The variable, or none when the credential does not become one for a profile that signs in
// with `signInProvider`.
[[nodiscard]] std::optional<QString> variable(
    const PlatformCredential &credential, const std::optional<QString> &signInProvider);
// "anthropic" for "claude-code", "openai" for "codex", else the model's provider.
[[nodiscard]] std::optional<QString> signInProvider(
    const std::optional<QString> &runtime, const std::optional<QString> &modelProvider);
// "available as $" and the variable.
[[nodiscard]] QString availableAs(const QString &variable);

// The provider a profile being edited signs in with: by its runtime, else by "model" →
// "provider" of the draft or its nearest parent that has one as text.
[[nodiscard]] std::optional<QString> signInProvider(const ProfileDraft &draft);
// The variable the draft's agents get the credential under, if any.
[[nodiscard]] std::optional<QString> keyVariable(const ProfileDraft &draft, const PlatformCredential &credential);

} // namespace MemberKeys
} // namespace quenby
