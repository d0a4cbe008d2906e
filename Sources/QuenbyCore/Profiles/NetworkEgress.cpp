/*
 * Converts the network mode to its stored text and back; both directions must use the same two
 * words, or a stored mode couldn't be read again.
 */
#include "Profiles/NetworkEgress.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::NetworkEgressText {

QString raw(NetworkEgress egress)
{
    return egress == NetworkEgress::allowlist ? u"allowlist"_s : u"open"_s;
}

std::optional<NetworkEgress> fromRaw(const QString &raw)
{
    if (raw == u"open"_s)
        return NetworkEgress::open;
    if (raw == u"allowlist"_s)
        return NetworkEgress::allowlist;
    return std::nullopt;
}

} // namespace quenby::NetworkEgressText
