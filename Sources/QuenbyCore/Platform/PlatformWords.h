#pragma once

#include "Platform/LastChanges.h"
#include "Platform/LastSaved.h"
#include "Platform/PlatformAgentState.h"
#include "Presentation/DeleteWords.h"

#include <QString>
#include <QStringView>

#include <optional>

class QDateTime;
class QTimeZone;

namespace quenby {

// The English wording the agent pages share: the agents list, one agent's page and its tabs,
// the board cards and the needs-you cards. Every function is pure.
namespace PlatformWords {

// How many days an ended agent's files stay; the end confirmation states it.
inline constexpr int endedRetentionDays = 30;

// The label of the end dialog's button while the end with save runs.
inline constexpr QStringView endSaving = u"Saving its last changes…";

// The display name of a runtime id; an id it does not know (letter case counts) unchanged.
[[nodiscard]] QString runtime(const QString &id);

// A compact duration such as "15m" in words ("15 min"; "s" and "h" likewise). A text whose
// last character is no unit, or whose rest is no whole number, comes back unchanged.
[[nodiscard]] QString duration(const QString &text);

// How long ago `date` was: "now" under 10 s (and for a date ahead of `now`), then whole
// seconds, minutes, hours or days ("42 s", "5 min", "3 h", "2 d").
[[nodiscard]] QString ago(const QDateTime &date, const QDateTime &now);
// The first moment after `now` at which `ago(date, ·)` reads otherwise: the next whole second,
// minute, hour or day of the age, or the tenth second for "now".
[[nodiscard]] QDateTime agoChangesAt(const QDateTime &date, const QDateTime &now);

// The sentence for the failure code an agent's record carries after a start did not work;
// a code no table knows gets a general one. None without a code.
[[nodiscard]] std::optional<QString> reason(const std::optional<QString> &code);

// What a person reads when the platform refused `action` ("move", "fork", "merge") on the agent
// named `agent` with `code`: a refusal saying the platform has no such agent ("not_found",
// or a 404 with no code of its own) names the agent and says so, since the connection
// itself answered; any other code gets the failure table's sentence, which is never the bare
// code.
[[nodiscard]] QString refusal(QStringView action, const QString &agent, const QString &code);

// The short status in a page header while a conversation that could be open is not.
[[nodiscard]] std::optional<QString> connection(bool connected, const PlatformAgentState &state);

// Whether a page should open the agent's conversation again after its state changed from
// `from` to `to`: only when it turns reachable from a state in which it was not.
[[nodiscard]] bool reconnects(
    const std::optional<PlatformAgentState> &from, const std::optional<PlatformAgentState> &to);

// The sentence shown in place of the conversation and the terminal, shell and web tabs.
[[nodiscard]] QString notTalking(const PlatformAgentState &state);

struct EndAgentWords
{
    QString title;
    QString body;
    QString keep;
    QString end;

    friend bool operator==(const EndAgentWords &, const EndAgentWords &) = default;
};

struct DeleteAgentWords
{
    QString title;
    QString body;
    QString keep;
    // The confirming action's title.
    QString deleteTitle;

    friend bool operator==(const DeleteAgentWords &, const DeleteAgentWords &) = default;
};

// The confirmations before an agent named `name` is ended or deleted.
[[nodiscard]] EndAgentWords endAgent(const QString &name);
[[nodiscard]] DeleteWords endDialog(const QString &name);
[[nodiscard]] DeleteAgentWords deleteAgent(const QString &name);
[[nodiscard]] DeleteWords deleteAgentDialog(const QString &name);

// The notice after an end whose last changes were not saved, telling how much was kept; none
// when the changes were saved, there were none, or the platform did not say. Times are
// written in `zone`, with "today" relative to `now`.
[[nodiscard]] std::optional<QString> ended(const std::optional<LastChanges> &lastChanges,
    const std::optional<LastSaved> &lastSaved, const QDateTime &now, const QTimeZone &zone);

// What the model says when some credentials of the account could not be read: "One
// credential can't be shown by this Larkwell. Update it to see it." for one, the count and
// "them" for more. Meant for a count above zero.
[[nodiscard]] QString unreadableCredentials(int count);

} // namespace PlatformWords
} // namespace quenby
