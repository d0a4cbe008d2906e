#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace quenby {

// One of the three rulings a profile gives on a class of tool use. Only the listed texts
// read as a ruling: anything else is no ruling at all, never an unknown case.
class PlatformDecision
{
public:
    enum Case { allow, ask, deny };

    // Implicit, so a case stands wherever a value is expected.
    constexpr PlatformDecision(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // allow, ask, deny.
    [[nodiscard]] static const QList<PlatformDecision> &allCases();
    // Exactly "allow", "ask" or "deny" (case-sensitive); absent for any other text.
    [[nodiscard]] static std::optional<PlatformDecision> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    friend constexpr bool operator==(PlatformDecision, PlatformDecision) = default;
    friend constexpr auto operator<=>(PlatformDecision, PlatformDecision) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(PlatformDecision decision, size_t seed = 0) noexcept;

} // namespace quenby
