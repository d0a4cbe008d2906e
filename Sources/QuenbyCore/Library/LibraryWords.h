#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quenby {

struct PlatformMcp;
struct PlatformSkill;

// The shared sentences of the skills and connections pages, and the test that tells whether
// a typed value looks like a secret that belongs in a credential instead.
namespace LibraryWords {

[[nodiscard]] QString codeWarning();
[[nodiscard]] QString serviceWarning();
[[nodiscard]] QString hostsHint();

// The code warning for a server that runs on the agent's machine, else the service warning.
[[nodiscard]] QString warning(const PlatformMcp &server);
// None for a skill written here; otherwise the code warning, whatever the skill holds.
[[nodiscard]] std::optional<QString> warning(const PlatformSkill &skill, bool writtenHere);
// The foot line of an upload: "Adds 4 skills to your library, as your own."
[[nodiscard]] QString uploadFoot(qsizetype count);
// What a connection reaches: the internet, and the hosts it names.
[[nodiscard]] QString reaches(const QStringList &allow);

// Whether the text, trimmed, has the shape of a credential: an authorization value, a token
// of a well-known service, a JSON Web Token or an address with a password in it.
[[nodiscard]] bool looksLikeSecret(const QString &text);

} // namespace LibraryWords
} // namespace quenby
