/*
 * Pairs a tab's terminal with the one it was opened from, holding both names to one rule.
 */
#include "CloudTerminalChoice.h"

#include "Pods/CloudTerminals.h"

namespace quenby {
namespace {

bool choiceNameAccepted(const QString &name)
{
    return name == CloudTerminals::agent || CloudTerminals::valid(name);
}

} // namespace

CloudTerminalChoice::CloudTerminalChoice(QString name, QString from)
    : m_name(std::move(name))
    , m_from(std::move(from))
{ }

std::optional<CloudTerminalChoice> CloudTerminalChoice::make(const QString &name, const QString &from)
{
    if (!choiceNameAccepted(name) || !choiceNameAccepted(from))
        return std::nullopt;
    return CloudTerminalChoice(name, from);
}

CloudTerminalChoice CloudTerminalChoice::first()
{
    return CloudTerminalChoice(CloudTerminals::agent.toString(), CloudTerminals::agent.toString());
}

std::optional<CloudTerminal> CloudTerminalChoice::terminal() const
{
    // Past this test the name is a valid identifier and m_from is "agent" or valid, since make
    // checked both, so CloudTerminal::make accepts them.
    if (m_name == CloudTerminals::agent)
        return std::nullopt;
    return CloudTerminal::make(m_name, m_from);
}

} // namespace quenby
