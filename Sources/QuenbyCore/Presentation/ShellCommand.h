#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// The commands the search-or-run palette offers; the window shell runs the chosen one.
class ShellCommand
{
public:
    enum Case {
        newAgent,
        newProfile,
        newTeam,
        newBoard,
        addCredential,
        agents,
        profiles,
        teams,
        skills,
        connections,
        credentials,
        thisMac,
        settings,
        toggleSidebar,
    };

    ShellCommand(Case value) noexcept
        : m_value(value)
    { }

    // In the order the palette lists them.
    static const std::array<ShellCommand, 14> allCases;

    // Exactly a case's name (letter case included); any other text gives none.
    [[nodiscard]] static std::optional<ShellCommand> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    // The case's name.
    [[nodiscard]] QString raw() const;
    [[nodiscard]] QString title() const;

    friend bool operator==(const ShellCommand &, const ShellCommand &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const ShellCommand &command, size_t seed = 0) noexcept;

} // namespace quenby
