#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformMcp;
struct PlatformSkill;

// Whether a skill or a connection drives a web browser, and the hint shown when some do on a
// machine without root access: the machine has Chromium's libraries and fonts, but the
// browsers these tools install by default, and any other system package, need root.
namespace BrowserTesting {

// The label of the button shown with the hint, which switches root access on.
inline constexpr QStringView turnOn = u"Turn Root access on";

// The skill's id or name names a browser tool.
[[nodiscard]] bool drivesBrowser(const PlatformSkill &skill);
// A connection run from a package whose id, title, package or catalog name names a browser
// tool. A remote connection runs its browser elsewhere, so it never counts.
[[nodiscard]] bool drivesBrowser(const PlatformMcp &mcp);
// Any of the texts, lower-cased, contains a browser tool's name.
[[nodiscard]] bool namesBrowser(const QStringList &texts);

// The hint naming the tools that drive a browser; none when there are none.
[[nodiscard]] std::optional<QString> rootHint(const QStringList &names);

} // namespace BrowserTesting
} // namespace quenby
