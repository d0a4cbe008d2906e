#pragma once

#include "Board/BoardCardState.h"
#include "Board/LinePermission.h"
#include "Presentation/EmptyWords.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

class PlatformAgentState;

// The sentences of the board canvas page, so every view and self-check says the same.
namespace BoardCanvasWords {

inline constexpr QStringView hint = u"Shift+click to select · drag to pan · Ctrl+scroll to zoom · ? for shortcuts";
inline constexpr QStringView add = u"Add";
inline constexpr QStringView addTitle = u"Add to this board";
inline constexpr QStringView newFromProfile = u"New agent from a profile";
inline constexpr QStringView anotherProfile = u"Another profile…";
inline constexpr QStringView notOnABoard = u"Not on a board";
inline constexpr QStringView showMe = u"Show me";
inline constexpr QStringView newerCard = u"This card is from a newer Larkwell. Update to see it; it stays where it is.";
inline constexpr QStringView approvalNote = u"Your profile asks first.";
inline constexpr QStringView missing =
    u"This board isn’t on your account any more. It may have been deleted on another device.";
inline constexpr QStringView loading = u"Opening the board…";
// The selection bar's tidy button and its key hint.
inline constexpr QStringView arrange = u"Arrange";
inline constexpr QStringView escapeKey = u"Esc";
// Seconds a board toast stays.
inline constexpr int toastSeconds = 8;

// What an empty board says.
[[nodiscard]] const EmptyWords &empty();

// The placeholder of a card's reply box.
[[nodiscard]] QString message(const QString &name);
[[nodiscard]] QString selected(int count);
// The selection bar's button that saves the selected agents as a team: "Save 3 as team".
[[nodiscard]] QString saveAsTeam(int count);
// The zoom read-out, a whole percentage from 25 to 150.
[[nodiscard]] QString zoom(double scale);
// The line a card shows in place of a conversation it does not show; none when it shows one.
[[nodiscard]] std::optional<QString> quiet(const BoardCardState::Kind &kind, const PlatformAgentState &state);

// What the lines layer says while a person connects agents and looks at a line.
namespace LineWords {

inline constexpr QStringView lastBox = u"Delete the line instead";
inline constexpr QStringView noTasks = u"No open tasks";
inline constexpr QStringView connecting = u"Connecting agents";
inline constexpr QStringView connectingBody = u"Drag from one agent to another. Click a line to remove it.";
inline constexpr QStringView connectHint = u"Esc to finish";
inline constexpr QStringView done = u"Done";
inline constexpr QStringView messages = u"Messages";
inline constexpr QStringView tasks = u"Tasks";
inline constexpr QStringView bothWays = u"Both ways";
inline constexpr QStringView deleteLine = u"Delete line";

// What the line from `source` to `target` lets the source do.
[[nodiscard]] QString sentence(const QString &source, const QString &target, const QSet<LinePermission> &may);
// The reverse line the both-ways switch would add: target, then source.
[[nodiscard]] QString bothWaysHint(const QString &source, const QString &target);
[[nodiscard]] QString pill(const QString &first, const QString &second);
// Said before a line with open tasks is deleted; none without open tasks.
[[nodiscard]] std::optional<QString> deleteHint(int openTasks);

} // namespace LineWords

} // namespace BoardCanvasWords
} // namespace quenby
