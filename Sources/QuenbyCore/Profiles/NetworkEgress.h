#pragma once

#include <QString>

#include <optional>

namespace quenby {

// How far a profile's agents may reach the network: every site, or only the allowed names.
enum class NetworkEgress { open, allowlist };

namespace NetworkEgressText {

// "open" or "allowlist", as stored under "software" → "egress".
[[nodiscard]] QString raw(NetworkEgress egress);
// Exactly one of the two stored texts, compared case-sensitively; none for anything else.
[[nodiscard]] std::optional<NetworkEgress> fromRaw(const QString &raw);

} // namespace NetworkEgressText
} // namespace quenby
