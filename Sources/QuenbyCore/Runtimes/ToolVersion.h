#pragma once

class QString;

namespace quenby {

// The one test a version text must pass before it names anything on disk or goes to npm.
// A version taken from the registry or from a person becomes a folder name under the tools
// root and the part after "@" of an npm install: "../.." would put the folder, and so its
// clean-up, outside the root, and "npm:other@1.0.0" would install another package under the
// runtime's name.
namespace ToolVersion {

// Longest version text accepted; real releases stay far below it.
inline constexpr int maximumLength = 64;

// True for a strict semantic version and nothing else: MAJOR.MINOR.PATCH in decimal without
// leading zeros, an optional "-" and pre-release identifiers, an optional "+" and build
// identifiers. Identifiers are dot-separated, non-empty, of ASCII letters, digits and "-";
// a pre-release identifier of digits alone has no leading zero. No blanks, no "v", no line
// end; at most `maximumLength` characters.
[[nodiscard]] bool isStrict(const QString &text);

} // namespace ToolVersion
} // namespace quenby
