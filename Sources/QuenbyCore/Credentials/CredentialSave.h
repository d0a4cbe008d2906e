#pragma once

#include "Cloud/CloudHTTPClient.h"
#include "Platform/PlatformCredential.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quenby {

class AgentdCredentialStore;

// The one routine that stores a credential made by hand: the value in the vault or in this
// computer's keyring, and the entry on the platform.
namespace CredentialSave {

// Whether the platform now holds the entry, and the sentence of the first failure.
struct Outcome
{
    bool entrySaved = false;
    std::optional<QString> failure;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// Never raises. An entry without a key and with something to store (a file, or a non-empty
// value) keeps the value in the keyring through `keychain` (LocalCredentials::save, with the
// entry read again when `entrySaved`); without a keychain store that answers the
// "local_value_not_sent" sentence and sends nothing. Every other entry is saved first when
// `entrySaved` is false, and then its key gets the file or the non-empty value, replacing
// what the vault held under that name.
//
// A key name the vault would refuse, or a file it would refuse, is answered with its
// sentence before anything is sent, so no entry is ever saved naming a key that cannot hold
// its value. Pass `entrySaved` true on a retry after an answer that said the entry is saved.
[[nodiscard]] QCoro::Task<Outcome> run(CloudHTTPClient client, PlatformCredential entry, QString value,
    std::optional<QByteArray> file, bool entrySaved, std::shared_ptr<AgentdCredentialStore> keychain);

// The sentence of a raised error: a failure's user text (a CloudFailure's sentence and
// detail), else the error's own description.
[[nodiscard]] QString failureText(const std::exception_ptr &error);

} // namespace CredentialSave
} // namespace quenby
