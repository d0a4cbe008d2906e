#pragma once

#include "Agentd/AgentdCredentialSaved.h"
#include "Platform/PlatformCredentialKind.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// What the credential features (saving a key after a runtime's sign-in, copying a value
// kept only on this computer into the vault, the credential pages) ask of the store on this
// computer. Fails by throwing AgentdCredentialFailure, or what the exchange raised.
//
// `delete` and `export` are C++ keywords, so those operations are deleteItem() and
// exportItem().
class AgentdCredentialStore
{
public:
    virtual ~AgentdCredentialStore() = default;

    // Saves `value` for the account entry `entry`, over `item` when one is given.
    [[nodiscard]] virtual QCoro::Task<AgentdCredentialSaved> put(
        QString entry, PlatformCredentialKind kind, QString label, QByteArray value, std::optional<QString> item)
        = 0;
    // Whether there was such an item.
    [[nodiscard]] virtual QCoro::Task<bool> deleteItem(QString item) = 0;
    // The item's value. A store that cannot read values back fails with "unsupported".
    [[nodiscard]] virtual QCoro::Task<QByteArray> exportItem(QString item);
    // Whether exportItem() can work at all; false for a store without it.
    [[nodiscard]] virtual QCoro::Task<bool> exportOffered();
};

} // namespace quenby
