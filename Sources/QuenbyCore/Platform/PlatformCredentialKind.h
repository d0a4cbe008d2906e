#pragma once

#include <QList>
#include <QString>

namespace quenby {

// What sort of secret a credential holds. Text the platform sends that is not one of the
// five raw values is kept as `unknown` with that text, so it is written back unchanged.
// Kinds are equal and hash by their raw text.
class PlatformCredentialKind
{
public:
    enum Case { apiKey, subscriptionToken, loginFile, token, oauth, unknown };

    // Implicit, so a case stands wherever a value is expected. `unknown` built this way
    // carries the empty text; use fromRaw() to keep a text.
    PlatformCredentialKind(Case value);

    // Never fails: the five raw values (exact, case-sensitive) give their cases, any other
    // text gives `unknown` with that text.
    [[nodiscard]] static PlatformCredentialKind fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] const QString &raw() const noexcept { return m_raw; }
    // The label ("API key", ...); an unknown kind shows its own text.
    [[nodiscard]] QString words() const;
    // The secret is a file: the sign-in file (and an unknown kind that reads "login-file").
    [[nodiscard]] bool isFile() const;

    // The five named kinds, in order.
    [[nodiscard]] static const QList<PlatformCredentialKind> &allCases();
    // The kinds a person can create by hand: all named kinds but oauth.
    [[nodiscard]] static const QList<PlatformCredentialKind> &makeable();

    friend bool operator==(const PlatformCredentialKind &a, const PlatformCredentialKind &b)
    {
        return a.m_raw == b.m_raw;
    }

private:
    PlatformCredentialKind(Case value, QString raw);

    Case m_value;
    QString m_raw;
};

[[nodiscard]] size_t qHash(const PlatformCredentialKind &kind, size_t seed = 0) noexcept;

} // namespace quenby
