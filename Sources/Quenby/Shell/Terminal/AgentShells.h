#pragma once

#include "Shell/Terminal/TerminalSession.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quenby {

class CloudHTTPClient;
class PlatformModel;

// The terminals of an agent's named shells ("shell", "shell-2"...), kept for the life of the
// process so a shell and its attach command keep running while its page is not shown. Each
// runs this same executable attached to the shell of its name on the agent's machine. One
// registry per process, reached through shared() and handed its services by the composition
// root; tests make their own. Main thread only.
class AgentShells final
{
public:
    // Ends one extra shell on the agent's machine; AgentEndpoints::endShell in the application.
    using Ender = std::function<QCoro::Task<void>(CloudHTTPClient client, QString agent, QString session)>;

    struct Services
    {
        TerminalSession::Services terminal;
        // The executable the shells run in command-line mode; none runs "larkwell" from PATH.
        std::optional<QString> binary;
        // Where each shell's local program starts; the person's home folder when empty.
        QString home;
        // Null means AgentEndpoints::endShell.
        Ender ender;
    };

    // The first shell's name, "shell": closing its tab never ends it on the agent's machine.
    static const QString &firstSession();

    explicit AgentShells(Services services = {});
    ~AgentShells();

    // The process's one registry.
    [[nodiscard]] static AgentShells &shared();
    void setServices(Services services);
    [[nodiscard]] const Services &services() const { return m_services; }

    // "<agent>/<name>".
    [[nodiscard]] static QString key(const QString &agent, const QString &name);

    // The shell's session, made when there is none or its program has ended. `ready` is
    // whether the agent can take messages now: a session made before it can is rebuilt later.
    [[nodiscard]] std::shared_ptr<TerminalSession> session(const QString &agent, const QString &name, bool ready);
    [[nodiscard]] bool has(const QString &agent, const QString &name) const;
    // Whether the registered session must be rebuilt: made early, or its program has ended.
    [[nodiscard]] bool stale(const QString &agent, const QString &name) const;
    // Whether the shell's session was made while the agent could not take messages.
    [[nodiscard]] bool early(const QString &agent, const QString &name) const;
    // Drops the shell's session and ends its local program.
    void close(const QString &agent, const QString &name);
    // Asks the agent's machine to end the shell, on its own task that nothing waits for.
    // Nothing for the first shell, for a name that is no extra shell (those attach to the
    // first), or when no platform client can be made.
    void end(const QString &agent, const QString &name, const PlatformModel &platform);

    // Forgets every session (tests); their programs end.
    void reset();

private:
    Services m_services;
    std::map<QString, std::shared_ptr<TerminalSession>> m_sessions;
    QSet<QString> m_early;
};

} // namespace quenby
