/*
 * Finds an unused vault key name and creates a key under it. createFree takes a name from freeName
 * and tries it; when the vault reports a clash, the name joins its own copy of the taken set and
 * the next one is tried.
 */
#include "VaultKeys.h"

#include "Cloud/CloudFailure.h"
#include "Credentials/CredentialVault.h"
#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::VaultKeys {

QString freeName(const QString &base, const QSet<QString> &taken)
{
    if (!taken.contains(base))
        return base;
    // With "k" and "k_2" taken, "k" gives "k_3".
    for (qint64 number = 2;; ++number) {
        const QString numbered = base + u'_' + QString::number(number);
        if (!taken.contains(numbered))
            return numbered;
    }
}

std::optional<QString> utf8Text(const QByteArray &value)
{
    return TextRules::strictUtf8(value, true);
}

// Parameters are held by value because the coroutine still uses them after suspending, when a
// caller's references might be gone.
QCoro::Task<CloudKey> createFree(
    std::shared_ptr<CredentialVault> vault, QString base, QSet<QString> taken, QByteArray value, bool isFile)
{
    const QString text = isFile ? QString() : QString::fromUtf8(value);
    for (int attempt = 1;; ++attempt) {
        const QString name = freeName(base, taken);
        try {
            if (isFile)
                co_return co_await vault->createFileKey(name, value);
            co_return co_await vault->createKey(name, text);
        } catch (const CloudFailure &failure) {
            // Attempts count from 1, so the eighth clash is rethrown.
            if (failure.code() != u"key_exists"_s || attempt >= maxCreations)
                throw;
        }
        taken.insert(name);
    }
}

} // namespace quenby::VaultKeys
