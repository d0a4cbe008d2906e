#pragma once

#include "Conversation/ConversationModel.h"

#include <QString>
#include <QStringView>

namespace quenby {

struct ConversationRefusal;

// The sentences of an agent's conversation: card and header states, approval and stop hints,
// and the sentence for every refusal the conversation service can send.
namespace ConversationWords {

// The one-line state of an agent on its board card.
inline constexpr QStringView cardWorking = u"Working on it.";
inline constexpr QStringView cardIdle = u"Waiting for a message.";
inline constexpr QStringView cardNeedsYou = u"Waiting for your answer.";
inline constexpr QStringView cardAsleep = u"Asleep. A message wakes it.";

inline constexpr QStringView needsOK = u"Needs your OK";
inline constexpr QStringView deny = u"Deny";
// The allowing answers in this application's own words, by the option's kind: an agent's
// label could say anything ("Deny" on an option that always allows).
inline constexpr QStringView allowOnce = u"Allow once";
inline constexpr QStringView alwaysAllow = u"Always allow";
inline constexpr QStringView allow = u"Allow";
// An option of a kind this application does not know: it may allow or refuse, so it is
// called neither.
inline constexpr QStringView otherAnswer = u"Other answer";
// A board card's one line cannot show all of a request; it is answered on the agent's page.
inline constexpr QStringView reviewInChat = u"Review in chat";
inline constexpr QStringView escToStop = u"Esc to stop";
inline constexpr QStringView openChat = u"Open chat";

// The conversation's state as the chat header names it.
[[nodiscard]] QString state(const ConversationModel::Status &status, bool running, bool starting);

// The note beside the one line of a detail that has more: "1 more line", "3 more lines".
[[nodiscard]] QString moreLines(int count);

// The sentence for a refusal code; codes it does not list get a general sentence.
[[nodiscard]] QString refused(const QString &code);

// The sentence for a whole refusal: an unavailable agent's reason, when it has a sentence of
// its own, says more than the code does.
[[nodiscard]] QString refused(const ConversationRefusal &refusal);

} // namespace ConversationWords
} // namespace quenby
