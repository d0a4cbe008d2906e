#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformProfileSummary.h"
#include "Platform/PlatformUnsupportedSetting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The profile documents of the platform's library under "/v1/platform/profiles", and the
// whole library in one export. Profiles are versioned: a read yields the version, a save
// sends the version last read (none for a new profile) and yields the new one; a stale
// version is refused by the platform with "profile_conflict", which reaches the caller
// unchanged. A profile id must match ^[a-z][a-z0-9-]{0,39}$ as a whole, else the call fails
// with CloudFailure "invalid_request" before the token is asked or anything is sent.
namespace ProfileEndpoints {

struct VersionedProfile
{
    PlatformDocument document;
    qint64 version = 0;
};

// Everything the library holds, as the full refresh reads it.
struct LibraryExport
{
    QList<PlatformDocument> profiles;
    QList<PlatformCredential> credentials;
    // Ids of the credentials that do not read as one.
    QStringList unreadable;
};

// Every listed profile with a string "id", in the answer's order.
[[nodiscard]] QCoro::Task<QList<PlatformProfileSummary>> profiles(CloudHTTPClient client);
// Fails with "profile_invalid" when the answer holds no "profile" object.
[[nodiscard]] QCoro::Task<VersionedProfile> profile(CloudHTTPClient client, QString id);
// Sends the document's sendable copy (without "runtime" → "version"); yields the new version.
[[nodiscard]] QCoro::Task<qint64> saveProfile(
    CloudHTTPClient client, PlatformDocument document, std::optional<qint64> version);
[[nodiscard]] QCoro::Task<void> deleteProfile(CloudHTTPClient client, QString id);
// The settings of the profile, as resolved, that the platform cannot apply.
[[nodiscard]] QCoro::Task<QList<PlatformUnsupportedSetting>> profileUnsupported(CloudHTTPClient client, QString id);
// The export under "/v1/platform/export".
[[nodiscard]] QCoro::Task<LibraryExport> platformDocuments(CloudHTTPClient client);

} // namespace ProfileEndpoints
} // namespace quenby
