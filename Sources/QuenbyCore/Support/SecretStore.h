#pragma once

#include "Support/Failure.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quenby {

// The user's store of secrets (the desktop keyring): one opaque block of bytes per
// (service, account) pair. Implementations never block the calling thread; they throw a
// Failure that says nothing about the secret itself.
class SecretStore
{
public:
    // A refusal of the store (locked, unreachable, access denied). It carries neither the
    // secret nor the store's own status, so it can be logged and shown as it is.
    class Refused final : public Failure
    {
    public:
        [[nodiscard]] QString code() const override;
        [[nodiscard]] QString userText() const override;
    };

    virtual ~SecretStore() = default;

    // The stored bytes, or nothing when the pair has no item.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) = 0;

    // Creates the item or replaces its bytes.
    virtual QCoro::Task<void> write(QString service, QString account, QByteArray secret) = 0;

    // Removes the item; a pair that has none counts as removed.
    virtual QCoro::Task<void> remove(QString service, QString account) = 0;
};

} // namespace quenby
