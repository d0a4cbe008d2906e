#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

struct SkillDraft;

// The skills and connections of the account's library under "/v1/platform/skills" and
// "/v1/platform/mcps". Both are versioned: a save sends the version last read (none for a new
// item) and yields the new one; a clash with a change made elsewhere comes back as the
// platform's "skill_conflict" / "mcp_conflict" refusal, passed on unchanged like every other
// failure of the send path and the JSON reader's DecodingError. An id must match
// ^[a-z][a-z0-9-]{0,39}$ as a whole, else the call fails with CloudFailure "invalid_request"
// before the token is asked or anything is sent.
namespace LibraryEndpoints {

struct VersionedSkill
{
    PlatformSkill skill;
    qint64 version = 0;
};

struct VersionedMcp
{
    PlatformMcp server;
    qint64 version = 0;
};

// Every listed skill, each read on its own, one after another, in list order. An item is left
// out only for a failure of its own: "skill_invalid", "skill_not_found", "invalid_request"
// (its id refused) or an answer that is not JSON. Any other failure - no token, an expired
// sign-in, a server failure, a dropped connection, cancellation - fails the whole call, so a
// short list is never passed off as the library.
[[nodiscard]] QCoro::Task<QList<PlatformSkill>> skills(CloudHTTPClient client);
// Fails with "skill_invalid" when the answer holds no "skill" object that reads. An answer
// without "version" reads as version 0.
[[nodiscard]] QCoro::Task<VersionedSkill> skill(CloudHTTPClient client, QString id);
// The skill's file texts by path; entries that are not text are dropped, and an answer
// without a "files" object gives none.
[[nodiscard]] QCoro::Task<QMap<QString, QString>> skillFiles(CloudHTTPClient client, QString id);
// Yields the new version.
[[nodiscard]] QCoro::Task<qint64> saveSkill(CloudHTTPClient client, QString id, QMap<QString, QString> files,
    std::optional<qint64> version, std::optional<PlatformSkill::Source> source);
// A draft saved as its whole folder (SKILL.md written from it) under its name.
[[nodiscard]] QCoro::Task<qint64> saveSkill(CloudHTTPClient client, const SkillDraft &draft,
    std::optional<qint64> version, std::optional<PlatformSkill::Source> source);
[[nodiscard]] QCoro::Task<void> deleteSkill(CloudHTTPClient client, QString id);
// When each listed skill last changed on the platform, by skill id, from the list's string
// "id" and "updatedAt" (an internet date-time with or without fractional seconds). Entries of
// another shape and an answer without a "skills" array are left out, never a failure; a later
// entry for the same id wins.
[[nodiscard]] QCoro::Task<QMap<QString, QDateTime>> skillDates(CloudHTTPClient client);

// The same rules for connections, with "mcp_invalid" and "mcp_not_found".
[[nodiscard]] QCoro::Task<QList<PlatformMcp>> mcps(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<VersionedMcp> mcp(CloudHTTPClient client, QString id);
[[nodiscard]] QCoro::Task<qint64> saveMcp(CloudHTTPClient client, PlatformMcp server, std::optional<qint64> version);
[[nodiscard]] QCoro::Task<void> deleteMcp(CloudHTTPClient client, QString id);

} // namespace LibraryEndpoints
} // namespace quenby
