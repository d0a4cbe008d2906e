/*
 * Holds the stored word, title and help text of each chat mode in one table. The getters find
 * their row by using the case's number as an index, while fromRaw searches the table by word.
 */
#include "AgentChatMode.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

namespace quenby {
namespace {

struct ChatModeRow
{
    AgentChatMode::Case value;
    QStringView raw;
    QStringView title;
    QStringView help;
};

constexpr std::array<ChatModeRow, 2> kChatModeRows { {
    { AgentChatMode::chat, u"chat", u"Chat", u"The conversation as chat" },
    { AgentChatMode::terminal, u"terminal", u"Terminal", u"The same conversation in the agent’s own terminal app" },
} };

// chatModeRow indexes without a search, so rows must stand in the order of the enum; a misplaced
// row stops the build here.
static_assert(listsCasesInOrder(kChatModeRows));

const ChatModeRow &chatModeRow(AgentChatMode::Case mode)
{
    return kChatModeRows[static_cast<size_t>(mode)];
}

} // namespace

const std::array<AgentChatMode, 2> AgentChatMode::allCases { chat, terminal };

std::optional<AgentChatMode> AgentChatMode::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kChatModeRows, raw))
        return AgentChatMode(*known);
    return std::nullopt;
}

QString AgentChatMode::raw() const
{
    return chatModeRow(m_value).raw.toString();
}

QString AgentChatMode::title() const
{
    return chatModeRow(m_value).title.toString();
}

QString AgentChatMode::help() const
{
    return chatModeRow(m_value).help.toString();
}

size_t qHash(const AgentChatMode &mode, size_t seed) noexcept
{
    // The global function is named in full because the qHash of this namespace hides it and does
    // not take an int.
    return ::qHash(static_cast<int>(mode.value()), seed);
}

} // namespace quenby
