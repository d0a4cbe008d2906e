#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The kinds of software list an agent's settings hold: packages for three package managers,
// language versions and the hosts the agent may reach. Each kind has its own rule for the
// entries it accepts; an entry that begins with "-" takes something away that a lower layer
// added.
class PlatformSoftwareList
{
public:
    enum Case { apt, npm, uv, languages, allow };

    // Implicit, so a case stands wherever a value is expected.
    constexpr PlatformSoftwareList(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // Every kind, in declaration order.
    [[nodiscard]] static const QList<PlatformSoftwareList> &allCases();
    // Absent for anything but the five raw texts, compared exactly.
    [[nodiscard]] static std::optional<PlatformSoftwareList> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // Whether the whole text is an entry of this kind (a trailing line feed is not allowed).
    [[nodiscard]] bool accepts(QStringView text) const;

    friend bool operator==(PlatformSoftwareList, PlatformSoftwareList) = default;

private:
    Case m_value;
};

} // namespace quenby
