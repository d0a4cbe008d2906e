#pragma once

#include "Credentials/CloudKey.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

namespace quenby {

// A vault of named secret values. Each operation yields its result or fails by throwing;
// a vault must outlive the tasks it hands out.
class CredentialVault
{
public:
    virtual ~CredentialVault() = default;

    [[nodiscard]] virtual QCoro::Task<QList<CloudKey>> keys() = 0;
    // Creates a value under a name that must not exist yet.
    [[nodiscard]] virtual QCoro::Task<CloudKey> createKey(QString name, QString value) = 0;
    // The same for a file's contents.
    [[nodiscard]] virtual QCoro::Task<CloudKey> createFileKey(QString name, QByteArray file) = 0;
    // Yields whether the key was deleted.
    [[nodiscard]] virtual QCoro::Task<bool> deleteKey(QString name) = 0;
};

} // namespace quenby
