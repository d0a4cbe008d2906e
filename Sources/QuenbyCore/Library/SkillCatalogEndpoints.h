#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/SkillLookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <stop_token>
#include <utility>

namespace quenby {

// The skill catalog under "/v1/platform/catalog/skills": the curated shelf, the public skills
// directory (search, trending, facts about listed skills), repository lookups, and adding a
// catalog skill to the library at its commit.
//
// Every refusal and transport failure is the send path's own and is passed on unchanged,
// except where a call below says otherwise. A GET answer that parses but is not an object
// fails with CloudFailure "unavailable"; one that does not parse fails with DecodingError.
// List entries that do not read are skipped, never reported.
namespace SkillCatalogEndpoints {

using QueryPairs = QList<std::pair<QString, std::optional<QString>>>;

// The query text of the catalog's GET calls: absent values are left out, each value is
// percent-encoded (UTF-8) so that no value can add or split a query item - "&", "+", "="
// and "?" are always encoded - keys are written as they are, pairs joined with "&".
[[nodiscard]] QString catalogQuery(const QueryPairs &pairs);

[[nodiscard]] QCoro::Task<QList<CatalogSkill>> recommendedSkills(CloudHTTPClient client, std::stop_token stop = {});
// Sends the text exactly as passed.
[[nodiscard]] QCoro::Task<QList<DirectorySkill>> searchSkillDirectory(CloudHTTPClient client, QString text,
    std::stop_token stop = {});
// None when the platform has no trending list ("not_deployed" or "Not Found").
[[nodiscard]] QCoro::Task<std::optional<QList<DirectorySkill>>> trendingSkills(CloudHTTPClient client,
    std::stop_token stop = {});
// Facts about the first 20 ids (DirectorySkill::id) only. Ids the first answer misses are
// asked once more; a failure of that second ask gives the first answer alone.
[[nodiscard]] QCoro::Task<QList<DirectorySkill>> skillsAbout(CloudHTTPClient client, QStringList ids,
    std::stop_token stop = {});
// Fails with "catalog_skills_unavailable" when the answer holds no string "commit".
[[nodiscard]] QCoro::Task<SkillLookup> lookUpSkills(CloudHTTPClient client, QString repo, std::optional<QString> ref,
    std::stop_token stop = {});
[[nodiscard]] QCoro::Task<QList<CatalogSkillFile>> catalogSkillFiles(CloudHTTPClient client, CatalogSkill skill,
    std::stop_token stop = {});
// Adds the skill at its commit; `version` is the library version of the skill it replaces,
// none for a skill new to the library. Yields the library id the platform answers, or the
// skill's name when the answer names none.
[[nodiscard]] QCoro::Task<QString> addCatalogSkill(CloudHTTPClient client, CatalogSkill skill,
    std::optional<qint64> version, std::stop_token stop = {});

} // namespace SkillCatalogEndpoints
} // namespace quenby
