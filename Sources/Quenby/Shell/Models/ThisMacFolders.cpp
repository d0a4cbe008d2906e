#include "Shell/Models/ThisMacFolders.h"

#include "Agentd/FolderGrantFlow.h"
#include "Shell/ThisMac/FolderPicker.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

ThisMacModel::FolderFailure ThisMacFolders::failureOf(const CloudFailure &failure)
{
    QString sentence = failure.userText();
    if (sentence.isEmpty())
        sentence = ThisMacModel::words(failure);
    return { std::move(sentence), false };
}

QCoro::Task<std::optional<GrantedFolder>> ThisMacFolders::choose(QPointer<ThisMacModel> model, bool readOnlyOnly)
{
    if (!model || model->seeded() || !model->m_services.client)
        co_return std::nullopt;
    // Held here: the model may go while the person is still choosing.
    const std::shared_ptr<FolderPicker> picker = model->m_services.folders;
    if (!picker)
        co_return std::nullopt;
    const auto daemon = std::make_shared<AgentdClient>(*model->m_services.client);

    QCoro::Task<std::optional<FolderPicker::Choice>> asking = picker->choose(readOnlyOnly);
    const std::optional<FolderPicker::Choice> chosen = co_await std::move(asking);
    if (!model || !chosen)
        co_return std::nullopt;

    // From the person's choice until the grant flow answers, whether it reuses a grant or has
    // the daemon add the folder.
    model->setAskingMacOS(true);
    QCoro::Task<FolderGrantFlow::Choice> granting = FolderGrantFlow::choose(chosen->path, chosen->readOnly, daemon);
    const FolderGrantFlow::Choice granted = co_await std::move(granting);
    if (!model)
        co_return std::nullopt;

    if (const auto *refused = std::get_if<CloudFailure>(&granted)) {
        model->setFolderFailure(failureOf(*refused));
        model->setAskingMacOS(false);
        co_return std::nullopt;
    }
    const GrantedFolder folder = std::get<GrantedFolder>(granted);
    // A folder shared before takes the answer in its place; a new one joins the end.
    if (const std::optional<qsizetype> place = model->grantPlace(folder.grant.id)) {
        model->setGrant(*place, folder.grant);
    } else {
        QList<FolderGrant> grants = model->m_grants;
        grants.append(folder.grant);
        model->setGrants(std::move(grants));
    }
    model->setAskingMacOS(false);
    co_return folder;
}

QCoro::Task<std::optional<QString>> ThisMacFolders::confirm(QPointer<ThisMacModel> model, QString id)
{
    if (!model || model->seeded())
        co_return std::nullopt;
    // Nothing was confirmed: a caller that would take silence for success hears why.
    if (!model->m_services.client)
        co_return CloudFailure(u"agentd_unreachable"_s, std::nullopt).userText();
    AgentdClient client = *model->m_services.client;
    model->setAskingMacOS(true);
    std::optional<FolderGrant> confirmed;
    std::optional<QString> failure;
    try {
        QCoro::Task<FolderGrant> asking = client.folderConfirm(id);
        confirmed = co_await std::move(asking);
    } catch (...) {
        failure = ThisMacModel::caughtWords();
    }
    if (!model)
        co_return failure;
    if (confirmed) {
        if (const std::optional<qsizetype> place = model->grantPlace(id))
            model->setGrant(*place, std::move(*confirmed));
    } else {
        model->setFailure(failure);
    }
    model->setAskingMacOS(false);
    co_return failure;
}

QCoro::Task<void> ThisMacFolders::remove(QPointer<ThisMacModel> model, QString id)
{
    if (!model || model->seeded() || !model->m_services.client)
        co_return;
    AgentdClient client = *model->m_services.client;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> removing = client.folderRemove(id);
        co_await std::move(removing);
    } catch (...) {
        failure = ThisMacModel::caughtWords();
    }
    if (!model)
        co_return;
    if (failure) {
        model->setFailure(std::move(failure));
        co_return;
    }
    QList<FolderGrant> grants = model->m_grants;
    grants.removeIf([&id](const FolderGrant &grant) { return grant.id == id; });
    model->setGrants(std::move(grants));
}

// ---- The model's members of this area ------------------------------------------------------------

QCoro::Task<std::optional<GrantedFolder>> ThisMacModel::chooseFolder(bool readOnlyOnly)
{
    return ThisMacFolders::choose(QPointer<ThisMacModel>(this), readOnlyOnly);
}

QCoro::Task<void> ThisMacModel::confirmFolder(QString id)
{
    // The model keeps the failure itself; the sentence answered is for callers with a line of
    // their own.
    QCoro::Task<std::optional<QString>> confirming
        = ThisMacFolders::confirm(QPointer<ThisMacModel>(this), std::move(id));
    co_await std::move(confirming);
}

QCoro::Task<void> ThisMacModel::removeFolder(QString id)
{
    return ThisMacFolders::remove(QPointer<ThisMacModel>(this), std::move(id));
}

} // namespace quenby
