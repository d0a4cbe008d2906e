#pragma once

#include "Shell/Terminal/AgentTabHost.h"

#include "Design/AppAppearance.h"
#include "Platform/PlatformAgent.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace quenby {

class AgentShells;
class TerminalSession;

// One shell tab of an agent's terminal area: the live shell of its name on the agent's
// machine, or what stands in for it while the agent cannot have one (ended, starting,
// moving, asleep), or a still picture on sample pages. A shell made before the agent could
// take messages is rebuilt once it can.
class AgentShellTab final : public AgentTabHost
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformAgent agent;
        AppAppearance appearance = AppAppearance::system;
        // False on sample pages: no shell is ever made.
        bool live = true;
        // The shell's name, the tab's name.
        QString session;
        // Null means AgentShells::shared().
        AgentShells *shells = nullptr;
    };

    // What the tab shows, in the order it is decided.
    enum class Shows { sentence, still, starting, moving, asleep, surface };

    static const QString startingSentence;
    static const QString movingSentence;
    static const QString asleepSentence;
    static const QString openTerminalTitle; // "Open terminal"

    explicit AgentShellTab(Props props, QWidget *parent = nullptr);
    ~AgentShellTab() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Takes new props; when the agent has just become able to take messages and its shell
    // was made too early or has ended, the shell is made again.
    void setProps(Props props);

    // The person asked to open the terminal of a sleeping agent.
    [[nodiscard]] bool asked() const { return m_asked; }
    void setAsked(bool asked);
    // The surface's identity: raising it throws the surface away and builds a new one.
    [[nodiscard]] int attempt() const { return m_attempt; }
    void setAttempt(int attempt);

    [[nodiscard]] static Shows shows(const PlatformAgentState &state, bool live, bool has, bool asked);
    [[nodiscard]] Shows showing() const { return m_showing; }
    // The still picture's lines for a shell name.
    [[nodiscard]] static QStringList stillLines(const QString &session);

    // The session the surface shows, when it shows one.
    [[nodiscard]] std::shared_ptr<TerminalSession> surfaceSession() const { return m_surfaceSession; }

private:
    [[nodiscard]] AgentShells &shells() const;
    void rebuild();
    void reconnect();
    // A live surface is inset from the edges; everything else fills the tab.
    void replace(QWidget *content) { AgentTabHost::replace(content, m_showing == Shows::surface); }

    Props m_props;
    bool m_asked = false;
    int m_attempt = 0;
    Shows m_showing = Shows::sentence;
    // What the content was built for, so a redraw that changes nothing keeps it.
    int m_builtAttempt = -1;
    QString m_builtText;
    std::shared_ptr<TerminalSession> m_surfaceSession;
};

} // namespace quenby
