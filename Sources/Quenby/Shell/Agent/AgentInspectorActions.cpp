#include "Shell/Agent/AgentInspectorActions.h"

#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// An empty slot of a row: takes the room a button would, draws nothing.
class ActionsFiller final : public QWidget
{
public:
    ActionsFiller()
    {
        KitDecoration::hide(*this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMaximumHeight(AgentInspectorActions::fillerHeight);
    }
};

} // namespace

AgentInspectorActions::AgentInspectorActions(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"agent-inspector-actions"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    setProps(std::move(props));
}

void AgentInspectorActions::setProps(Props props)
{
    const bool reshaped = !m_grid || shape(props) != shape(m_props);
    m_props = std::move(props);
    if (reshaped)
        rebuild();
    else
        restyle();
}

KitButton *AgentInspectorActions::button(AgentInspector::Action::Case action) const
{
    const QList<Slot> shown = allSlots();
    qsizetype index = 0;
    for (const Slot &slot : shown) {
        if (!slot)
            continue;
        if (slot->action.value() == action)
            return m_buttons.value(index);
        ++index;
    }
    return nullptr;
}

QList<std::optional<AgentInspector::Action>> AgentInspectorActions::shape(const Props &props)
{
    QList<std::optional<AgentInspector::Action>> actions;
    actions.append(props.primary ? std::optional(props.primary->action) : std::nullopt);
    for (const QList<Slot> &row : props.rows) {
        // A row break, so two rows of one are not the same shape as one row of two.
        actions.append(std::nullopt);
        for (const Slot &slot : row)
            actions.append(slot ? std::optional(slot->action) : std::nullopt);
    }
    return actions;
}

QList<AgentInspectorActions::Slot> AgentInspectorActions::allSlots() const
{
    QList<Slot> all { m_props.primary };
    for (const QList<Slot> &row : m_props.rows)
        all.append(row);
    return all;
}

void AgentInspectorActions::rebuild()
{
    // The old buttons may be the one whose click brought us here: they go once it returns.
    if (m_grid) {
        m_grid->hide();
        m_grid->deleteLater();
    }
    m_buttons.clear();
    m_grid = new QWidget(this);
    auto *lines = new QVBoxLayout(m_grid);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);

    qsizetype index = 0;
    const auto make = [this, &index]() {
        const qsizetype at = index++;
        // The action is looked up at click time: the slot keeps its button while its words
        // and state change.
        auto *made = new KitButton({ .size = KitButton::Size::sm, .wide = true, .action = [this, at] {
                                        const QList<Slot> shown = allSlots();
                                        qsizetype seen = 0;
                                        for (const Slot &slot : shown) {
                                            if (slot && seen++ == at) {
                                                // A copy: the run may set new props, and with
                                                // them a new run, while it runs.
                                                const auto run = m_props.run;
                                                if (run)
                                                    run(slot->action);
                                                return;
                                            }
                                        }
                                    } });
        m_buttons.append(made);
        return made;
    };
    if (m_props.primary)
        KitOutsetItem::add(*lines, make());
    for (const QList<Slot> &row : m_props.rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing);
        for (const Slot &slot : row) {
            if (slot)
                KitOutsetItem::add(*line, make(), 1);
            else
                line->addWidget(new ActionsFiller, 1);
        }
        lines->addLayout(line);
    }
    m_column->insertWidget(0, m_grid);
    m_grid->setVisible(!m_buttons.isEmpty() || !m_props.rows.isEmpty());
    restyle();
}

void AgentInspectorActions::restyle()
{
    qsizetype index = 0;
    for (const Slot &slot : allSlots()) {
        if (!slot)
            continue;
        KitButton *shown = m_buttons.value(index++);
        if (!shown)
            continue;
        // A button whose words and style hold is left as it is, so another agent with the
        // same actions repaints none of them.
        if (shown->props().title != slot->title || shown->props().style != slot->style) {
            KitButton::Props props = shown->props();
            props.title = slot->title;
            props.style = slot->style;
            shown->setProps(std::move(props));
        }
        shown->setEnabled(slot->enabled);
        shown->setToolTip(slot->help ? PlainToolTip::of(*slot->help) : QString());
        KitIdentity::setIdentifier(*shown, slot->identifier.value_or(QString()));
        KitIdentity::setLabel(*shown, slot->title);
    }
}

} // namespace quenby
