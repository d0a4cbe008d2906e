/*
 * Refuses ids that cannot travel, then percent-encodes the rest; the encoded bytes are all ASCII,
 * so reading them as Latin-1 loses nothing.
 */
#include "McpConnectionId.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace quenby::McpConnectionId {

bool canTravel(const QString &id)
{
    return !id.isEmpty() && id != u"."_s && id != u".."_s && id.isValidUtf16();
}

std::optional<QString> escaped(const QString &id)
{
    if (!canTravel(id))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace quenby::McpConnectionId
