#pragma once

#include "Shell/Terminal/AgentTabHost.h"

#include "Design/AppAppearance.h"
#include "Platform/PlatformAgent.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace quenby {

class AgentTerminals;
class TerminalSession;

// The agent's own terminal, where its runtime runs, as the agent page shows it in terminal
// mode: the live terminal while the agent can take a message, the sentence that says why not
// otherwise, and a still picture on sample pages.
class AgentTerminalTab final : public AgentTabHost
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        AppAppearance appearance = AppAppearance::system;
        // False on sample pages: no terminal is started.
        bool live = true;
        // Null means AgentTerminals::shared().
        AgentTerminals *terminals = nullptr;
    };

    enum class Shows { sentence, still, terminal };

    explicit AgentTerminalTab(Props props, QWidget *parent = nullptr);
    ~AgentTerminalTab() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] static Shows shows(const PlatformAgentState &state, bool live);
    [[nodiscard]] Shows showing() const { return m_showing; }

    [[nodiscard]] std::shared_ptr<TerminalSession> session() const { return m_session; }

private:
    [[nodiscard]] AgentTerminals &terminals() const;
    void rebuild();
    // A live terminal is inset from the edges; everything else fills the tab.
    void replace(QWidget *content) { AgentTabHost::replace(content, m_showing == Shows::terminal); }

    Props m_props;
    Shows m_showing = Shows::sentence;
    std::shared_ptr<TerminalSession> m_session;
};

} // namespace quenby
