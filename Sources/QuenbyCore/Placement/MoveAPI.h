#pragma once

#include "Placement/PlatformMove.h"

#include <QString>

#include <QCoroTask>

namespace quenby {

// How the move follower reads a running move again. Fails by throwing, as the platform
// calls do; an implementation must outlive the tasks it hands out.
class MoveAPI
{
public:
    virtual ~MoveAPI() = default;

    [[nodiscard]] virtual QCoro::Task<PlatformMove> move(QString agent, QString id) = 0;
};

} // namespace quenby
