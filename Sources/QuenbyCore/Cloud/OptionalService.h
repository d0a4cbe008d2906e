#pragma once

#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Services the platform may lack. A platform without one answers "not_deployed" (the send
// path's word for a bare 404) or its own "Not Found"; some families also take
// "platform_execution_unavailable" (no agents to run it) the same way.
namespace OptionalService {

using NotOffered = bool (*)(const CloudFailure &failure);

[[nodiscard]] bool isMissing(const CloudFailure &failure);
[[nodiscard]] bool isMissingOrNoExecution(const CloudFailure &failure);

// The reply of a 2xx answer, or nothing when the refusal says the service is not offered;
// every other failure reaches the caller unchanged.
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> send(
    CloudHTTPClient client, QString path, QByteArray method, NotOffered notOffered = isMissing);

} // namespace OptionalService
} // namespace quenby
