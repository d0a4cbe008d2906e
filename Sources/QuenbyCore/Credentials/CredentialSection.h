#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quenby {

// The sections of the credentials page, in page order.
class CredentialSection
{
public:
    enum Case { usedByAgents, onlyOnThisMac, nothingUses };

    CredentialSection(Case value = usedByAgents) noexcept
        : m_value(value)
    { }

    static const std::array<CredentialSection, 3> allCases;

    // Exact match of the raw text; any other text gives none.
    [[nodiscard]] static std::optional<CredentialSection> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] std::optional<QString> note() const;

    friend bool operator==(const CredentialSection &, const CredentialSection &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const CredentialSection &section, size_t seed = 0) noexcept;

} // namespace quenby
