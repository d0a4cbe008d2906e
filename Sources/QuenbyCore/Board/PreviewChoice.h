#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class QUrl;

namespace quenby {

struct CloudForwardedPort;

// Which port a web preview opens, and which of its links stay in it.
namespace PreviewChoice {

// The ports tried first, in this order.
inline constexpr std::array<int, 8> usual { 3000, 5173, 8080, 4321, 4000, 8000, 5000, 8888 };

// The asked port when it listens, else the first usual port that listens, else the smallest
// listening port; none with nothing listening.
[[nodiscard]] std::optional<int> port(std::optional<int> asked, const QList<int> &listening);

// "localhost", or "localhost:" + port + path ("/" and an empty path add nothing).
[[nodiscard]] QString address(std::optional<int> port, const std::optional<QString> &path);

// The forward's own loopback address with a path and query; none when they form no URL.
[[nodiscard]] std::optional<QUrl> url(const CloudForwardedPort &port,
    const std::optional<QString> &path);

// A link with the scheme http or https, in any case.
[[nodiscard]] bool opensOutside(const QUrl &url);

// A link to the forward's own local port on loopback, or an about: page.
[[nodiscard]] bool stays(const QUrl &url, const CloudForwardedPort &port);

// The path ("/" when empty), then "?" and the query when there is one.
[[nodiscard]] QString path(const QUrl &url);

} // namespace PreviewChoice

} // namespace quenby
