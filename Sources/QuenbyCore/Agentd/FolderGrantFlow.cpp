#include "FolderGrantFlow.h"

#include "Agentd/AgentdError.h"
#include "Agentd/AgentdFolders.h"
#include "Support/StandardPath.h"

#include <QList>

#include <exception>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FolderGrantFlow {
namespace {

CloudFailure folderFailure(const QString &code)
{
    return CloudFailure(code, std::nullopt);
}

// A failure of the daemon exchange in the shared vocabulary.
CloudFailure folderFailureOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AgentdError &error) {
        return folderFailure(error.code());
    } catch (const CloudFailure &refusal) {
        return refusal;
    } catch (...) { }
    return folderFailure(u"agentd_invalid_answer"_s);
}

// The standard form of an absolute path; none for any other.
std::optional<QString> folderStandardPath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return StandardPath::standardized(path);
}

bool folderAt(const FolderGrant &grant, const QString &standard)
{
    return grant.path && StandardPath::standardized(*grant.path) == standard;
}

// Runs the caller's step, then the daemon request that `request` makes.
QCoro::Task<Grant> folderAsked(std::function<QCoro::Task<FolderGrant>()> request, Asking asking)
{
    if (asking)
        asking();
    std::optional<FolderGrant> granted;
    std::exception_ptr failure;
    try {
        QCoro::Task<FolderGrant> task = request();
        granted = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return Grant(folderFailureOf(failure));
    co_return Grant(std::move(*granted));
}

} // namespace

QCoro::Task<Grant> grant(QString path, bool readOnlyOnly, std::shared_ptr<AgentdFolders> agentd, Asking asking)
{
    const std::optional<QString> standard = folderStandardPath(path);
    if (!standard)
        co_return Grant(folderFailure(u"folder_not_folder"_s));

    QList<FolderGrant> grants;
    try {
        grants = co_await agentd->folders();
    } catch (...) {
        // The daemon is asked to add the folder all the same; its answer then says what holds.
    }
    for (const FolderGrant &held : std::as_const(grants)) {
        if (folderAt(held, *standard) && held.readOnlyOnly == readOnlyOnly && held.state
            && *held.state == FolderGrant::State::ok)
            co_return Grant(held);
    }

    std::function<QCoro::Task<FolderGrant>()> add
        = [agentd, folder = *standard, readOnlyOnly] { return agentd->folderAdd(folder, readOnlyOnly); };
    Grant added = co_await folderAsked(std::move(add), std::move(asking));
    co_return added;
}

QCoro::Task<Choice> choose(QString path, bool readOnlyOnly, std::shared_ptr<AgentdFolders> agentd, Asking asking)
{
    Grant granted = co_await grant(std::move(path), readOnlyOnly, std::move(agentd), std::move(asking));
    if (const CloudFailure *failure = std::get_if<CloudFailure>(&granted))
        co_return Choice(*failure);
    FolderGrant held = std::get<FolderGrant>(std::move(granted));
    const bool readOnly = held.readOnlyOnly || readOnlyOnly;
    co_return Choice(GrantedFolder { std::move(held), readOnly });
}

QCoro::Task<Grant> existing(QString path, std::shared_ptr<AgentdFolders> agentd)
{
    const std::optional<QString> standard = folderStandardPath(path);
    if (!standard)
        co_return Grant(folderFailure(u"folder_not_folder"_s));

    QList<FolderGrant> grants;
    std::exception_ptr failure;
    try {
        grants = co_await agentd->folders();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return Grant(folderFailureOf(failure));

    for (const FolderGrant &held : std::as_const(grants)) {
        if (!folderAt(held, *standard))
            continue;
        switch (held.state ? held.state->value() : FolderGrant::State::unknown) {
        case FolderGrant::State::ok:
            co_return Grant(held);
        case FolderGrant::State::missing:
            co_return Grant(folderFailure(u"folder_missing"_s));
        case FolderGrant::State::replaced:
            co_return Grant(folderFailure(u"folder_replaced"_s));
        case FolderGrant::State::unknown:
            break;
        }
        co_return Grant(folderFailure(u"folder_not_granted"_s));
    }
    co_return Grant(folderFailure(u"folder_not_granted"_s));
}

QCoro::Task<Grant> confirm(QString id, std::shared_ptr<AgentdFolders> agentd, Asking asking)
{
    std::function<QCoro::Task<FolderGrant>()> again = [agentd, id] { return agentd->folderConfirm(id); };
    Grant confirmed = co_await folderAsked(std::move(again), std::move(asking));
    co_return confirmed;
}

} // namespace quenby::FolderGrantFlow
