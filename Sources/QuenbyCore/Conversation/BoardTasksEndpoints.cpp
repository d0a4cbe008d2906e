/*
 * Fetches a board's open tasks with one GET and turns the reply into a listing. boardListing sends
 * the request and reads the tasks and the waiting counts from the same reply; boardTasks awaits it
 * and keeps the tasks alone. A missing listing passes through both as an empty optional, while
 * failures travel as thrown CloudFailure.
 */
#include "BoardTasksEndpoints.h"

#include "Cloud/CloudFailure.h"
#include "Cloud/OptionalService.h"
#include "Support/WholeMatch.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::BoardTasksEndpoints {
namespace {

QString tasksPath(const QString &board)
{
    static const WholeMatch boardID(u"brd-[0-9a-f]{12}"_s);
    if (!boardID.matches(board))
        throw CloudFailure(u"invalid_request"_s, std::nullopt);
    // The pattern admits no "/", "?" or "%", so the id can go into the path without escaping.
    return u"/v1/platform/boards/"_s + board + u"/tasks"_s;
}

} // namespace

QCoro::Task<std::optional<Listing>> boardListing(CloudHTTPClient client, QString board)
{
    const QString path = tasksPath(board);
    const std::optional<QByteArray> reply = co_await OptionalService::send(std::move(client), path, "GET");
    if (!reply)
        co_return std::nullopt;
    std::optional<QList<BoardTasks::Open>> tasks = BoardTasks::fromRoute(*reply);
    if (!tasks)
        throw CloudFailure(u"unavailable"_s, std::nullopt);
    co_return Listing { std::move(*tasks), BoardTasks::waitingFromRoute(*reply) };
}

QCoro::Task<std::optional<QList<BoardTasks::Open>>> boardTasks(CloudHTTPClient client, QString board)
{
    std::optional<Listing> listing = co_await boardListing(std::move(client), std::move(board));
    if (!listing)
        co_return std::nullopt;
    co_return std::move(listing->tasks);
}

} // namespace quenby::BoardTasksEndpoints
