#pragma once

#include "Platform/PlatformAgent.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quenby {

class AgentSettingsNoticeLine;
class KitWrapText;
class PlatformModel;
class SetupOutputDisclosure;

// The notices about one agent's own settings and its last start: settings changed since it
// started (with "Restart to apply"), what went wrong setting up its machine (with "Retry"),
// the output of the setup step that failed, folded at first, and the platform's answer to
// the agent's last restart, wherever it was asked for. Each restart button asks the platform
// model for a restart without a question; the model marks the agent as restarting meanwhile,
// so every block showing the agent turns busy, and keeps the answer, which the block shows
// while the agent stays as it was.
//
// It shows nothing, and hides itself, when none of its notices applies. Its own state is
// only whether the setup output is unfolded; the rest follows the agent record it is given
// and the model's restart state.
class AgentSettingsLines final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The agent's current record, as the caller has it.
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        // The startup row that failed at the agent's last start, when the caller shows the
        // startup list (which then shows the output, so the block leaves it out).
        std::optional<qint64> startupRow;
    };

    static constexpr int spacing = 6;

    explicit AgentSettingsLines(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the setup output is unfolded: false whenever a block is made.
    [[nodiscard]] bool showsOutput() const { return m_showsOutput; }
    void setShowsOutput(bool shows);

    // Whether any notice applies; the block is hidden while none does.
    [[nodiscard]] bool hasNotices() const { return m_hasNotices; }

    [[nodiscard]] AgentSettingsNoticeLine *restartLine() const { return m_restart; }
    [[nodiscard]] AgentSettingsNoticeLine *issuesLine() const { return m_issues; }
    [[nodiscard]] SetupOutputDisclosure *outputDisclosure() const { return m_output; }
    [[nodiscard]] KitWrapText *answerText() const { return m_answer; }

protected:
    bool event(QEvent *event) override;

private:
    void observe(PlatformModel *model);
    void followNotices();
    void refresh();
    void askRestart() const;

    Props m_props;
    bool m_showsOutput = false;
    bool m_hasNotices = false;
    bool m_hidSelf = false;
    QPointer<PlatformModel> m_model;
    QMetaObject::Connection m_asksChanged;
    QMetaObject::Connection m_underWayChanged;
    AgentSettingsNoticeLine *m_restart = nullptr;
    AgentSettingsNoticeLine *m_issues = nullptr;
    SetupOutputDisclosure *m_output = nullptr;
    KitWrapText *m_answer = nullptr;
};

} // namespace quenby
