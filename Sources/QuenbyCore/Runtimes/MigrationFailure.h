#pragma once

#include "Support/Failure.h"

#include <QString>

#include <array>
#include <cstddef>

namespace quenby {

// Why a runtime's home could not be moved, or a setup not imported into one. Its sentence
// is shown to people as it stands.
class MigrationFailure final : public Failure
{
public:
    enum Case { unavailable, incomplete, sameDirectory };

    explicit MigrationFailure(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<Case, 3> allCases;

    [[nodiscard]] Case value() const noexcept { return m_value; }

    [[nodiscard]] QString code() const override;
    [[nodiscard]] QString userText() const override;

    friend bool operator==(const MigrationFailure &a, const MigrationFailure &b) noexcept
    {
        return a.m_value == b.m_value;
    }

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const MigrationFailure &failure, size_t seed = 0) noexcept;

} // namespace quenby
