#pragma once

#include "CommandLine/CloudCLIUsageError.h"
#include "CommandLine/PresyncCLICommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class QDateTime;

namespace quenby {

struct PlatformAgent;
struct PlatformDevice;
struct PresyncToggle;

// The presync verb of the command-line tool: its grammar, the choice of the computer that
// keeps the copy, and what it prints. It calls nothing itself: the command runner signs in,
// finds the agent, builds its toggle (PlatformLocation::presync), calls the platform and
// prints. Names and words that come from the platform are printed with their control
// characters replaced (TextRules::replacingControls), so a name cannot act on the terminal.
namespace PresyncCLI {

// The verb's usage block: six lines, forms indented by two spaces and descriptions by 30,
// without a final line feed.
[[nodiscard]] QString usage();

using Parsed = std::variant<PresyncCLICommand, CloudCLIUsageError>;

// The command for the words (the verb first), or the usage error that refuses them; none when
// the words are not a presync command at all.
[[nodiscard]] std::optional<Parsed> parse(const QStringList &words);

// The device id of the computer that should keep the copy, from the agent's toggle (none
// where the platform keeps no copy for it) and the "--mac" value, or the usage error that
// refuses it.
[[nodiscard]] std::variant<QString, CloudCLIUsageError> device(const PlatformAgent &agent,
    const std::optional<PresyncToggle> &toggle, const std::optional<QString> &mac,
    const QList<PlatformDevice> &devices);

// Printed after turning presync on: what the agent now keeps, then the copy's state and its
// share of the credits, each on its own line when known.
[[nodiscard]] QString said(const PlatformAgent &agent, const std::optional<PresyncToggle> &toggle);
// Printed when the platform keeps no copy for the agent, for the agent's name, whether it was
// asked to keep one or to stop keeping one.
[[nodiscard]] QString cannotKeep(const QString &name);
// Printed after turning presync off, for the agent's name.
[[nodiscard]] QString saidOff(const QString &name);

// The block of copies kept ready that the list verb prints after its table: one line per
// live agent with a kept copy, names cut to 24 characters and padded to one column. None
// when no agent has one.
[[nodiscard]] std::optional<QString> marks(
    const QList<PlatformAgent> &agents, const QList<PlatformDevice> &devices, const QDateTime &now);

} // namespace PresyncCLI
} // namespace quenby
