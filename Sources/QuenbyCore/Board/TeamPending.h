#pragma once

#include "Board/AddTeam.h"
#include "Support/JSONValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

struct PlatformAgent;
struct TeamRun;
struct TeamRunPending;

// Member changes of a saved team that one of its runs has not taken up: the words for them
// (badge, menu items, start button, remove dialog), when a new member may start on this
// computer, and the body that starts one waiting member.
namespace TeamPending {

// The four texts of the dialog that removes members the team no longer has.
struct RemoveConfirm
{
    QString title;
    QString body;
    QString end;
    QString keep;

    friend bool operator==(const RemoveConfirm &, const RemoveConfirm &) = default;
};

// Why a waiting member cannot start on a computer: it starts on the computer of a member the
// run has there already, whichever computer that is, and the run has none.
inline constexpr QStringView macDisabled = u"Needs a member on a computer already";
// The two places a waiting member may start.
inline constexpr QStringView macSegment = u"Computer";
inline constexpr QStringView cloudSegment = u"Cloud";
// The start button while the members' start runs.
inline constexpr QStringView starting = u"Starting…";
inline constexpr QStringView addSubtitle
    = u"Its team has these now. Each starts on this board, in its place, with its lines.";

[[nodiscard]] QString addItem(qsizetype count);
[[nodiscard]] QString removeItem(qsizetype count);
// "2 to add · 1 to remove", the parts with nothing left out; none with nothing waiting.
[[nodiscard]] std::optional<QString> badge(const TeamRunPending &pending);
[[nodiscard]] QString start(qsizetype count);
// Whether an agent of the run runs on a computer of the account (any one). The new member
// shares that computer's folder, so without one it can start only in the cloud. Agents not
// in `agents`, in the cloud or placed where this copy does not know count for nothing.
[[nodiscard]] bool hasMac(const TeamRun &run, const QHash<QString, PlatformAgent> &agents);
// What the choice of this computer carries for a waiting member: none when it may be chosen,
// else `macDisabled`.
[[nodiscard]] std::optional<QString> macReason(const TeamRun &run, const QHash<QString, PlatformAgent> &agents);
[[nodiscard]] RemoveConfirm removeConfirm(const QStringList &names, const QString &team);
// {"node", "placement", "name"?}: no device and no folder, the run's own are used.
[[nodiscard]] JSONValue request(const QString &node, AddTeam::Placement placement, const std::optional<QString> &name);

} // namespace TeamPending
} // namespace quenby
