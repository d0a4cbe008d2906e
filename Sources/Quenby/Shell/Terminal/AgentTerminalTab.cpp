#include "Shell/Terminal/AgentTerminalTab.h"

#include "Platform/PlatformWords.h"
#include "Shell/Agents/Renders/AgentsSamples.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentStillTerminal.h"
#include "Shell/Terminal/AgentTerminal.h"
#include "Shell/Terminal/AgentTerminals.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Design/WorkspaceTheme.h"


using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kAgentSentenceWidth = 460;
constexpr qreal kAgentSentenceSize = 14;

} // namespace

AgentTerminalTab::AgentTerminalTab(Props props, QWidget *parent)
    : AgentTabHost(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-terminal-tab"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rebuild();
}

AgentTerminalTab::~AgentTerminalTab() = default;

AgentTerminals &AgentTerminalTab::terminals() const
{
    return m_props.terminals ? *m_props.terminals : AgentTerminals::shared();
}

void AgentTerminalTab::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

AgentTerminalTab::Shows AgentTerminalTab::shows(const PlatformAgentState &state, bool live)
{
    if (!state.canTalk())
        return Shows::sentence;
    return live ? Shows::terminal : Shows::still;
}

void AgentTerminalTab::rebuild()
{
    const PlatformAgent &agent = m_props.agent;
    const Shows next = shows(agent.state, m_props.live);
    if (next == Shows::terminal) {
        // A session whose program ended is replaced by the registry: a fresh host shows it.
        std::shared_ptr<TerminalSession> session = terminals().session(agent.id);
        auto *host = qobject_cast<AgentTerminal *>(content());
        if (m_showing == next && host && session == m_session) {
            host->setProps({ .session = session, .appearance = m_props.appearance });
            return;
        }
        m_showing = next;
        m_session = session;
        auto *made = new AgentTerminal({ .session = std::move(session), .appearance = m_props.appearance }, this);
        KitIdentity::setIdentifier(*made, u"agent-terminal"_s);
        replace(made);
        return;
    }
    // The session stays in the registry: its program runs on while the agent cannot talk.
    m_session.reset();
    m_showing = next;
    if (next == Shows::sentence) {
        replace(new AgentShellNote({ .text = PlatformWords::notTalking(agent.state),
                                       .size = kAgentSentenceSize,
                                       .maxWidth = kAgentSentenceWidth },
            this));
    } else {
        replace(new AgentStillTerminal(
            { .lines = AgentsSamples::terminal(agent.name, agent.id), .framed = true }, this));
    }
}

} // namespace quenby
