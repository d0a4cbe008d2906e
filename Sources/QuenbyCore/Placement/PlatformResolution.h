#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// How a merge conflict was settled, or is to be settled: the receiving side's version, the
// other side's, a text edited by hand, or the file as it now stands in the workspace. Only
// the four raw values read as a resolution; any other text is no resolution (still open).
class PlatformResolution
{
public:
    enum Case { ours, theirs, edited, asIs };

    // Implicit, so a case stands wherever a value is expected.
    constexpr PlatformResolution(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // ours, theirs, edited, asIs.
    [[nodiscard]] static const QList<PlatformResolution> &allCases();
    // Exactly "ours", "theirs", "edited" or "as-is" (case-sensitive); absent for any other text.
    [[nodiscard]] static std::optional<PlatformResolution> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    friend constexpr bool operator==(PlatformResolution, PlatformResolution) = default;

private:
    Case m_value;
};

} // namespace quenby
