#include "Shell/Terminal/AgentTerminals.h"

#include "CommandLine/CloudCLIAttach.h"

#include <QDir>

#include <utility>

namespace quenby {

AgentTerminals::AgentTerminals(Services services)
    : m_services(std::move(services))
{ }

AgentTerminals::~AgentTerminals() = default;

AgentTerminals &AgentTerminals::shared()
{
    static AgentTerminals terminals;
    return terminals;
}

void AgentTerminals::setServices(Services services)
{
    m_services = std::move(services);
}

std::shared_ptr<TerminalSession> AgentTerminals::session(const QString &agent)
{
    if (const auto found = m_sessions.find(agent); found != m_sessions.end() && !found->second->exitCode())
        return found->second;
    auto made = std::make_shared<TerminalSession>(
        m_services.home.isEmpty() ? QDir::homePath() : m_services.home, m_services.terminal);
    made->setSurfaceCommand(CloudCLI::attachSurface(agent, m_services.binary, false, std::nullopt));
    m_sessions[agent] = made;
    return made;
}

bool AgentTerminals::has(const QString &agent) const
{
    return m_sessions.contains(agent);
}

void AgentTerminals::close(const QString &agent)
{
    const auto found = m_sessions.find(agent);
    if (found == m_sessions.end())
        return;
    const std::shared_ptr<TerminalSession> session = found->second;
    m_sessions.erase(found);
    session->free();
}

void AgentTerminals::reset()
{
    for (auto &[agent, session] : m_sessions)
        session->free();
    m_sessions.clear();
}

} // namespace quenby
