#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudAgentChoice.h"
#include "Pods/CloudBuildStatus.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace quenby {

// Builds of pod types and the agents the platform can run. The client does not follow a
// build; a caller asks for its state again as often as it likes.
namespace BuildEndpoints {

// The platform's answer to a build request.
struct Built
{
    QString hash;
    QString status;

    friend bool operator==(const Built &, const Built &) = default;
};

// Starts the build of a type; a name that breaks the name rule fails with CloudFailure
// "invalid_request" before anything is sent.
[[nodiscard]] QCoro::Task<Built> build(CloudHTTPClient client, QString name);
// The state of the build with that hash: exactly 64 lower-case hexadecimal digits, else
// CloudFailure "invalid_request" before anything is sent.
[[nodiscard]] QCoro::Task<CloudBuildStatus> buildStatus(CloudHTTPClient client, QString hash);
// In the platform's order.
[[nodiscard]] QCoro::Task<QList<CloudAgentChoice>> runnableAgents(CloudHTTPClient client);

} // namespace BuildEndpoints
} // namespace quenby
