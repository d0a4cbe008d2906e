#pragma once

#include <optional>

class QUrl;

namespace quenby {

// Which addresses the application hands to the desktop. Link targets come from agent text and
// from the platform; any other scheme (file, a custom handler, javascript...) could start a
// local program, so only these kinds ever leave the application.
namespace LinkPolicy {

// http or https with a host.
[[nodiscard]] bool isWeb(const QUrl &address);
// mailto with an address and nothing that names a host.
[[nodiscard]] bool isMail(const QUrl &address);
// A mail address rebuilt from its recipients and only its "subject", "body" and "cc"
// fields: every other field ("attachment", "attach", "bcc", "to", anything unknown) could
// make the mail program attach a local file or send where the person cannot see. None
// when `address` is not a mail address or its recipients, once decoded, hold a "?" or a
// control character (a line feed would start another header); a cc that does is dropped.
[[nodiscard]] std::optional<QUrl> mailLink(const QUrl &address);

// The address to hand to the desktop where mail may open too (a terminal's links, the
// desktop's own opener): a web address as it stands, a mail address rebuilt (mailLink),
// nothing for anything else. Links in agent text open only web addresses (isWeb).
[[nodiscard]] std::optional<QUrl> openable(const QUrl &address);

} // namespace LinkPolicy

} // namespace quenby
