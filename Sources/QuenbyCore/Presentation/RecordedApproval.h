#pragma once

#include "Presentation/PlatformWaiting.h"

#include <QStringView>

#include <optional>

namespace quenby {

struct ConversationState;
struct PlatformAgent;

// An approval the platform recorded while the agent sleeps: the chat shows it as a card with
// a button that wakes the agent, since a sleeping agent cannot be answered.
namespace RecordedApproval {

inline constexpr QStringView note = u"Asleep while it waits. Wake it to see what it asks and answer.";
inline constexpr QStringView wake = u"Wake to answer";

// The approval to show as a card: the agent's waiting one, but only while nothing was heard
// on its conversation — once the conversation speaks, it shows the approval itself.
[[nodiscard]] std::optional<PlatformWaiting> shown(
    const std::optional<PlatformAgent> &agent, const std::optional<ConversationState> &heard);

} // namespace RecordedApproval
} // namespace quenby
