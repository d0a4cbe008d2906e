#pragma once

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
// What a link in a conversation or a skill page may open: web or mail.
[[nodiscard]] bool isLink(const QUrl &address);

} // namespace LinkPolicy

} // namespace quenby
