#pragma once

#include "Shell/Models/PlatformForkResult.h"
#include "Shell/Models/PlatformMergeResult.h"
#include "Shell/Models/PlatformModel.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The operations on an agent's copies: forking an agent into a new one, merging a fork back
// into the agent it came from, and keeping a ready copy of an agent's workspace at the other
// place (presync) so that a later move takes seconds. None throws: a failure is answered as
// the sentence to show.
class PlatformForks final : public PlatformModel::Area
{
public:
    explicit PlatformForks(PlatformModel::Context context);

    // Makes a new agent from agent `id` (an empty name leaves the naming to the platform) and
    // puts it first in the list as a local write, so a list read already under way cannot
    // drop it.
    [[nodiscard]] QCoro::Task<PlatformForkResult> fork(QString id, QString name);
    // Merges a fork's work into the agent it was forked from, then refreshes. A merge with
    // conflicts is a success; the merge page settles them.
    [[nodiscard]] QCoro::Task<PlatformMergeResult> mergeFork(PlatformAgent fork);
    // Turns presync on (kept on `device`) or off, writes the agent's new presync into the
    // list, and refreshes whatever the outcome.
    [[nodiscard]] QCoro::Task<std::optional<QString>> setPresync(
        PlatformAgent agent, bool on, std::optional<QString> device);

private:
    PlatformModel::Context m_context;
};

} // namespace quenby
