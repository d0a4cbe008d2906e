#pragma once

#include "Shell/Agent/AgentInspectorButton.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quenby {

class KitButton;

// The bottom of the agent's side panel ("agent-inspector-actions"): the primary action's
// button across the width, then the other actions two to a row, 8 points apart; a row's empty
// slot is a clear filler. Buttons are kept while the actions stay the same, so one being pressed is never replaced
// under the pointer; they are made afresh only when the actions change.
class AgentInspectorActions final : public QWidget
{
    Q_OBJECT

public:
    using Slot = std::optional<AgentInspectorButton>;

    struct Props
    {
        std::optional<AgentInspectorButton> primary;
        QList<QList<Slot>> rows;
        std::function<void(const AgentInspector::Action &)> run;
    };

    static constexpr int spacing = 8;
    static constexpr int fillerHeight = 28;

    explicit AgentInspectorActions(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Every button, the primary first, then row by row.
    [[nodiscard]] QList<KitButton *> buttons() const { return m_buttons; }
    // The button showing `action`, or null.
    [[nodiscard]] KitButton *button(AgentInspector::Action::Case action) const;

private:
    // The actions slot by slot: the shape that decides whether buttons are made afresh.
    [[nodiscard]] static QList<std::optional<AgentInspector::Action>> shape(const Props &props);
    [[nodiscard]] QList<Slot> allSlots() const;
    void rebuild();
    void restyle();

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_grid = nullptr;
    QList<KitButton *> m_buttons;
};

} // namespace quenby
