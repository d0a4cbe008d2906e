#pragma once

#include "Board/BoardEdge.h"
#include "Board/PlatformBoard.h"
#include "Cloud/CloudHTTPClient.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace quenby {

// Saving the lines of a board: PUT "/v1/platform/boards/<id>/edges" with the whole list and
// the lines version last read.
//
// A board id that is not "brd-" and 12 lower-case hexadecimal digits fails with CloudFailure
// "invalid_request" (no detail) before the token is asked or anything is sent. Refusals of
// the platform reach the caller unchanged, and so does the JSON reader's DecodingError for an
// answer that is not JSON.
namespace BoardEdgeEndpoints {

// Sends the lines made unique, in order, and gives the board as the platform now has it (its
// `edgesVersion` is the one to send next); CloudFailure "unavailable" when the answer holds
// no board. A clash ("board_edges_conflict") is raised like any refusal: nothing is retried.
[[nodiscard]] QCoro::Task<PlatformBoard> saveBoardEdges(
    CloudHTTPClient client, QString board, QList<BoardEdge> lines, qint64 version);

// Saves the edit that turned `base` into `next` with the lines version `base` was read at.
// When the platform refuses with a code ending in "conflict", reads the boards again, carries
// the edit onto the fresh lines of the same board (BoardLines::rebase) and saves once more
// with that board's lines version; a second refusal is raised. The re-read's own failure is
// raised; a re-read without the board (or without a boards service) fails with
// "board_not_found".
[[nodiscard]] QCoro::Task<PlatformBoard> saveLineEdit(
    CloudHTTPClient client, QString board, QList<BoardEdge> base, QList<BoardEdge> next, qint64 version);

} // namespace BoardEdgeEndpoints
} // namespace quenby
