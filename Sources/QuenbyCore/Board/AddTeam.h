#pragma once

#include "Board/CanvasPoint.h"
#include "Board/CanvasRect.h"
#include "Board/PlatformBoard.h"
#include "Board/TeamRun.h"
#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformAgent.h"
#include "Support/JSONValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace quenby {

struct PlatformTeam;

// Starting a saved team on a board: one new agent per member of the team, named so it does
// not clash with the agents already there, each in the cloud or on this computer, laid out to
// the right of the board's cards, with the team's lines between them. The platform makes the
// agents and records them as a team run; this holds what the add-team sheet shows and sends.
namespace AddTeam {

// Where a new member runs. The raw values are the platform's words.
enum class Placement { cloud, mac };

// "cloud" or "mac".
[[nodiscard]] QString raw(Placement placement);
// None for any other text (letter case counts).
[[nodiscard]] std::optional<Placement> placementFrom(QStringView raw);

// One member to start, told apart by `key`.
struct Row
{
    // The team member's key.
    QString key;
    // The member's profile id; shown, never sent.
    QString profile;
    // The name the new agent gets.
    QString name;
    Placement placement = Placement::cloud;

    friend bool operator==(const Row &, const Row &) = default;
};

// The computer chosen for the rows that run on one.
struct Mac
{
    QString device;
    // Id of the folder grant the agents there work in.
    std::optional<QString> folder;
    bool readOnly = false;

    friend bool operator==(const Mac &, const Mac &) = default;
};

// What the platform answers when a team starts on a board.
struct Started
{
    // The new agents that read, in the reply's order.
    QList<PlatformAgent> agents;
    PlatformBoard board;
    TeamRun run;
};

// Canvas points between the board's cards and the new ones.
inline constexpr double gap = 120;

inline constexpr QStringView subtitle = u"Starts a new agent for each profile, with the team’s lines between them.";
inline constexpr QStringView boardHint = u"They go to the right of what’s there, laid out as in the team.";
inline constexpr QStringView folderHint = u"Agents in the cloud get their own copy to work in.";

// One row per member in the team's order, every one in the cloud. A name already on the
// board, or given to an earlier row, is numbered ("Writer 2", "Writer 3", ...).
[[nodiscard]] QList<Row> rows(const PlatformTeam &team, const QSet<QString> &boardNames);
// Whether any row's name differs from its member's name, pairing them by position.
[[nodiscard]] bool renamedAny(const PlatformTeam &team, const QList<Row> &rows);
[[nodiscard]] QString collisionHint(const QString &boardName);
// The placement every row shares; none for no rows or mixed places.
[[nodiscard]] std::optional<Placement> allRunOn(const QList<Row> &rows);
// "Starts 2 agents and 1 line." and, for rows in the cloud, what they cost.
[[nodiscard]] QString foot(const QList<Row> &rows, int lines);
// The start button's title.
[[nodiscard]] QString start(const QList<Row> &rows);
// The row on the computer that edits the shared folder while the others read it: the lead's
// row when the lead runs there, else the first such row. None with fewer than two such rows,
// since one agent shares the folder with nobody.
[[nodiscard]] std::optional<Row> folderWriter(const QList<Row> &rows, const std::optional<QString> &lead);
[[nodiscard]] QString folderWords(const Row &row);
// Right of every card by `gap`, level with the topmost card; (0, 0) on an empty board.
[[nodiscard]] CanvasPoint origin(const QList<CanvasRect> &cards);
// {"team", "at", "nodes", "lead"?, "mac"?}. The computer is named only when a row runs on
// it; the profiles are not sent, the platform takes them from the team.
[[nodiscard]] JSONValue request(const PlatformTeam &team, CanvasPoint at, const QList<Row> &rows,
    const std::optional<QString> &lead, const std::optional<Mac> &mac);

// POST "/v1/platform/boards/<board>/teams". The board id must be "brd-" and 12 lower-case
// hex digits, else CloudFailure "invalid_request" before anything is sent. A reply without a
// board or run that reads fails with "unavailable"; agents that do not read are skipped.
// A reply that is not JSON throws DecodingError; send failures pass unchanged.
[[nodiscard]] QCoro::Task<Started> addTeam(CloudHTTPClient client, QString board, JSONValue body);

} // namespace AddTeam
} // namespace quenby
