#pragma once

#include <QString>

#include <optional>

namespace quenby {

// The status of one line of the credentials page: its words, an optional chip, whether the
// words name the fix, whether the line needs the person, and the tone it is shown in.
class CredentialStatus
{
public:
    // `delete_`: the line is unused and may go (`delete` is a keyword).
    enum Case { expiresIn, ok, noValue, expired, saveAgain, alsoSaveToVault, savingToVault, vaultFailed, delete_ };
    enum class Tone { ok, warn, bad, action, busy, unused };

    // `expiresIn` made this way counts 0 days; use expiring() for a count.
    CredentialStatus(Case value = ok) noexcept
        : m_value(value)
    { }
    [[nodiscard]] static CredentialStatus expiring(int days) noexcept;

    [[nodiscard]] Case value() const noexcept { return m_value; }
    // The days left of `expiresIn`; 0 for every other case.
    [[nodiscard]] int days() const noexcept { return m_days; }

    [[nodiscard]] QString words() const;
    [[nodiscard]] std::optional<QString> chip() const;
    [[nodiscard]] bool fixes() const;
    [[nodiscard]] bool attention() const;
    [[nodiscard]] Tone tone() const;

    friend bool operator==(const CredentialStatus &, const CredentialStatus &) = default;

private:
    Case m_value;
    int m_days = 0;
};

} // namespace quenby
