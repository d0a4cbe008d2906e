#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quenby {

// Starting a new agent from a profile: the platform makes the agent, then starts it. The
// launch sheet and the command line's run verb both come through here.
//
// `run` never fails. A failure before the agent exists gives no agent; a failure of the
// start gives the agent as made, so the caller can tell a person that an agent was made but
// did not start (it stays on the platform).
namespace PlatformLaunch {

struct Outcome
{
    // The started agent; the agent as made when the start failed; none when none was made.
    std::optional<PlatformAgent> agent;
    // One sentence for what went wrong; none when the agent was made and started.
    std::optional<QString> failure;
};

// `name` none or empty lets the platform choose one; a cloud placement and none both leave
// the place to the platform; an unknown placement fails before anything is sent; `board` is
// sent whenever given, also empty.
[[nodiscard]] QCoro::Task<Outcome> run(CloudHTTPClient client, QString profile, std::optional<QString> name,
    std::optional<PlatformPlacement> placement, std::optional<QString> board);

// The sentence a person reads for a failure raised on the way: a platform refusal's code
// sentence (with its detail on a new line), another failure's own text, or the shared
// fallback sentence when nothing better is known.
[[nodiscard]] QString failureSentence(const std::exception_ptr &failure);

} // namespace PlatformLaunch
} // namespace quenby
