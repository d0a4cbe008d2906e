/*
 * Wraps the catalog endpoint calls as coroutines and binds them to a platform model through a weak
 * pointer. A closure made by live() passes its copy of the pointer to the matching coroutine,
 * which takes a client from the model and then awaits the endpoint with it. From then on the
 * coroutine works on its own client and arguments alone.
 */
#include "Shell/Marketplace/Store/SkillCatalogLoader.h"

#include "Library/SkillCatalogEndpoints.h"
#include "Shell/Models/PlatformModel.h"
#include "Support/Failure.h"

#include <QPointer>

#include <utility>

namespace quenby {
namespace {

using WeakSkillPlatform = QPointer<PlatformModel>;

// Asked before the first suspension of every live operation: the model is not touched once
// the request is under way, so it may go meanwhile.
CloudHTTPClient liveSkillClient(const WeakSkillPlatform &model)
{
    // A QPointer turns null once its object is destroyed, so a late call ends here. The throw
    // happens inside the calling coroutine, so the task carries it and it surfaces at co_await.
    if (!model)
        throw CancelledError();
    return model->client();
}

QCoro::Task<QList<CatalogSkill>> liveRecommended(WeakSkillPlatform model)
{
    const CloudHTTPClient client = liveSkillClient(model);
    co_return co_await SkillCatalogEndpoints::recommendedSkills(client);
}

QCoro::Task<QList<DirectorySkill>> liveSearch(WeakSkillPlatform model, QString words)
{
    const CloudHTTPClient client = liveSkillClient(model);
    co_return co_await SkillCatalogEndpoints::searchSkillDirectory(client, std::move(words));
}

// Arguments come by value because the coroutine frame then owns them; a reference could dangle
// across the suspension.
QCoro::Task<SkillLookup> liveLookUp(WeakSkillPlatform model, QString repo, std::optional<QString> ref)
{
    const CloudHTTPClient client = liveSkillClient(model);
    co_return co_await SkillCatalogEndpoints::lookUpSkills(client, std::move(repo), std::move(ref));
}

QCoro::Task<QList<CatalogSkillFile>> liveFiles(WeakSkillPlatform model, CatalogSkill skill)
{
    const CloudHTTPClient client = liveSkillClient(model);
    co_return co_await SkillCatalogEndpoints::catalogSkillFiles(client, std::move(skill));
}

QCoro::Task<QString> liveAdd(WeakSkillPlatform model, CatalogSkill skill, std::optional<qint64> version)
{
    const CloudHTTPClient client = liveSkillClient(model);
    co_return co_await SkillCatalogEndpoints::addCatalogSkill(client, std::move(skill), version);
}

} // namespace

// Leaves all five operations empty; calling one before it is assigned throws
// std::bad_function_call.
SkillCatalogLoader::SkillCatalogLoader() = default;

SkillCatalogLoader::SkillCatalogLoader(Recommended recommended, Search search, LookUp lookUp, Files files, Add add)
    : recommended(std::move(recommended))
    , search(std::move(search))
    , lookUp(std::move(lookUp))
    , files(std::move(files))
    , add(std::move(add))
{ }

SkillCatalogLoader::SkillCatalogLoader(const SkillCatalogLoader &) = default;
SkillCatalogLoader::SkillCatalogLoader(SkillCatalogLoader &&) noexcept = default;
SkillCatalogLoader &SkillCatalogLoader::operator=(const SkillCatalogLoader &) = default;
SkillCatalogLoader &SkillCatalogLoader::operator=(SkillCatalogLoader &&) noexcept = default;
SkillCatalogLoader::~SkillCatalogLoader() = default;

SkillCatalogLoader SkillCatalogLoader::live(PlatformModel &model)
{
    const WeakSkillPlatform weak(&model);
    // These lambdas are plain functions that return a coroutine's task. Were they coroutines
    // themselves, their captures would stay in the closure and be lost if it were destroyed during
    // a suspension.
    return SkillCatalogLoader(
        [weak] { return liveRecommended(weak); },
        [weak](QString query) { return liveSearch(weak, std::move(query)); },
        [weak](QString repo, std::optional<QString> ref) { return liveLookUp(weak, std::move(repo), std::move(ref)); },
        [weak](CatalogSkill skill) { return liveFiles(weak, std::move(skill)); },
        [weak](CatalogSkill skill, std::optional<qint64> version) { return liveAdd(weak, std::move(skill), version); });
}

} // namespace quenby
