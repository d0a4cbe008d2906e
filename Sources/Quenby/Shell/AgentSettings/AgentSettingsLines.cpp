/*
 * Shows up to four notices about an agent's settings and last start, and recomputes them as one
 * from the agent record, the startup row and the model's restart state. New props, a fold of the
 * output and the model's two restart signals all lead to refresh(), which fills the child widgets
 * and then lets followNotices() hide or show the whole block. A press on either restart button
 * only starts the restart. Its progress and answer come back through the model's signals, so no
 * result is handled at the press.
 */
#include "Shell/AgentSettings/AgentSettingsLines.h"

#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentSettingsNotice.h"
#include "Presentation/RestartAsks.h"
#include "Shell/AgentSettings/AgentSettingsNoticeLine.h"
#include "Shell/AgentSettings/SetupOutputDisclosure.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>

#include <QCoroTask>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentSettingsLines::AgentSettingsLines(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-settings-lines"_s);
    // Both lines share this one callback. setProps() on a line replaces its whole struct, so
    // refresh() copies the callback back out of the line's present props each time.
    const auto restart = [this] { askRestart(); };
    m_restart = new AgentSettingsNoticeLine({ .restart = restart }, this);
    KitIdentity::setIdentifier(*m_restart, u"agent-settings-changed"_s);
    m_issues = new AgentSettingsNoticeLine({ .restart = restart }, this);
    KitIdentity::setIdentifier(*m_issues, u"agent-settings-issues"_s);
    m_output = new SetupOutputDisclosure({ .toggle = [this](bool open) { setShowsOutput(open); } }, this);
    m_answer = new KitWrapText({}, this);
    KitIdentity::setIdentifier(*m_answer, u"agent-settings-restart-answer"_s);

    using namespace KitLayout;
    Column({ m_restart, m_issues, m_output, m_answer }, spacing).attachTo(this);
    // Last, because refresh() uses all four children without checking for null.
    setProps(std::move(props));
}

void AgentSettingsLines::setProps(Props props)
{
    m_props = std::move(props);
    // Before refresh(), which reads the guarded m_model rather than the raw pointer in the props.
    observe(m_props.model);
    refresh();
}

void AgentSettingsLines::setShowsOutput(bool shows)
{
    if (m_showsOutput == shows)
        return;
    m_showsOutput = shows;
    refresh();
}

void AgentSettingsLines::observe(PlatformModel *model)
{
    // Props arrive often with the same model. Returning here keeps one connection per signal,
    // where connecting again would run refresh() several times for one change.
    if (m_model == model)
        return;
    disconnect(m_asksChanged);
    disconnect(m_underWayChanged);
    m_model = model;
    if (!model)
        return;
    m_asksChanged = connect(model, &PlatformModel::restartAsksChanged, this, &AgentSettingsLines::refresh);
    m_underWayChanged = connect(model, &PlatformModel::restartsUnderWayChanged, this, &AgentSettingsLines::refresh);
}

void AgentSettingsLines::refresh()
{
    const PlatformAgent &agent = m_props.agent;
    const AgentSettingsNotice notice = AgentSettingsNotice::of(agent, m_props.startupRow);
    const std::optional<AgentRestartOutcome> answer
        = m_model ? m_model->restartAsks().answer(agent) : std::optional<AgentRestartOutcome>();
    // A restart asked for already stands for the agent as it is now; one that failed may be
    // asked again.
    const bool offered = notice.canRestart && (!answer || !answer->isUnderWay());
    // Independent of `offered`: a restart under way with no answer yet keeps the button in place,
    // disabled, while an answer that is under way takes the button and its dot off the line.
    const bool busy = m_model && m_model->restartsUnderWay().contains(agent.id);

    if (notice.restart) {
        m_restart->setProps({ .sentence = *notice.restart,
            .button = AgentSettingsCopy::restart.toString(),
            .offered = offered,
            .busy = busy,
            .restart = m_restart->props().restart });
    }
    m_restart->setVisible(notice.restart.has_value());

    if (notice.issues) {
        m_issues->setProps({ .sentence = *notice.issues,
            .button = AgentSettingsCopy::retry.toString(),
            .offered = offered,
            .busy = busy,
            .restart = m_issues->props().restart });
    }
    m_issues->setVisible(notice.issues.has_value());

    // The output belongs to the issues line and never shows without it.
    const bool showsDisclosure = notice.issues.has_value() && notice.output.has_value();
    if (showsDisclosure) {
        // Starts from the present props so the toggle callback set in the constructor survives.
        SetupOutputDisclosure::Props output = m_output->props();
        output.output = *notice.output;
        output.open = m_showsOutput;
        m_output->setProps(std::move(output));
    }
    m_output->setVisible(showsDisclosure);

    // An outcome may have no sentence of its own; the answer row then stays hidden although an
    // answer exists.
    const std::optional<QString> answered = answer ? AgentSettingsNotice::answered(*answer) : std::nullopt;
    if (answered) {
        const bool failed = answer->kind() == AgentRestartOutcome::failed;
        m_answer->setProps({ .runs = { { *answered, WorkspaceFont::font(12) } },
            .color = failed ? WorkspaceTheme::Token::bad : WorkspaceTheme::Token::text3 });
        m_answer->setAccessibleName(*answered);
    }
    m_answer->setVisible(answered.has_value());

    m_hasNotices = notice.restart || notice.issues || answered;
    followNotices();
    updateGeometry();
}

void AgentSettingsLines::followNotices()
{
    // Only a block this code hid is shown again, and only inside a parent: showing a block
    // without one would open a window. One its owner hid stays hidden.
    if (!m_hasNotices) {
        // Also hides again a block that someone else showed while it had no notices, and marks it
        // as hidden from here so a later notice may bring it back.
        if (!m_hidSelf || !isHidden()) {
            m_hidSelf = true;
            hide();
        }
    } else if (m_hidSelf && parentWidget()) {
        m_hidSelf = false;
        show();
    }
}

bool AgentSettingsLines::event(QEvent *event)
{
    // Notices that came while the block had no parent could not show it; gaining a parent is the
    // moment to try again.
    if (event->type() == QEvent::ParentChange)
        followNotices();
    return QWidget::event(event);
}

void AgentSettingsLines::askRestart() const
{
    if (!m_model)
        return;
    // Not tied to this block: the restart completes and is recorded even if the block goes.
    // The outcome comes back through the model's restart answers.
    QCoro::Task<AgentRestartOutcome> restarting = m_model->restart(m_props.agent.id);
}

} // namespace quenby
