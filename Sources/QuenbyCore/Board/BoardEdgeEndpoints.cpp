/*
 * Sends a board's whole line list and, for an edit, recovers from one clash. saveBoardEdges makes
 * a single request: path check, body, send, then the board out of the answer. saveLineEdit calls
 * it once or twice; before the second call it reads the boards again and rebases the edit, which
 * is why it needs `base` as well as `next`. Parameters are taken by value, so they stay valid
 * across each suspension.
 */
#include "BoardEdgeEndpoints.h"

#include "Board/BoardLines.h"
#include "Cloud/CloudFailure.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardEdgeEndpoints {
namespace {

const QString kBoardsCollection = u"/v1/platform/boards"_s;

[[noreturn]] void refuseLineSave(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

QString edgesPath(const QString &board)
{
    static const WholeMatch boardID(u"brd-[0-9a-f]{12}"_s);
    if (!boardID.matches(board))
        refuseLineSave(u"invalid_request"_s);
    return kBoardsCollection + u'/' + board + u"/edges"_s;
}

PlatformBoard boardOfLineSave(const QByteArray &reply)
{
    const JSONValue answer = JSONValue::fromJSON(reply);
    const std::optional<JSONValue> member = answer.member(u"board"_s);
    const std::optional<JSONValue::Object> object = member ? member->object() : std::nullopt;
    std::optional<PlatformBoard> board = object ? PlatformBoard::fromJSON(*object) : std::nullopt;
    if (!board)
        refuseLineSave(u"unavailable"_s);
    return std::move(*board);
}

// The account's boards read again after a clash; none when the platform has no boards
// service. Kept here until the board calls share one reader.
QCoro::Task<std::optional<QList<PlatformBoard>>> boardsAfterLineClash(CloudHTTPClient client)
{
    QByteArray reply;
    try {
        reply = co_await client.send(kBoardsCollection, "GET");
    } catch (const CloudFailure &failure) {
        // Either code means there is no boards service to read, which becomes an empty result; any
        // other refusal goes on to the caller.
        if (failure.code() == u"Not Found"_s || failure.code() == u"not_deployed"_s)
            co_return std::nullopt;
        throw;
    }
    co_return PlatformBoard::list(JSONValue::fromJSON(reply));
}

} // namespace

QCoro::Task<PlatformBoard> saveBoardEdges(CloudHTTPClient client, QString board, QList<BoardEdge> lines, qint64 version)
{
    const QString path = edgesPath(board);
    JSONValue::Array edges;
    for (const BoardEdge &line : BoardLines::unique(lines))
        edges.append(line.json());
    const JSONValue body(JSONValue::Object {
        { u"edges"_s, JSONValue(std::move(edges)) },
        { u"edgesVersion"_s, JSONValue(version) },
    });
    const QByteArray reply = co_await client.send(path, "PUT", body.toJSON());
    co_return boardOfLineSave(reply);
}

QCoro::Task<PlatformBoard> saveLineEdit(
    CloudHTTPClient client, QString board, QList<BoardEdge> base, QList<BoardEdge> next, qint64 version)
{
    try {
        // The await has to sit inside the try for the refusal to be caught here. The arguments are
        // copied, not moved, because the second save needs them again.
        co_return co_await saveBoardEdges(client, board, next, version);
    } catch (const CloudFailure &failure) {
        // A clash leaves the handler normally and carries on below it, since co_await is not
        // allowed inside a catch block.
        if (!failure.code().endsWith(u"conflict"_s))
            throw;
    }

    const std::optional<QList<PlatformBoard>> boards = co_await boardsAfterLineClash(client);
    std::optional<PlatformBoard> fresh;
    // A missing boards service is treated as an empty list, so it ends in the same failure as a
    // board that is gone.
    for (const PlatformBoard &candidate : boards.value_or(QList<PlatformBoard> {})) {
        if (candidate.id == board) {
            fresh = candidate;
            break;
        }
    }
    if (!fresh)
        refuseLineSave(u"board_not_found"_s);
    // The version must come from the same read as the lines the edit was rebased onto. This call
    // is outside the try, so a second clash is not caught.
    co_return co_await saveBoardEdges(client, board, BoardLines::rebase(base, next, fresh->edges), fresh->edgesVersion);
}

} // namespace quenby::BoardEdgeEndpoints
