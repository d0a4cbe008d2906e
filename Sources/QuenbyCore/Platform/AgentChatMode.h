#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// How an agent's chat tab shows its conversation: as chat, or in the agent's own terminal
// app. The page offers the two as a switch.
class AgentChatMode
{
public:
    enum Case { chat, terminal };

    AgentChatMode(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<AgentChatMode, 2> allCases;

    // Exact match of the stored text ("chat", "terminal"); any other text gives none.
    [[nodiscard]] static std::optional<AgentChatMode> fromRaw(const QString &raw);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString help() const;

    friend bool operator==(const AgentChatMode &, const AgentChatMode &) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(const AgentChatMode &mode, size_t seed = 0) noexcept;

} // namespace quenby
