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

// Why a page did not load, in words, for "This page didn’t load: ": the web engine names its
// failures by code ("net::ERR_EMPTY_RESPONSE"), and a code is never shown bare. Another
// engine's description (a sentence) is kept. For a page of an agent's port, a connection that
// ended with no answer says that nothing answers on that port in the agent's machine.
[[nodiscard]] QString loadFailure(const QString &domain, int code, const QString &text, std::optional<int> agentPort);

} // namespace AgentWebWords
} // namespace quenby
