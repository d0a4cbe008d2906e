#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// What moving a runtime's home from its old place came to.
class MigrationResult
{
public:
    enum Case {
        // The old home is now the new one (renamed, or copied, checked and removed).
        moved,
        // There was no old home; nothing was done.
        none,
        // Both an old and a new home exist; neither was changed.
        kept,
    };

    MigrationResult(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<MigrationResult, 3> allCases;

    // Exact match of the raw text; any other text gives none.
    [[nodiscard]] static std::optional<MigrationResult> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;

    friend bool operator==(const MigrationResult &, const MigrationResult &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const MigrationResult &result, size_t seed = 0) noexcept;

} // namespace quenby
