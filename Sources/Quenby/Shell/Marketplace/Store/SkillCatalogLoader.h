#pragma once

#include "Library/CatalogSkill.h"
#include "Library/CatalogSkillFile.h"
#include "Library/DirectorySkill.h"
#include "Library/SkillLookup.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quenby {

class PlatformModel;

// The reads of the skill catalog, and adding a catalog skill to the library, as callable
// values: the live platform's, the marketplace store's cached copy (MarketStore::skills) or
// canned ones for renders and checks. Copies share their operations.
//
// Every operation may fail by throwing, with the cloud client's own failures (CloudFailure
// for refusals, the transport's and decoder's errors otherwise). Main thread.
struct SkillCatalogLoader
{
    // The curated shelf.
    using Recommended = std::function<QCoro::Task<QList<CatalogSkill>>()>;
    // The public skills directory searched for the words, sent as given.
    using Search = std::function<QCoro::Task<QList<DirectorySkill>>(QString query)>;
    // The skills of a repository ("owner/name") at a branch or tag, or at its default one.
    using LookUp = std::function<QCoro::Task<SkillLookup>(QString repo, std::optional<QString> ref)>;
    // The files of a catalog skill at its commit.
    using Files = std::function<QCoro::Task<QList<CatalogSkillFile>>(CatalogSkill skill)>;
    // Adds the skill at its commit, replacing the library skill of `version` when given;
    // yields the library id of the skill written.
    using Add = std::function<QCoro::Task<QString>(CatalogSkill skill, std::optional<qint64> version)>;

    // Out of line, so that each user does not compile the copies of five function objects.
    SkillCatalogLoader();
    SkillCatalogLoader(Recommended recommended, Search search, LookUp lookUp, Files files, Add add);
    SkillCatalogLoader(const SkillCatalogLoader &);
    SkillCatalogLoader(SkillCatalogLoader &&) noexcept;
    SkillCatalogLoader &operator=(const SkillCatalogLoader &);
    SkillCatalogLoader &operator=(SkillCatalogLoader &&) noexcept;
    ~SkillCatalogLoader();

    // The platform's catalog through the model: every operation asks the model for a fresh
    // client before it sends (so "not_deployed" and "sign_in_required" reach the caller as
    // thrown), and holds the model only weakly, so an operation of a model that has gone
    // fails with CancelledError and never touches it.
    [[nodiscard]] static SkillCatalogLoader live(PlatformModel &model);

    Recommended recommended;
    Search search;
    LookUp lookUp;
    Files files;
    Add add;
};

} // namespace quenby
