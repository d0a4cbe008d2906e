#pragma once

#include "Platform/CredentialEndpoints.h"
#include "Platform/PlatformCredential.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// Where the credentials pages read and save credential documents. Each operation yields its
// result or fails by throwing; an implementation must outlive the tasks it hands out.
class CredentialDocuments
{
public:
    virtual ~CredentialDocuments() = default;

    // The credential and its version.
    [[nodiscard]] virtual QCoro::Task<CredentialEndpoints::VersionedCredential> credential(QString id) = 0;
    // Saves against the version last read (none for a new credential); yields the new version.
    [[nodiscard]] virtual QCoro::Task<qint64> saveCredential(
        PlatformCredential credential, std::optional<qint64> version)
        = 0;
};

} // namespace quenby
