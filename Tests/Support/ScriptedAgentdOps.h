#pragma once

#include "Agentd/AgentdDisconnecting.h"
#include "Agentd/AgentdError.h"
#include "Agentd/AgentdFolders.h"
#include "Agentd/AgentdPairing.h"
#include "Agentd/AgentdStatus.h"
#include "Agentd/FolderGrant.h"

#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroFuture>

#include <exception>
#include <optional>

namespace quenby::test {

// The local agent daemon's operations as the flows use them, kept in memory. Every call is
// recorded in `calls` ("status", "pair <origin> <device> <token> keep|replace", "unpair",
// "imageRemove", "folders", "folderAdd <path> ro|rw", "folderConfirm <id>"); a failure set in
// `failures` under the op's name is thrown by that op each time. A status asked while
// `statusGate` is set waits for that future, so a test can hold a run in the middle.
//
// Members are handed out as copies: co_return of a plain member would move it away, since
// QCoro takes any non-const value it is given as one to move from.
class ScriptedAgentdOps final : public AgentdPairing, public AgentdDisconnecting, public AgentdFolders
{
public:
    AgentdStatus answer = unpaired();
    std::optional<QFuture<void>> statusGate;
    // What "folders" lists; "folderAdd" appends the grant it makes (or `added`, when set).
    QList<FolderGrant> grants;
    std::optional<FolderGrant> added;
    QHash<QString, std::exception_ptr> failures;
    QStringList calls;

    [[nodiscard]] static AgentdStatus withPairing(std::optional<AgentdStatus::Pairing> pairing)
    {
        AgentdStatus status;
        status.pairing = std::move(pairing);
        return status;
    }

    [[nodiscard]] static AgentdStatus::Pairing pairing(
        const QString &state, std::optional<QString> device = {}, std::optional<QString> refused = {})
    {
        AgentdStatus::Pairing made;
        made.state = AgentdStatus::Pairing::State(state);
        made.device = std::move(device);
        if (refused)
            made.refused = AgentdStatus::Pairing::Refused(*refused);
        return made;
    }

    [[nodiscard]] static AgentdStatus unpaired() { return withPairing(pairing(QStringLiteral("unpaired"))); }

    void fail(const QString &op, const QString &code)
    {
        failures.insert(op, std::make_exception_ptr(AgentdError(code)));
    }

    [[nodiscard]] static FolderGrant grant(
        const QString &id, const QString &path, bool readOnlyOnly, std::optional<QString> state = QStringLiteral("ok"))
    {
        FolderGrant made;
        made.id = id;
        made.name = QFileInfo(path).fileName();
        made.path = path;
        made.readOnlyOnly = readOnlyOnly;
        if (state)
            made.state = FolderGrant::State(*state);
        return made;
    }

    QCoro::Task<AgentdStatus> status() override
    {
        called(QStringLiteral("status"));
        if (statusGate)
            co_await *statusGate;
        co_return AgentdStatus(answer);
    }

    QCoro::Task<AgentdStatus::Pairing> pair(QUrl origin, QString device, QString token, bool replace) override
    {
        called(
            QStringLiteral("pair %1 %2 %3 %4")
                .arg(origin.toString(), device, token, replace ? QStringLiteral("replace") : QStringLiteral("keep")));
        AgentdStatus::Pairing paired = pairing(QStringLiteral("connecting"), device);
        paired.origin = origin.toString();
        answer.pairing = paired;
        co_return paired;
    }

    QCoro::Task<void> unpair() override
    {
        called(QStringLiteral("unpair"));
        answer.pairing = pairing(QStringLiteral("unpaired"));
        co_return;
    }

    QCoro::Task<qint64> imageRemove() override
    {
        called(QStringLiteral("imageRemove"));
        co_return 5'368'709'120;
    }

    QCoro::Task<FolderGrant> folderAdd(QString path, bool readOnlyOnly) override
    {
        called(QStringLiteral("folderAdd %1 %2").arg(path, readOnlyOnly ? QStringLiteral("ro") : QStringLiteral("rw")));
        const FolderGrant made = added.value_or(
            grant(QStringLiteral("fld-0000000000%1").arg(grants.size() + 1, 2, 10, QChar(u'0')), path, readOnlyOnly));
        grants.append(made);
        co_return made;
    }

    QCoro::Task<QList<FolderGrant>> folders() override
    {
        called(QStringLiteral("folders"));
        co_return QList<FolderGrant>(grants);
    }

    QCoro::Task<FolderGrant> folderConfirm(QString id) override
    {
        called(QStringLiteral("folderConfirm ") + id);
        for (FolderGrant &held : grants) {
            if (held.id == id) {
                held.state = FolderGrant::State(QStringLiteral("ok"));
                co_return FolderGrant(held);
            }
        }
        throw AgentdError(QStringLiteral("folder_not_found"));
    }

private:
    void called(const QString &op)
    {
        calls.append(op);
        if (const std::exception_ptr failure = failures.value(op.section(u' ', 0, 0)))
            std::rethrow_exception(failure);
    }
};

} // namespace quenby::test
