#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Credentials/CloudKey.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

namespace quenby {

// The account's vault keys under "/v1/cloud/keys". Names are held to CloudKeys::isValidName
// and files to 1..CloudKeys::fileLimit bytes; a refused argument fails with CloudFailure
// "invalid_request" before the token is asked or anything is sent. The value of a text key
// goes out exactly as given. The create calls write only a key that does not exist yet
// ("If-None-Match: *"); the save calls write it either way.
namespace KeyEndpoints {

[[nodiscard]] QCoro::Task<QList<CloudKey>> keys(CloudHTTPClient client);
[[nodiscard]] QCoro::Task<CloudKey> saveKey(CloudHTTPClient client, QString name, QString value);
[[nodiscard]] QCoro::Task<CloudKey> createKey(CloudHTTPClient client, QString name, QString value);
[[nodiscard]] QCoro::Task<CloudKey> createFileKey(CloudHTTPClient client, QString name, QByteArray file);
[[nodiscard]] QCoro::Task<CloudKey> saveFileKey(CloudHTTPClient client, QString name, QByteArray file);
// The platform's "deleted" answer.
[[nodiscard]] QCoro::Task<bool> deleteKey(CloudHTTPClient client, QString name);

} // namespace KeyEndpoints
} // namespace quenby
