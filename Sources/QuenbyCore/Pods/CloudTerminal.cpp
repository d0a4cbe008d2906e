/*
 * Builds a terminal from two texts: make checks both against the identifier rule before it calls
 * the private constructor, which checks nothing itself.
 */
#include "CloudTerminal.h"

#include "Pods/CloudTerminals.h"

namespace quenby {

CloudTerminal::CloudTerminal(QString id, QString from)
    : m_id(std::move(id))
    , m_from(std::move(from))
{ }

std::optional<CloudTerminal> CloudTerminal::make(const QString &id, const QString &from)
{
    if (!CloudTerminals::valid(id))
        return std::nullopt;
    if (from != CloudTerminals::agent && !CloudTerminals::valid(from))
        return std::nullopt;
    return CloudTerminal(id, from);
}

} // namespace quenby
