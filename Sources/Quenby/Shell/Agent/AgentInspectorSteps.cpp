/*
 * Shows a move as a titled step list inside a padded panel. The constructor builds the widgets and
 * ends in setProps(), which writes the title and total and hands the list the rows that steps()
 * derives from the move. steps() is static and reads nothing but its argument, so it can be used
 * without a widget.
 */
#include "Shell/Agent/AgentInspectorSteps.h"

#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentInspectorSteps::AgentInspectorSteps(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-move-steps"_s);
    m_title = new MonoLabel({ .color = WorkspaceTheme::Token::text3 });
    m_total = KitText::label(QString(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    m_list = new StepList({ .size = stepSize });

    auto *content = new QWidget;
    using namespace KitLayout;
    Column({ Row({ m_title, Stretch {}, m_total }), Space { 6 }, m_list }).attachTo(content);
    auto *panel = new KitPanel({ .padding = QMargins(14, 12, 14, 8) }, content);
    Column({ panel }).attachTo(this);
    setProps(std::move(props));
}

void AgentInspectorSteps::setProps(Props props)
{
    m_props = std::move(props);
    // This branch returns before the optional is read below. The list gets props without steps,
    // and stepSize is passed again because a size left out would fall back to the list's default.
    if (!m_props.moving) {
        m_list->setProps({ .size = stepSize });
        return;
    }
    const AgentInspector::Moving &moving = *m_props.moving;
    m_title->setProps({ .text = moving.title, .color = WorkspaceTheme::Token::text3 });
    m_total->setText(moving.total.value_or(QString()));
    m_total->setVisible(moving.total.has_value());
    m_list->setProps({ .steps = steps(moving), .size = stepSize });
}

QList<StepList::Step> AgentInspectorSteps::steps(const AgentInspector::Moving &moving)
{
    QList<StepList::Step> steps;
    // Ids are positions: three lines get 0, 1 and 2. A line keeps its id between two calls as long
    // as nothing is added, removed or reordered before it.
    int id = 0;
    for (const MoveSteps::Line &line : moving.lines) {
        StepList::Step step { .id = id++, .title = line.title, .detail = line.detail, .time = line.time };
        switch (line.state) {
        case MoveSteps::Line::State::done:
            step.state = StepList::Step::State::done;
            break;
        case MoveSteps::Line::State::now:
            step.state = StepList::Step::State::now;
            // Progress belongs to the whole move, so it is copied to a line in this state and left
            // at its default for the others.
            step.progress = moving.progress;
            break;
        case MoveSteps::Line::State::later:
            step.state = StepList::Step::State::later;
            break;
        case MoveSteps::Line::State::failed:
            step.state = StepList::Step::State::now;
            break;
        }
        steps.append(step);
    }
    return steps;
}

} // namespace quenby
