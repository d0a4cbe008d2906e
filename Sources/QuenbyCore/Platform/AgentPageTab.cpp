/*
 * Maps each tab to its stored text and back through one table, so what raw() writes is what
 * fromRaw() reads.
 */
#include "AgentPageTab.h"

#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr WordTable<AgentPageTab::Case, 4> kPageTabWords { {
    { AgentPageTab::chat, u"chat" },
    { AgentPageTab::shell, u"shell" },
    { AgentPageTab::web, u"web" },
    { AgentPageTab::files, u"files" },
} };

// raw() uses the enum value as the row index, so the rows must keep the enum's order: web is 2 and
// has to be the third row.
static_assert(listsCasesInOrder(kPageTabWords));

} // namespace

const std::array<AgentPageTab, 4> AgentPageTab::allCases { chat, shell, web, files };

std::optional<AgentPageTab> AgentPageTab::fromRaw(const QString &raw)
{
    if (const std::optional<Case> known = caseOf(kPageTabWords, raw))
        return AgentPageTab(*known);
    return std::nullopt;
}

AgentPageTab::Remembered AgentPageTab::remembered(const QString &text)
{
    // Tested before the table, which has no such row: the fallback below would open the chat
    // without its mode.
    if (text == u"terminal"_s)
        return Remembered { chat, AgentChatMode::terminal };
    return Remembered { fromRaw(text).value_or(chat), std::nullopt };
}

QString AgentPageTab::raw() const
{
    return kPageTabWords[static_cast<size_t>(m_value)].raw.toString();
}

size_t qHash(const AgentPageTab &tab, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(tab.value()), seed);
}

} // namespace quenby
