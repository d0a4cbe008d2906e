#pragma once

#include <QString>

namespace quenby {

// The texts and decisions of the command-line tool's agent commands.
namespace PlatformCLI {

// The tool's usage text: nine lines without a final line feed, forms indented by two
// spaces and descriptions by 30. Lists ls, run, move and attach; presync and help are
// accepted but not listed.
[[nodiscard]] QString usage();

} // namespace PlatformCLI
} // namespace quenby
