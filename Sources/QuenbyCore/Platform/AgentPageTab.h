#pragma once

#include "Platform/AgentChatMode.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace quenby {

// The tabs of one agent's page, with the texts they are remembered by.
class AgentPageTab
{
public:
    enum Case { chat, shell, web, files };

    AgentPageTab(Case value) noexcept
        : m_value(value)
    { }

    static const std::array<AgentPageTab, 4> allCases;

    struct Remembered;

    // Exact match of the stored text ("chat", "shell", "web", "files"); any other gives none.
    [[nodiscard]] static std::optional<AgentPageTab> fromRaw(const QString &raw);
    // The tab to open for a remembered text. "terminal", kept from when the terminal was a
    // tab of its own, is the chat tab in terminal mode; a text no tab has opens the chat.
    [[nodiscard]] static Remembered remembered(const QString &text);

    [[nodiscard]] Case value() const noexcept { return m_value; }
    [[nodiscard]] QString raw() const;

    friend bool operator==(const AgentPageTab &, const AgentPageTab &) = default;

private:
    Case m_value;
};

struct AgentPageTab::Remembered
{
    AgentPageTab tab;
    std::optional<AgentChatMode> chat;

    friend bool operator==(const Remembered &, const Remembered &) = default;
};

[[nodiscard]] size_t qHash(const AgentPageTab &tab, size_t seed = 0) noexcept;

} // namespace quenby
