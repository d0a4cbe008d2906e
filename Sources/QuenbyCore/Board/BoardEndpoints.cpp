/*
 * Makes the platform's board requests as coroutines: build the path and body, await the client,
 * read the answer. Calls on a single board get their path from boardPath, which refuses a bad id
 * ahead of the send, and calls that answer one board read it through boardInAnswer. platformBoards
 * also serves probe, which turns its outcomes into a support state, and saveBoardLayout, which
 * reads the boards again after a version clash. No state is kept between calls, so the caller
 * carries the layout version from one answer to the next save.
 */
#include "BoardEndpoints.h"

#include "Board/BoardLayoutConflict.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Platform/AgentEndpoints.h"
#include "Support/JSONValue.h"
#include "Support/WholeMatch.h"

#include <QByteArray>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardEndpoints {
namespace {

const QString kBoardsPath = u"/v1/platform/boards"_s;

// Being noreturn matters to callers: boardInAnswer dereferences its optionals right after the
// check, and saveBoardLayout ends with this call in place of a co_return.
[[noreturn]] void refuseBoardCall(const QString &code)
{
    throw CloudFailure(code, std::nullopt);
}

// The board under the answer's "board"; "unavailable" when there is none or it makes no
// board. Throws DecodingError for non-JSON.
PlatformBoard boardInAnswer(const QByteArray &data)
{
    const std::optional<JSONValue> member = JSONValue::fromJSON(data).member(u"board"_s);
    const std::optional<JSONValue::Object> object = member ? member->object() : std::nullopt;
    if (!object)
        refuseBoardCall(u"unavailable"_s);
    std::optional<PlatformBoard> board = PlatformBoard::fromJSON(*object);
    if (!board)
        refuseBoardCall(u"unavailable"_s);
    return std::move(*board);
}

QByteArray nameBody(const QString &name)
{
    return JSONValue(JSONValue::Object { { u"name"_s, JSONValue(name) } }).toJSON();
}

} // namespace

bool isBoardID(const QString &id)
{
    static const WholeMatch pattern(u"brd-[0-9a-f]{12}"_s);
    return pattern.matches(id);
}

QString boardPath(const QString &id)
{
    if (!isBoardID(id))
        refuseBoardCall(u"invalid_request"_s);
    return kBoardsPath + u'/' + id;
}

QCoro::Task<std::optional<QList<PlatformBoard>>> platformBoards(CloudHTTPClient client)
{
    // An empty reply stands for a missing service, which is kept apart from a service that answers
    // with an empty list.
    const std::optional<QByteArray> reply = co_await OptionalService::send(std::move(client), kBoardsPath, "GET");
    if (!reply)
        co_return std::nullopt;
    co_return PlatformBoard::list(JSONValue::fromJSON(*reply));
}

QCoro::Task<BoardsSupport> probe(CloudHTTPClient client)
{
    std::optional<QList<PlatformBoard>> boards;
    // Three outcomes are told apart: an exception is unknown, an empty optional is absent, and a
    // list, even one with no boards, is present.
    try {
        boards = co_await platformBoards(std::move(client));
    } catch (...) {
        // Offline, refused, unreadable or cancelled alike: support cannot be told.
        co_return BoardsSupport::unknown();
    }
    if (!boards)
        co_return BoardsSupport::absent();
    co_return BoardsSupport::present(std::move(*boards));
}

QCoro::Task<PlatformBoard> createBoard(CloudHTTPClient client, QString name)
{
    const QByteArray reply = co_await client.send(kBoardsPath, "POST", nameBody(name));
    co_return boardInAnswer(reply);
}

QCoro::Task<PlatformBoard> renameBoard(CloudHTTPClient client, QString board, QString name)
{
    const QString path = boardPath(board);
    const QByteArray reply = co_await client.send(path, "PATCH", nameBody(name));
    co_return boardInAnswer(reply);
}

QCoro::Task<PlatformBoard> saveBoardLayout(CloudHTTPClient client, QString board, BoardLayout layout, qint64 version)
{
    const QString path = boardPath(board) + u"/layout"_s;
    const QByteArray body = JSONValue(JSONValue::Object {
                                          { u"layout"_s, layout.json() },
                                          { u"layoutVersion"_s, JSONValue(version) },
                                      })
                                .toJSON();
    // A successful save returns from inside this block. Only the version clash gets past the
    // handler; the read that follows it cannot be awaited within a catch block, so it comes after.
    try {
        const QByteArray reply = co_await client.send(path, "PATCH", body);
        co_return boardInAnswer(reply);
    } catch (const CloudFailure &failure) {
        if (failure.code() != u"board_layout_conflict"_s)
            throw;
    }

    // The platform's board is read back so the saver can merge over what is there now.
    const std::optional<QList<PlatformBoard>> boards = co_await platformBoards(std::move(client));
    // A missing boards service and a list without this board both fall through to the refusal
    // below. Once a clash has happened this call therefore always ends in an exception, never in a
    // saved board.
    if (boards) {
        for (const PlatformBoard &fresh : *boards) {
            if (fresh.id == board)
                throw BoardLayoutConflict(fresh);
        }
    }
    refuseBoardCall(u"board_not_found"_s);
}

QCoro::Task<QList<PlatformBoard>> orderBoards(CloudHTTPClient client, QStringList boards)
{
    JSONValue::Array ids;
    ids.reserve(boards.size());
    // The strings are moved out of the coroutine's own list. Iterating it as non-const detaches it
    // from any list it shares data with, so the caller's ids are not emptied.
    for (QString &id : boards)
        ids.append(JSONValue(std::move(id)));
    const QByteArray body = JSONValue(JSONValue::Object { { u"boards"_s, JSONValue(std::move(ids)) } }).toJSON();
    const QByteArray reply = co_await client.send(kBoardsPath + u"/order"_s, "PUT", body);
    co_return PlatformBoard::list(JSONValue::fromJSON(reply));
}

QCoro::Task<QStringList> deleteBoard(CloudHTTPClient client, QString board)
{
    const QString path = boardPath(board);
    const QByteArray reply = co_await client.send(path, "DELETE", QByteArrayLiteral("{}"));
    const std::optional<JSONValue> agents = JSONValue::fromJSON(reply).member(u"agents"_s);
    // The send has already succeeded here, so an answer without the array gives an empty list, not
    // a failure. An empty list means that no ids were read, not that the delete was refused.
    const std::optional<JSONValue::Array> elements = agents ? agents->array() : std::nullopt;
    QStringList ids;
    if (!elements)
        co_return ids;
    for (const JSONValue &element : *elements) {
        // Elements that are not strings are skipped one by one: ["a", 5, "b"] gives "a" and "b".
        if (std::optional<QString> id = element.string())
            ids.append(std::move(*id));
    }
    co_return ids;
}

QCoro::Task<PlatformAgent> setAgentBoard(CloudHTTPClient client, QString agent, std::optional<QString> board)
{
    const QString path = AgentEndpoints::agentPath(agent) + u"/board"_s;
    // The agent's path is built first, so a bad agent id is reported ahead of a bad board id. A
    // missing board skips this check, whereas an empty string is refused as no board id.
    if (board && !isBoardID(*board))
        refuseBoardCall(u"invalid_request"_s);
    // Taking the agent off its board sends an explicit null under "board"; the key is not left
    // out.
    const JSONValue onBoard = board ? JSONValue(*board) : JSONValue(nullptr);
    const QByteArray body = JSONValue(JSONValue::Object { { u"board"_s, onBoard } }).toJSON();
    const QByteArray reply = co_await client.send(path, "POST", body);
    co_return AgentEndpoints::agent(reply);
}

} // namespace quenby::BoardEndpoints
