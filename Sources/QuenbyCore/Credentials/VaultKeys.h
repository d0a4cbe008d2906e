#pragma once

#include "Credentials/CloudKey.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quenby {

class CredentialVault;

// Choosing a free vault key name and creating a key under it, shared by every save that
// puts a new value into the vault.
namespace VaultKeys {

// Creations tried before "key_exists" is given up on.
inline constexpr int maxCreations = 8;

// `base` when no name of `taken` is it, else the first of base_2, base_3, ... that is free.
[[nodiscard]] QString freeName(const QString &base, const QSet<QString> &taken);

// The text of `value` when it is whole UTF-8 (a leading byte order mark is kept as a
// character); none otherwise.
[[nodiscard]] std::optional<QString> utf8Text(const QByteArray &value);

// Creates a key under the first free name from `base`, as a file key when `isFile`, else as
// the UTF-8 text of `value` (which the caller has checked). A "key_exists" refusal adds the
// name to the taken ones and tries the next free name, up to maxCreations creations in all;
// the last refusal and every other failure are raised unchanged, with nothing created.
[[nodiscard]] QCoro::Task<CloudKey> createFree(std::shared_ptr<CredentialVault> vault, QString base,
    QSet<QString> taken, QByteArray value, bool isFile);

} // namespace VaultKeys
} // namespace quenby
