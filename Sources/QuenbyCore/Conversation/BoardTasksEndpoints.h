#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Conversation/BoardTasks.h"

#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The platform's listing of a board's open tasks, "/v1/platform/boards/<board>/tasks".
//
// The board id ("brd-" and 12 lower-case hex digits) is held to its pattern before the token
// is asked or anything is sent; a mismatch fails with CloudFailure "invalid_request" and no
// detail. A platform without the listing ("not_deployed" or "Not Found") gives none; every
// other failure of the send path reaches the caller unchanged. Nothing is retried.
namespace BoardTasksEndpoints {

struct Listing
{
    QList<BoardTasks::Open> tasks;
    // Agent id to how many things wait for it.
    QHash<QString, qint64> waiting;

    friend bool operator==(const Listing &, const Listing &) = default;
};

// The board's open tasks and waiting counts. An answer without a readable "tasks" array
// fails with "unavailable"; an unreadable "waiting" only leaves the counts empty.
[[nodiscard]] QCoro::Task<std::optional<Listing>> boardListing(CloudHTTPClient client, QString board);

// The tasks of boardListing, or none when it gives none.
[[nodiscard]] QCoro::Task<std::optional<QList<BoardTasks::Open>>> boardTasks(CloudHTTPClient client, QString board);

} // namespace BoardTasksEndpoints
} // namespace quenby
