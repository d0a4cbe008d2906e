#pragma once

#include "CommandLine/CloudCLICommand.h"
#include "CommandLine/CloudCLIUsageError.h"
#include "CommandLine/PlatformCLICommand.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quenby {

// The grammar of the command-line tool. The driver tries PresyncCLI::parse first, then
// parsePlatform (run and move), then parse (everything else); the first that claims the
// words decides. Pure: no files, settings or network, and nothing printed.
namespace CloudCLI {

using UsageError = CloudCLIUsageError;

using Parsed = std::variant<CloudCLICommand, CloudCLIUsageError>;
using PlatformParsed = std::variant<PlatformCLICommand, CloudCLIUsageError>;

// The command for the words (the verb first), or the usage error that refuses them. No
// words, and "help", "-h" or "--help" whatever follows, give help.
[[nodiscard]] Parsed parse(const QStringList &words);

// The run or move command for the words (the verb first), or the usage error that refuses
// them; none when the verb is neither "run" nor "move". A "--folder" value is resolved
// against `home` ("~", "~/...") and `directory` (a relative path), then put in its standard
// form.
[[nodiscard]] std::optional<PlatformParsed> parsePlatform(
    const QStringList &words, const QString &home, const QString &directory);

// The verbs of the retired pod commands.
[[nodiscard]] const QSet<QString> &goneVerbs();

// The notice for a retired verb, followed by a blank line and the usage text.
[[nodiscard]] QString gone(const QString &verb);

// The usage text, the same as PlatformCLI::usage().
[[nodiscard]] QString usage();

} // namespace CloudCLI
} // namespace quenby
