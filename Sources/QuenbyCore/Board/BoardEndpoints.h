#pragma once

#include "Board/BoardLayout.h"
#include "Board/BoardsSupport.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The account's boards under "/v1/platform/boards" and the board an agent sits on.
//
// Board and agent ids that go into a path or a body are held to their patterns first
// ("brd-" / "agt-" and exactly 12 lower-case hex digits); a mismatch fails with CloudFailure
// "invalid_request" (no detail) before the token is asked or anything is sent. Names and the
// ids of a reorder go out as given: the platform judges them. Every failure of the send path
// reaches the caller unchanged, and so does the JSON reader's DecodingError for an answer
// that is not JSON; nothing is retried.
namespace BoardEndpoints {

// Whether the text is a board id, matching the whole text.
[[nodiscard]] bool isBoardID(const QString &id);
// "/v1/platform/boards/" + id; CloudFailure "invalid_request" for a text that is no board id.
[[nodiscard]] QString boardPath(const QString &id);

// The account's boards in board order; nothing when the platform has no boards service
// (a refusal "not_deployed" or "Not Found").
[[nodiscard]] QCoro::Task<std::optional<QList<PlatformBoard>>> platformBoards(CloudHTTPClient client);
// Whether the platform offers boards, with the list when it does. Never fails: no boards
// service is absent, and any failure of the read (refused, offline, unreadable) is unknown.
[[nodiscard]] QCoro::Task<BoardsSupport> probe(CloudHTTPClient client);

// The board the platform answers; CloudFailure "unavailable" when the answer holds none.
[[nodiscard]] QCoro::Task<PlatformBoard> createBoard(CloudHTTPClient client, QString name);
[[nodiscard]] QCoro::Task<PlatformBoard> renameBoard(CloudHTTPClient client, QString board, QString name);

// Saves the layout against the layout version last read and answers the saved board, whose
// layoutVersion is the new one. When the platform refuses because its version moved on, the
// boards are read again and BoardLayoutConflict carries the board as it now stands; when the
// board is gone from that read (or the platform no longer lists boards) the failure is
// "board_not_found", and a failure of the read itself is passed on.
[[nodiscard]] QCoro::Task<PlatformBoard> saveBoardLayout(
    CloudHTTPClient client, QString board, BoardLayout layout, qint64 version);

// Sends the board ids in the wanted order and answers the boards as the platform now orders
// them; an answer without a "boards" array is an empty list.
[[nodiscard]] QCoro::Task<QList<PlatformBoard>> orderBoards(CloudHTTPClient client, QStringList boards);

// Deletes the board and answers the ids of the agents the platform took off it: the string
// elements of the answer's "agents" array, in order; any other answer is an empty list.
[[nodiscard]] QCoro::Task<QStringList> deleteBoard(CloudHTTPClient client, QString board);

// Puts the agent on the board, or with no board takes it off its board, and answers the agent
// as the platform now has it; CloudFailure "unavailable" when the answer holds no agent.
[[nodiscard]] QCoro::Task<PlatformAgent> setAgentBoard(
    CloudHTTPClient client, QString agent, std::optional<QString> board);

} // namespace BoardEndpoints
} // namespace quenby
