/*
 * Makes keyring labels and runs the two operations that store a credential's value and then record
 * where it lies. The value is written first and the document second, so a document isn't saved
 * with an item or key name before that value is stored. A version read from the document travels
 * with its save, and a failed save leads to the cleanup of what was newly made.
 */
#include "LocalCredentials.h"

#include "Agentd/AgentdCredentialFailure.h"
#include "Agentd/AgentdCredentialStore.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/CredentialDocuments.h"
#include "Credentials/CredentialVault.h"
#include "Credentials/VaultKeys.h"

#include <QLoggingCategory>
#include <QSet>
#include <QTextBoundaryFinder>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

Q_LOGGING_CATEGORY(lcLocalCredentials, "credentials")

// The text with every control character dropped and every unpaired surrogate replaced, so
// that what is left is whole scalars the daemon's request line can carry.
QString labelScalars(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Both halves of a pair are copied and the index skips the second, so a surrogate reaching
        // the next branch has no partner.
        if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++at));
        } else if (c.isSurrogate()) {
            kept.append(QChar::ReplacementCharacter);
        } else if (c.category() != QChar::Other_Control) {
            // Control characters leave no gap: "a", a tab and "b" become "ab".
            kept.append(c);
        }
    }
    return kept;
}

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    // Counts every UTF-16 unit but low surrogates, so a pair counts once. This relies on
    // labelScalars() having removed unpaired ones.
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace

namespace LocalCredentials {

QString label(const QString &text)
{
    const QString kept = labelScalars(text);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    qsizetype end = 0;
    qsizetype scalars = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1; next = graphemes.toNextBoundary()) {
        const qsizetype more = scalarCount(QStringView(kept).sliced(end, next - end));
        // Adds whole graphemes only: after 199 scalars, a letter with a combining accent would
        // make 201, so the label ends at 199. If the first grapheme alone is over the limit, the
        // cut is empty and the fallback word is used.
        if (scalars + more > maxLabelScalars)
            break;
        scalars += more;
        end = next;
    }
    const QString cut = kept.left(end);
    return cut.isEmpty() ? u"Credential"_s : cut;
}

QString label(const PlatformCredential &entry)
{
    return label(entry.name.value_or(entry.id));
}

QCoro::Task<PlatformCredential> save(PlatformCredential entry, QByteArray value, bool entrySaved,
    std::shared_ptr<AgentdCredentialStore> agentd, std::shared_ptr<CredentialDocuments> documents)
{
    PlatformCredential working = entry;
    std::optional<qint64> version;
    if (entrySaved) {
        CredentialEndpoints::VersionedCredential read = co_await documents->credential(entry.id);
        // The stored document replaces the caller's copy as the base of the save, while the id,
        // kind and label sent to the daemon still come from entry.
        working = std::move(read.credential);
        version = read.version;
    }
    const std::optional<QString> noted = working.keychainItem;

    const AgentdCredentialSaved saved
        = co_await agentd->put(entry.id, entry.kind, label(entry), std::move(value), noted);
    const bool sameItem = noted && *noted == saved.item;
    // For an entry not saved before, the document must be written even if the item is the same.
    if (entrySaved && sameItem)
        co_return working;

    working.keychainItem = saved.item;
    // C++ allows no co_await inside a catch handler, so the failure is kept here and the cleanup
    // runs after the handler.
    std::exception_ptr failure;
    try {
        co_await documents->saveCredential(working, version);
        co_return working;
    } catch (...) {
        failure = std::current_exception();
    }
    // Deleting an item that was already noted would take away a value the existing document may
    // still name.
    if (!sameItem) {
        try {
            co_await agentd->deleteItem(saved.item);
        } catch (...) {
            // The save's failure is the one to report; the item stays behind in the keyring,
            // where the credentials page lists it as a value no credential names.
            qCInfo(lcLocalCredentials, "a new keyring item could not be removed after a failed save");
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<PlatformCredential> copyToVault(PlatformCredential entry, std::shared_ptr<AgentdCredentialStore> agentd,
    std::shared_ptr<CredentialDocuments> documents, std::shared_ptr<CredentialVault> vault)
{
    CredentialEndpoints::VersionedCredential read = co_await documents->credential(entry.id);
    PlatformCredential current = std::move(read.credential);
    if (current.key)
        co_return current;
    if (!current.keychainItem)
        throw CloudFailure(u"credential_invalid"_s, std::nullopt);
    // The version passed to the save guards against changes after the read; this comparison
    // catches an item that changed before it.
    if (entry.keychainItem != current.keychainItem)
        throw CloudFailure(u"credential_conflict"_s, std::nullopt);

    const QList<CloudKey> keys = co_await vault->keys();
    QSet<QString> taken;
    for (const CloudKey &key : keys)
        taken.insert(key.name);
    const QString base = PlatformCredential::suggestedKey(current.kind, current.provider);

    const QByteArray value = co_await agentd->exportItem(*current.keychainItem);
    const bool isFile = current.kind.isFile();
    // Checked before any key is created, so a failure here leaves nothing to undo.
    if (!isFile && !VaultKeys::utf8Text(value))
        throw AgentdCredentialFailure(u"agentd_invalid_answer"_s);

    const CloudKey created = co_await VaultKeys::createFree(vault, base, taken, value, isFile);
    // The key's actual name is recorded, since it can differ from base when that name is taken.
    current.key = created.name;
    std::exception_ptr failure;
    try {
        co_await documents->saveCredential(current, read.version);
        co_return current;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a key at its first revision counts as made here; any other is left in the vault.
    if (created.revision == 1) {
        try {
            co_await vault->deleteKey(created.name);
        } catch (...) {
            qCInfo(lcLocalCredentials, "a new vault key could not be removed after a failed save");
        }
    }
    std::rethrow_exception(failure);
}

} // namespace LocalCredentials
} // namespace quenby
