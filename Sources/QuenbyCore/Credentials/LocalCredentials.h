#pragma once

#include "Platform/PlatformCredential.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace quenby {

class AgentdCredentialStore;
class CredentialDocuments;
class CredentialVault;

// Credential values kept only on this computer: saving one through the local agent daemon
// and recording its item in the credential document, and copying one into the vault. Each
// operation writes in two places and undoes its first write when the second fails, but only
// when the first write made something new; an undo that fails is ignored and the original
// failure is raised. The collaborators are shared so that they outlive the task.
namespace LocalCredentials {

// The most Unicode scalars the daemon accepts in a label.
inline constexpr qsizetype maxLabelScalars = 200;

// The label the daemon files a value under: the text without control characters (a lone
// surrogate becomes U+FFFD), cut to the longest run of whole user-perceived characters that
// holds at most maxLabelScalars scalars, and "Credential" when nothing is left. Always a
// label the daemon accepts.
[[nodiscard]] QString label(const QString &text);
// The label of an entry: of its name when it has one (even an empty one), else of its id.
[[nodiscard]] QString label(const PlatformCredential &entry);

// Keeps `value` in this computer's keyring for `entry` and saves the document naming the
// item. With `entrySaved` the document is read again first, and the save passes the version
// read; when the daemon reused the item the document already names, nothing is written.
// When the document save fails, a new item is removed again (an item the document already
// named is left alone) and the save's failure is raised. Yields the document as written.
[[nodiscard]] QCoro::Task<PlatformCredential> save(PlatformCredential entry, QByteArray value, bool entrySaved,
    std::shared_ptr<AgentdCredentialStore> agentd, std::shared_ptr<CredentialDocuments> documents);

// Copies the value of a credential kept only on this computer into the vault under a free
// key name and records the key in its document; the daemon's item stays as it is. A document
// that already names a key is yielded as read. Fails with "credential_invalid" when the
// document names no item, "credential_conflict" when `entry` names another item than the
// platform's document, AgentdCredentialFailure "agentd_invalid_answer" for a value that is
// not UTF-8 text while the kind is no file, and "key_exists" after eight taken names. A key
// made here (revision 1) is deleted again when the document save fails.
[[nodiscard]] QCoro::Task<PlatformCredential> copyToVault(PlatformCredential entry,
    std::shared_ptr<AgentdCredentialStore> agentd, std::shared_ptr<CredentialDocuments> documents,
    std::shared_ptr<CredentialVault> vault);

} // namespace LocalCredentials
} // namespace quenby
