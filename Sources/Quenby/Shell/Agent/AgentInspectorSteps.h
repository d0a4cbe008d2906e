#pragma once

#include "Presentation/AgentInspector.h"
#include "Shell/Kit/StepList.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class MonoLabel;

// The steps of a move under way in the agent's side panel, on an inset panel: the move's title
// and its time so far, then one line per step. A failed step shows as the step being worked on,
// without a meter; only the step being worked on carries the move's progress.
class AgentInspectorSteps final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<AgentInspector::Moving> moving;
    };

    static constexpr qreal stepSize = 13;

    explicit AgentInspectorSteps(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The step list's steps for a move.
    [[nodiscard]] static QList<StepList::Step> steps(const AgentInspector::Moving &moving);

    [[nodiscard]] StepList *list() const { return m_list; }

private:
    Props m_props;
    MonoLabel *m_title = nullptr;
    QLabel *m_total = nullptr;
    StepList *m_list = nullptr;
};

} // namespace quenby
