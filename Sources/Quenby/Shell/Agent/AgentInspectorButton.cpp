/*
 * Builds the look of one side panel button from its action and the state around it. It starts from
 * an outlined, enabled button with the action's own title, then a switch over the action changes
 * only what differs. Nothing is kept between calls, so a restart or cancel that begins or ends
 * shows up only when the button is worked out again.
 */
#include "Shell/Agent/AgentInspectorButton.h"

#include "Cloud/CloudWords.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentSettingsCopy.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

AgentInspectorButton AgentInspectorButton::of(const AgentInspector::Action &action, bool first,
    const AgentInspector &content, const PlatformAgent &agent, bool restarting, bool cancelling)
{
    using Action = AgentInspector::Action;
    using Style = KitButton::Style;
    // The values follow the struct's declaration order: action, title, style, enabled, help,
    // identifier. A case that sets nothing, such as browseFiles, returns exactly these.
    AgentInspectorButton button { action, action.title(), Style::outline, true, std::nullopt, std::nullopt };
    switch (action.value()) {
    case Action::start:
    case Action::open:
    case Action::openChat:
        button.style = first ? Style::ink : Style::outline;
        break;
    case Action::move:
        button.title = Action::moveTitle(agent.placement);
        button.enabled = !restarting;
        break;
    case Action::showOnBoard:
    case Action::browseFiles:
    case Action::downloadFiles:
        break;
    case Action::end:
        button.style = Style::destructive;
        button.identifier = u"agent-end"_s;
        break;
    case Action::deleteAgent:
        button.style = Style::destructive;
        button.identifier = u"agent-delete"_s;
        break;
    case Action::cancelMove:
        if (cancelling)
            button.title = cancellingTitle.toString();
        // Either condition alone turns the button off. With a cancel under way and no block, it
        // reads the cancelling title, is off and still carries the usual help.
        button.enabled = !content.cancelBlockedBy && !cancelling;
        button.help = cancelHelp.toString();
        if (content.cancelBlockedBy) {
            // A failure made from the bare code, with no detail: only the code's own sentence.
            if (const std::optional<QString> sentence = CloudWords::ownSentence(*content.cancelBlockedBy))
                button.help = *sentence;
        }
        break;
    case Action::restart:
        if (restarting)
            button.title = AgentRestart::restarting.toString();
        button.enabled = !content.restartBlockedBy && !restarting;
        // A block's own text takes the place of the standard restart help, so a button that is off
        // can say why.
        button.help = content.restartBlockedBy.value_or(AgentSettingsCopy::restartHelp.toString());
        button.identifier = u"agent-restart"_s;
        break;
    }
    return button;
}

} // namespace quenby
