#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/PlatformDocument.h"

#include <QString>

#include <QCoroTask>

namespace quenby {

// An agent's own settings under "/v1/platform/agents/<id>/settings". The agent id must match
// ^agt-[0-9a-f]{12}$ as a whole, else the call fails with CloudFailure "invalid_request"
// before the token is asked or anything is sent. Refusals, transport failures and the JSON
// reader's error reach the caller unchanged; nothing is retried.
namespace AgentSettingsEndpoints {

struct SavedSettings
{
    PlatformAgent agent;
    qint64 revision = 0;
    bool restartToApply = false;
};

// Fails with "unavailable" when the answer holds no "overrides" object.
[[nodiscard]] QCoro::Task<PlatformAgentSettings> agentSettings(CloudHTTPClient client, QString agent);
// Sends the overrides without "runtime" → "version" and the revision last read. The new
// revision is the answer's, or the sent one plus one when the answer gives none. Fails with
// "unavailable" when the answer carries no agent that reads, even though the platform may
// already have stored the overrides: the caller reads the settings again.
[[nodiscard]] QCoro::Task<SavedSettings> saveAgentSettings(
    CloudHTTPClient client, QString agent, PlatformDocument overrides, qint64 revision);

} // namespace AgentSettingsEndpoints
} // namespace quenby
