#pragma once

#include "Placement/PlatformMove.h"

#include <QString>

#include <QCoroTask>

#include <stop_token>
#include <utility>

namespace quenby {

// How the move follower reads a running move again. Fails by throwing, as the platform
// calls do; an implementation must outlive the tasks it hands out.
class MoveAPI
{
public:
    virtual ~MoveAPI() = default;

    // The move as it stands. A stop requested while the read is under way ends it with
    // CancelledError where the implementation can cut it short.
    [[nodiscard]] virtual QCoro::Task<PlatformMove> move(QString agent, QString id, std::stop_token stop) = 0;

    // The same read for a caller that never cancels.
    [[nodiscard]] QCoro::Task<PlatformMove> move(QString agent, QString id)
    {
        return move(std::move(agent), std::move(id), std::stop_token());
    }
};

} // namespace quenby
