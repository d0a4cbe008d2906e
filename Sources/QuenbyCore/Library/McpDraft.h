#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quenby {

// The editable form of a connection (an MCP server) before it is saved.
struct McpDraft
{
    // How a connection's server runs; also the ways a catalog entry offers.
    enum class Kind { remote, npm, pypi };

    // The kinds in their listed order.
    [[nodiscard]] static const std::array<Kind, 3> &kinds();
    [[nodiscard]] static QString rawValue(Kind kind);
    // "remote", "npm" or "pypi", exactly; anything else gives none.
    [[nodiscard]] static std::optional<Kind> kindFromRawValue(QStringView raw);
};

} // namespace quenby
