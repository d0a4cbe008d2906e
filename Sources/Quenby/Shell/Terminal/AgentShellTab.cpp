#include "Shell/Terminal/AgentShellTab.h"

#include "Platform/PlatformWords.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Terminal/AgentShellNote.h"
#include "Shell/Terminal/AgentShellSurface.h"
#include "Shell/Terminal/AgentShells.h"
#include "Shell/Terminal/AgentStillTerminal.h"
#include "Shell/Terminal/TerminalSession.h"
#include "Design/WorkspaceTheme.h"


using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kShellSentenceWidth = 460;
constexpr qreal kShellSentenceSize = 14;
constexpr qreal kShellWaitSize = 13;

} // namespace

const QString AgentShellTab::startingSentence = u"Starting. Its terminal opens when it's ready."_s;
const QString AgentShellTab::movingSentence = u"Moving. Its terminal opens when it's there."_s;
const QString AgentShellTab::asleepSentence = u"Asleep. Opening its terminal wakes it."_s;
const QString AgentShellTab::openTerminalTitle = u"Open terminal"_s;

AgentShellTab::AgentShellTab(Props props, QWidget *parent)
    : AgentTabHost(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"agent-shell-tab"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(false);
    rebuild();
}

AgentShellTab::~AgentShellTab() = default;

AgentShells &AgentShellTab::shells() const
{
    return m_props.shells ? *m_props.shells : AgentShells::shared();
}

void AgentShellTab::setProps(Props props)
{
    const bool couldTalk = m_props.agent.state.canTalk();
    m_props = std::move(props);
    const bool canTalk = m_props.agent.state.canTalk();
    if (!couldTalk && canTalk && m_props.live && shells().stale(m_props.agent.id, m_props.session)) {
        shells().close(m_props.agent.id, m_props.session);
        ++m_attempt;
    }
    rebuild();
}

void AgentShellTab::setAsked(bool asked)
{
    if (m_asked == asked)
        return;
    m_asked = asked;
    rebuild();
}

void AgentShellTab::setAttempt(int attempt)
{
    if (m_attempt == attempt)
        return;
    m_attempt = attempt;
    rebuild();
}

AgentShellTab::Shows AgentShellTab::shows(const PlatformAgentState &state, bool live, bool has, bool asked)
{
    switch (state.value()) {
    case PlatformAgentState::terminated:
    case PlatformAgentState::created:
    case PlatformAgentState::failed:
        return Shows::sentence;
    default:
        break;
    }
    if (!live)
        return Shows::still;
    // A shell already made keeps showing while its agent starts, moves or sleeps.
    if (has)
        return Shows::surface;
    switch (state.value()) {
    case PlatformAgentState::starting:
        return Shows::starting;
    case PlatformAgentState::moving:
        return Shows::moving;
    case PlatformAgentState::suspended:
    case PlatformAgentState::archived:
        return asked ? Shows::surface : Shows::asleep;
    default:
        return Shows::surface;
    }
}

QStringList AgentShellTab::stillLines(const QString &session)
{
    if (session == u"shell-2"_s) {
        return { u"$ npm test -- --watch"_s, QString(), u" PASS  src/billing/catalog.test.ts"_s,
            u" PASS  src/routes/prices.test.ts"_s, QString(), u"Tests: 41 passed, 41 total"_s,
            u"Watching for file changes\u2026"_s };
    }
    if (session == u"shell-3"_s) {
        return { u"$ tail -f logs/api.log"_s, u"12:04:11 GET /prices 200 14ms"_s, u"12:04:12 POST /checkout 201 88ms"_s,
            u"12:04:15 GET /prices 200 9ms"_s };
    }
    return { u"$ git status"_s, u"On branch main"_s, u"Your branch is up to date with 'origin/main'."_s, QString(),
        u"$ npm run dev"_s, u"  VITE v6.0.3  ready in 412 ms"_s, u"  \u279C  Local:   http://localhost:5173/"_s,
        u"$ "_s };
}

void AgentShellTab::rebuild()
{
    const PlatformAgent &agent = m_props.agent;
    const Shows next = shows(agent.state, m_props.live, shells().has(agent.id, m_props.session), m_asked);

    if (next == Shows::surface) {
        std::shared_ptr<TerminalSession> session = shells().session(agent.id, m_props.session, agent.state.canTalk());
        auto *surface = qobject_cast<AgentShellSurface *>(content());
        if (m_showing == Shows::surface && surface && m_builtAttempt == m_attempt && session == m_surfaceSession) {
            surface->setProps(
                { .session = session, .appearance = m_props.appearance, .reconnect = [this] { reconnect(); } });
            return;
        }
        m_showing = next;
        m_builtAttempt = m_attempt;
        m_surfaceSession = session;
        auto *made = new AgentShellSurface(
            { .session = std::move(session), .appearance = m_props.appearance, .reconnect = [this] { reconnect(); } },
            this);
        KitIdentity::setIdentifier(*made, u"agent-shell"_s);
        replace(made);
        return;
    }

    m_surfaceSession.reset();
    m_builtAttempt = -1;
    m_showing = next;
    switch (next) {
    case Shows::sentence:
        replace(new AgentShellNote({ .text = PlatformWords::notTalking(agent.state),
                                       .size = kShellSentenceSize,
                                       .maxWidth = kShellSentenceWidth },
            this));
        break;
    case Shows::still:
        replace(new AgentStillTerminal({ .lines = stillLines(m_props.session), .framed = false }, this));
        break;
    case Shows::starting:
        replace(new AgentShellNote({ .text = startingSentence, .size = kShellWaitSize }, this));
        break;
    case Shows::moving:
        replace(new AgentShellNote({ .text = movingSentence, .size = kShellWaitSize }, this));
        break;
    case Shows::asleep:
        replace(new AgentShellNote({ .text = asleepSentence,
                                       .size = kShellWaitSize,
                                       .tone = AgentShellNote::Tone::lead,
                                       .button = openTerminalTitle,
                                       .action = [this] { setAsked(true); } },
            this));
        break;
    case Shows::surface:
        break;
    }
}

void AgentShellTab::reconnect()
{
    shells().close(m_props.agent.id, m_props.session);
    // Runs from the old surface's own button: it goes on a later turn of the loop.
    setAttempt(m_attempt + 1);
}

} // namespace quenby
