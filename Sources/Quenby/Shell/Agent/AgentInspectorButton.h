#pragma once

#include "Presentation/AgentInspector.h"
#include "Shell/Kit/KitButton.h"

#include <QString>

#include <optional>

namespace quenby {

struct PlatformAgent;

// How the side panel draws one of its actions: the title, the button style, whether it can be
// pressed now, the help shown on hovering it and its identifier. Worked out afresh on every
// draw from the panel's content, the agent record and the two things under way that change a
// button while they run: a restart the platform model lists for the agent, and a cancel of its
// move asked from this panel.
struct AgentInspectorButton
{
    AgentInspector::Action action;
    QString title;
    KitButton::Style style = KitButton::Style::outline;
    bool enabled = true;
    std::optional<QString> help;
    std::optional<QString> identifier;

    // The help of Cancel move when nothing blocks it, or when the blocking code has no sentence.
    static constexpr QStringView cancelHelp = u"Stops the move; it stays where it was";
    static constexpr QStringView cancellingTitle = u"Cancelling…";

    // The button of `action`; `first` only for the panel's primary action.
    [[nodiscard]] static AgentInspectorButton of(const AgentInspector::Action &action, bool first,
        const AgentInspector &content, const PlatformAgent &agent, bool restarting, bool cancelling);

    friend bool operator==(const AgentInspectorButton &, const AgentInspectorButton &) = default;
};

} // namespace quenby
