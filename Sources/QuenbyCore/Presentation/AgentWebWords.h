#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QUrl;

namespace quenby {

// The texts of an agent page's web tab.
namespace AgentWebWords {

inline constexpr QStringView empty = u"No web server running in this agent yet. Ask it to start one, or enter a port.";
inline constexpr QStringView openInBrowser = u"Open in browser";
inline constexpr QStringView more = u"More for this page";

// The help of the open-in-browser button: what it would open, or that nothing is open yet.
[[nodiscard]] QString openHelp(const std::optional<QUrl> &url);

} // namespace AgentWebWords
} // namespace quenby
