#pragma once

#include "Shell/Models/PlatformModel.h"

#include "Platform/EndedAgentStart.h"
#include "Presentation/AgentRestartOutcome.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The operations that change an agent's life on the platform: start, end (saving its work),
// delete for good, restart, start an ended agent again, and confirm a shared folder with the
// local agent service. Each answers what a page shows (a sentence, a restart outcome or a
// refusal) and never throws; each brings the model up to date itself.
//
// A result is written only while the model is there and still belongs to the person the
// operation began for.
class PlatformAgentOperations final : public PlatformModel::Area
{
public:
    explicit PlatformAgentOperations(PlatformModel::Context context);

    // Starts a stopped agent and puts the answered record in the list.
    [[nodiscard]] QCoro::Task<std::optional<QString>> start(QString id);
    // Ends an agent while the platform saves its work; on success the sentence says what
    // could not be saved, and is absent when everything was.
    [[nodiscard]] QCoro::Task<std::optional<QString>> end(QString id);
    // Deletes an ended agent for good and takes it out of the list as a local write, so a
    // list read already under way cannot bring it back.
    [[nodiscard]] QCoro::Task<std::optional<QString>> purge(QString id);
    // Restarts an agent so that changed settings take effect. The id is in restartsUnderWay
    // from start to end; the outcome is kept in restartAsks against the agent (a failure only
    // when the agent is listed).
    [[nodiscard]] QCoro::Task<AgentRestartOutcome> restart(QString id);
    // Starts an ended agent again where it was, or in the cloud; a refusal says why not and
    // whether the cloud may be offered instead.
    [[nodiscard]] QCoro::Task<std::optional<EndedAgentStart::Refusal>> startEnded(PlatformAgent agent, bool cloud);

private:
    PlatformModel::Context m_context;
};

} // namespace quenby
