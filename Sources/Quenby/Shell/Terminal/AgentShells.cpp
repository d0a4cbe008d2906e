#include "Shell/Terminal/AgentShells.h"

#include "Cloud/CloudHTTPClient.h"
#include "CommandLine/CloudCLIAttach.h"
#include "CommandLine/ShellSessions.h"
#include "Platform/AgentEndpoints.h"
#include "Shell/Models/PlatformModel.h"

#include <QDir>
#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcAgentShells, "terminal.shells")

// Runs one ending with its own copy of the ender: a coroutine's parameters live in its frame,
// so what the ender holds lasts as long as the ending, after the caller has returned.
QCoro::Task<void> endShellWith(AgentShells::Ender ender, CloudHTTPClient client, QString agent, QString session)
{
    co_await ender(std::move(client), std::move(agent), std::move(session));
}

} // namespace

const QString &AgentShells::firstSession()
{
    return ShellSessions::first;
}

AgentShells::AgentShells(Services services)
    : m_services(std::move(services))
{ }

AgentShells::~AgentShells() = default;

AgentShells &AgentShells::shared()
{
    static AgentShells shells;
    return shells;
}

void AgentShells::setServices(Services services)
{
    m_services = std::move(services);
}

QString AgentShells::key(const QString &agent, const QString &name)
{
    return agent + u'/' + name;
}

std::shared_ptr<TerminalSession> AgentShells::session(const QString &agent, const QString &name, bool ready)
{
    const QString slot = key(agent, name);
    if (const auto found = m_sessions.find(slot); found != m_sessions.end() && !found->second->exitCode())
        return found->second;
    if (ready)
        m_early.remove(slot);
    else
        m_early.insert(slot);
    auto made = std::make_shared<TerminalSession>(
        m_services.home.isEmpty() ? QDir::homePath() : m_services.home, m_services.terminal);
    made->setSurfaceCommand(CloudCLI::attachSurface(agent, m_services.binary, true, name));
    m_sessions[slot] = made;
    return made;
}

bool AgentShells::has(const QString &agent, const QString &name) const
{
    return m_sessions.contains(key(agent, name));
}

bool AgentShells::stale(const QString &agent, const QString &name) const
{
    const QString slot = key(agent, name);
    const auto found = m_sessions.find(slot);
    if (found == m_sessions.end())
        return false;
    return m_early.contains(slot) || found->second->exitCode().has_value();
}

bool AgentShells::early(const QString &agent, const QString &name) const
{
    return m_early.contains(key(agent, name));
}

void AgentShells::close(const QString &agent, const QString &name)
{
    const auto found = m_sessions.find(key(agent, name));
    if (found == m_sessions.end())
        return;
    const std::shared_ptr<TerminalSession> session = found->second;
    m_sessions.erase(found);
    // The early mark stays until the agent is ready: a session made now would still be early.
    session->free();
}

void AgentShells::end(const QString &agent, const QString &name, const PlatformModel &platform)
{
    // "shell-1" and names that are no shell attach to the first shell, which is never ended.
    const std::optional<QString> valid = ShellSessions::valid(name);
    if (!valid || *valid == firstSession())
        return;
    std::optional<CloudHTTPClient> client;
    try {
        client.emplace(platform.client());
    } catch (const std::exception &failure) {
        qCDebug(lcAgentShells) << "shell left running, no platform client:" << failure.what();
        return;
    }
    Ender ender = m_services.ender;
    if (!ender) {
        ender = [](CloudHTTPClient use, QString id, QString session) {
            return AgentEndpoints::endShell(std::move(use), std::move(id), std::move(session));
        };
    }
    QCoro::Task<void> ending = endShellWith(std::move(ender), std::move(*client), agent, *valid);
}

void AgentShells::reset()
{
    for (auto &[slot, session] : m_sessions)
        session->free();
    m_sessions.clear();
    m_early.clear();
}

} // namespace quenby
