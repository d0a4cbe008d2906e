/*
 * Stores a credential by one of two routes and reports how far it got. run() sends keyless entries
 * that have something to store to the keyring route and the rest to the vault route, where the
 * checks come first, then the entry, then the value. Errors raised by the saves are caught and
 * turned into a sentence, so the caller reads the Outcome and passes its entrySaved into the next
 * attempt.
 */
#include "CredentialSave.h"

#include "Agentd/AgentdCredentialStore.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/CloudCredentialDocuments.h"
#include "Credentials/CloudKeys.h"
#include "Credentials/LocalCredentials.h"
#include "Platform/CredentialEndpoints.h"
#include "Pods/KeyEndpoints.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// What the vault would refuse about the key and file of a vault entry, checked before the
// entry is saved: once saved, an entry naming a key that cannot be written stays behind.
std::optional<QString> vaultRefusal(const PlatformCredential &entry, const std::optional<QByteArray> &file)
{
    if (!entry.key)
        return std::nullopt;
    if (auto problem = CloudKeys::nameProblem(*entry.key))
        return problem;
    // An empty file is refused, while an empty text value passes and is just not written later. A
    // file of exactly fileLimit bytes is accepted.
    if (file && file->isEmpty())
        return u"That file is empty."_s;
    if (file && file->size() > CloudKeys::fileLimit)
        return u"A login file is at most 64 KiB."_s;
    return std::nullopt;
}

QCoro::Task<CredentialSave::Outcome> saveOnThisComputer(CloudHTTPClient client, PlatformCredential entry,
    QByteArray value, bool entrySaved, std::shared_ptr<AgentdCredentialStore> keychain)
{
    if (!keychain)
        co_return CredentialSave::Outcome { entrySaved, CloudFailure(u"local_value_not_sent"_s, std::nullopt).userText() };
    try {
        co_await LocalCredentials::save(std::move(entry), std::move(value), entrySaved, std::move(keychain),
            std::make_shared<CloudCredentialDocuments>(std::move(client)));
    } catch (...) {
        co_return CredentialSave::Outcome { entrySaved, CredentialSave::failureText(std::current_exception()) };
    }
    co_return CredentialSave::Outcome { true, std::nullopt };
}

// The arguments are taken by value because a coroutine can outlive the expressions it was called
// with.
QCoro::Task<CredentialSave::Outcome> saveInVault(
    CloudHTTPClient client, PlatformCredential entry, QString value, std::optional<QByteArray> file, bool entrySaved)
{
    if (auto refusal = vaultRefusal(entry, file))
        co_return CredentialSave::Outcome { entrySaved, std::move(refusal) };
    // A retry with entrySaved true goes straight to the value.
    if (!entrySaved) {
        try {
            co_await CredentialEndpoints::saveCredential(client, entry, std::nullopt);
        } catch (...) {
            co_return CredentialSave::Outcome { false, CredentialSave::failureText(std::current_exception()) };
        }
    }
    if (entry.key && (file || !value.isEmpty())) {
        try {
            if (file)
                co_await KeyEndpoints::saveFileKey(client, *entry.key, *file);
            else
                co_await KeyEndpoints::saveKey(client, *entry.key, value);
        } catch (...) {
            // The entry is on the platform by now, so the answer says true even though the value
            // failed; a retry then skips the entry.
            co_return CredentialSave::Outcome { true, CredentialSave::failureText(std::current_exception()) };
        }
    }
    co_return CredentialSave::Outcome { true, std::nullopt };
}

} // namespace

namespace CredentialSave {

QCoro::Task<Outcome> run(CloudHTTPClient client, PlatformCredential entry, QString value,
    std::optional<QByteArray> file, bool entrySaved, std::shared_ptr<AgentdCredentialStore> keychain)
{
    if (!entry.key && (file || !value.isEmpty())) {
        // A file takes precedence over the text, as in saveInVault().
        QByteArray bytes = file ? *file : value.toUtf8();
        co_return co_await saveOnThisComputer(
            std::move(client), std::move(entry), std::move(bytes), entrySaved, std::move(keychain));
    }
    co_return co_await saveInVault(std::move(client), std::move(entry), std::move(value), std::move(file), entrySaved);
}

QString failureText(const std::exception_ptr &error)
{
    // The pointer must hold an exception, since rethrowing a null one is undefined; the callers
    // here take it inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const Failure &failure) {
        return failure.userText();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return CloudFailure(u"unavailable"_s, std::nullopt).userText();
    }
}

} // namespace CredentialSave
} // namespace quenby
