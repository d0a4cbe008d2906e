#pragma once

#include "Placement/PlatformMove.h"
#include "Support/Pause.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace quenby {

class MoveAPI;

// Follows a move that runs on the platform: reads it at a fixed interval, hands every changed
// record to the caller and returns the record once the move has ended. The move itself goes
// on however following ends, so a caller may follow the same move again later.
//
// Following ends in exactly one of four ways: the ended move is returned; a failure polling
// cannot cure (a code of `stops()`) is thrown as it came; a stop on the token throws
// CancelledError; or the deadline passes and CloudFailure "move_still_running" (no detail) is
// thrown. Every other failure of a read is passed over and reading goes on.
//
// Runs entirely in the caller's task, one read in flight at a time; `onChange` is called
// synchronously from that task and never after `follow` has returned.
namespace MoveTracker {

// The interval and the time limit that the application and the command line follow with.
inline constexpr std::chrono::seconds interval { 1 };
inline constexpr std::chrono::seconds limit { 2700 };

// Receives each record that differs from the one handed on before (the first always does).
using OnChange = std::function<void(const PlatformMove &)>;
// The current wall-clock time, for the deadline.
using Now = std::function<QDateTime()>;

// The failure codes that end following at once: "move_not_found", "agent_not_found",
// "not_deployed", "sign_in_required" and "invalid_request".
[[nodiscard]] const QSet<QString> &stops();

// Reads the move `move` of the agent `agent` through `api` at once, then every `every`
// (paused on a monotonic timer) until the move has ended or the wall clock reaches `until`,
// which is tested only between reads, so a read under way at the deadline still counts.
[[nodiscard]] QCoro::Task<PlatformMove> follow(std::shared_ptr<MoveAPI> api, QString agent, QString move,
    std::chrono::milliseconds every, QDateTime until, OnChange onChange, std::stop_token stop = {});

// The same, with the time read from `now` and every pause made by `sleep`, which the
// follower keeps for the whole following.
[[nodiscard]] QCoro::Task<PlatformMove> follow(std::shared_ptr<MoveAPI> api, QString agent, QString move,
    std::chrono::milliseconds every, QDateTime until, Now now, Sleep sleep, OnChange onChange,
    std::stop_token stop = {});

} // namespace MoveTracker
} // namespace quenby
