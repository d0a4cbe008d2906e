#pragma once

#include "Board/BoardEdge.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"
#include "Cloud/CloudHTTPClient.h"
#include "Support/JSONValue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Saving the agents of a board, with the lines between them, as a new team: each ticked
// agent becomes a member with its profile, the lines between ticked agents become the team's
// lines, and one agent leads. The platform builds the team and may link the agents to it as
// a run; nothing on the board changes. Agents are named by id; where a sentence names an
// agent, `names` maps ids to display names and an id without a name stands for itself.
namespace SaveAsTeam {

struct Preview
{
    // Lines between two ticked agents, in order.
    QList<BoardEdge> kept;
    // One sentence per line that touches an agent left out, in order.
    QStringList dropped;
};

struct Saved
{
    PlatformTeam team;
    // The run the board's agents were linked to, when the platform made one.
    std::optional<TeamRun> run;
};

// Characters as a person sees them.
inline constexpr int nameCharacters = 60;
inline constexpr int briefBytes = PlatformTeam::briefBytes;
inline constexpr int linesMax = PlatformTeam::edgesMax;
// From this many dropped lines on, one sentence stands for all of them.
inline constexpr int droppedShownMax = 3;

inline constexpr QStringView foot = u"Saves to Teams. Nothing on this board changes.";
inline constexpr QStringView note
    = u"Conversations, files and where each agent runs stay with the agents. Starting the "
      u"team later makes new agents.";
inline constexpr QStringView hint = u"Each agent becomes its profile. The Lead is the one you talk to first.";

// The agent that starts the most lines, the first of them on a tie; the first agent when none
// starts a line; none for no agents.
[[nodiscard]] std::optional<QString> defaultLead(const QStringList &agents, const QList<BoardEdge> &edges);
[[nodiscard]] Preview preview(
    const QSet<QString> &ticked, const QList<BoardEdge> &edges, const QHash<QString, QString> &names);
// Up to three sentences as they are; more become one sentence with their count.
[[nodiscard]] QStringList droppedLines(const QStringList &dropped);
// The board's name, numbered when a team already has it.
[[nodiscard]] QString defaultName(const QString &name, const QSet<QString> &taken);
// The sentence shown while more lines would be kept than a team can hold.
[[nodiscard]] std::optional<QString> tooManyLines(qsizetype count);
[[nodiscard]] QString cappedName(const QString &name);
// Whole characters only: a character that would cross the limit is left out entirely.
[[nodiscard]] QString cappedBrief(const QString &brief);
[[nodiscard]] QString previewTitle(qsizetype agents, qsizetype lines);
[[nodiscard]] QString subtitle(const QString &boardName);

// Whether the sheet offers to save: at least one agent ticked, a lead among them, and no
// more lines kept than a team holds. A team needs a member and its lead, so with nothing
// ticked there is nothing to save.
[[nodiscard]] bool canSave(const QStringList &agents, const std::optional<QString> &lead, qsizetype keptLines);

// {"id", "name", "agents", "lead", "brief"?}. The brief goes as given, and only when it
// holds more than white space. None when no agent is ticked or the lead is not one of them:
// such a body names no team the platform could build.
[[nodiscard]] std::optional<JSONValue> request(const QString &id, const QString &name,
    const std::optional<QString> &brief, const QStringList &agents, const QString &lead);

// POST "/v1/platform/boards/<board>/team". The board id must be "brd-" and 12 lower-case hex
// digits, else CloudFailure "invalid_request" before anything is sent. The team is read with
// the id the body names; a reply without a team that reads fails with "unavailable", one
// without a run that reads is still a success. A reply that is not JSON throws DecodingError;
// send failures pass unchanged.
[[nodiscard]] QCoro::Task<Saved> saveBoardAsTeam(CloudHTTPClient client, QString board, JSONValue body);

} // namespace SaveAsTeam
} // namespace quenby
