#pragma once

#include "Shell/Terminal/TerminalSession.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace quenby {

// The agent's own terminal, one per agent: this same executable attached to the terminal in
// which the agent's runtime runs. It is kept while the person leaves and revisits the agent's
// page, until the page goes back to chat; once its program has ended, the next ask attaches
// anew. One registry per process, reached through shared() and handed its services by the
// composition root; tests make their own. Main thread only.
class AgentTerminals final
{
public:
    struct Services
    {
        TerminalSession::Services terminal;
        // The executable the terminals run in command-line mode; none runs "larkwell" from PATH.
        std::optional<QString> binary;
        // Where the local program starts; the person's home folder when empty.
        QString home;
    };

    explicit AgentTerminals(Services services = {});
    ~AgentTerminals();

    [[nodiscard]] static AgentTerminals &shared();
    void setServices(Services services);
    [[nodiscard]] const Services &services() const { return m_services; }

    // The agent's terminal: the same session while its program has not ended (also one that
    // could not start), else a new one.
    [[nodiscard]] std::shared_ptr<TerminalSession> session(const QString &agent);
    [[nodiscard]] bool has(const QString &agent) const;
    // Ends and forgets the agent's terminal, if there is one.
    void close(const QString &agent);

    // Forgets every session (tests); their programs end.
    void reset();

private:
    Services m_services;
    std::map<QString, std::shared_ptr<TerminalSession>> m_sessions;
};

} // namespace quenby
