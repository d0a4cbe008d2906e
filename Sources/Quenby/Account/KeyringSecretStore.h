#pragma once

#include "Support/SecretStore.h"

namespace quenby {

// The desktop keyring through the freedesktop Secret Service (gnome-keyring, KeePassXC,
// KWallet's bridge...). The keyring's jobs are asynchronous, so every operation suspends
// the calling coroutine without blocking its thread; that thread needs a running event loop.
//
// Secrets are never written anywhere else: when no Secret Service answers, the operation
// fails with AccountError::Kind::Keychain instead of falling back to a plain file.
class KeyringSecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<void> remove(QString service, QString account) override;
};

} // namespace quenby
