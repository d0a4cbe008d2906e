#pragma once

#include "Platform/PlatformDecision.h"

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace quenby {

// The five classes of tool use on which a profile gives a ruling. Only the listed raw texts
// read as a tool: anything else is no tool, never an unknown case.
class PlatformTool
{
public:
    enum Case { read, write, shell, web, mcp };

    // Implicit, so a case stands wherever a value is expected.
    constexpr PlatformTool(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // read, write, shell, web, mcp.
    [[nodiscard]] static const QList<PlatformTool> &allCases();
    // Exactly one of "filesystem.read", "filesystem.write", "shell", "web", "mcp"
    // (case-sensitive); absent for any other text.
    [[nodiscard]] static std::optional<PlatformTool> fromRaw(const QString &raw);
    // The key under "capabilities" → "tools" of a profile document.
    [[nodiscard]] QString raw() const;
    // The label the profile editor shows ("Read files", ...).
    [[nodiscard]] QString words() const;
    // What the platform applies when a profile is silent on this tool.
    [[nodiscard]] PlatformDecision platformDefault() const;

    friend constexpr bool operator==(PlatformTool, PlatformTool) = default;
    // Orders as allCases does, so maps keyed by tool iterate in that order.
    friend constexpr auto operator<=>(PlatformTool, PlatformTool) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(PlatformTool tool, size_t seed = 0) noexcept;

} // namespace quenby
