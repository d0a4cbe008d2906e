#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Pods/CloudDefinition.h"
#include "Pods/CloudResolvedType.h"
#include "Pods/CloudType.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The account's pod types under "/v1/pods/definitions". A type name that breaks the name
// rule fails with CloudFailure "invalid_request" before anything is sent.
namespace TypeEndpoints {

// A document with the version it was read at.
struct VersionedDefinition
{
    CloudDefinition definition;
    qint64 version = 0;

    friend bool operator==(const VersionedDefinition &, const VersionedDefinition &) = default;
};

// The type's path, "/v1/pods/definitions/" + name; throws CloudFailure "invalid_request" for
// a name that breaks CloudDefinition::isValidName.
[[nodiscard]] QString path(const QString &name);

[[nodiscard]] QCoro::Task<QList<CloudType>> types(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<VersionedDefinition> definition(CloudHTTPClient client, QString name);
// Saves the whole document under its own name. `version` is the one last read, none for a
// type never saved; a stale one is refused with "definition_conflict" and not retried.
// Yields the new version.
[[nodiscard]] QCoro::Task<qint64> saveDefinition(
    CloudHTTPClient client, CloudDefinition definition, std::optional<qint64> version);
[[nodiscard]] QCoro::Task<void> deleteDefinition(CloudHTTPClient client, QString name);
[[nodiscard]] QCoro::Task<CloudResolvedType> resolvedDefinition(CloudHTTPClient client, QString name);
// The agent runtime the resolved type names, or none when it names none.
[[nodiscard]] QCoro::Task<std::optional<QString>> typeAgent(CloudHTTPClient client, QString name);

} // namespace TypeEndpoints
} // namespace quenby
