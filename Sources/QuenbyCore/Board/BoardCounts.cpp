#include "BoardCounts.h"

#include "Board/BoardCardState.h"

namespace quenby {

namespace {

// Past this share of the list changed, a fresh count costs less than the moves.
constexpr qsizetype kBoardCountsManyChanged = 8;

bool boardCountsSameText(const QString &a, const QString &b)
{
    // Records published again usually hold the very same strings: no need to read them.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

BoardCounts::Share BoardCounts::shareOf(const PlatformAgent &agent)
{
    Share share { .board = {},
        .asks = false,
        .listedBoard = agent.board,
        .state = agent.state.value(),
        .waiting = agent.waiting.has_value() };
    if (agent.board && BoardCardState::live(agent)) {
        share.board = *agent.board;
        share.asks = BoardCardState::asks(agent, std::nullopt);
    }
    return share;
}

void BoardCounts::add(const Share &share, int sign)
{
    if (share.board.isEmpty())
        return;
    Count &count = m_counts[share.board];
    count.agents += sign;
    if (share.asks)
        count.needsYou += sign;
    if (count.agents == 0 && count.needsYou == 0)
        m_counts.remove(share.board);
}

void BoardCounts::recount()
{
    m_counts.clear();
    m_shares.clear();
    m_shares.reserve(m_agents.size());
    for (const PlatformAgent &agent : std::as_const(m_agents)) {
        Share share = shareOf(agent);
        if (!share.board.isEmpty()) {
            Count &count = m_counts[share.board];
            ++count.agents;
            if (share.asks)
                ++count.needsYou;
        }
        m_shares.append(std::move(share));
    }
}

BoardCounts::Changed BoardCounts::follow(const QList<PlatformAgent> &agents)
{
    if (m_counted && agents.constData() == m_agents.constData() && agents.size() == m_agents.size())
        return {};
    if (!m_counted || agents.size() != m_agents.size()) {
        m_counted = true;
        m_agents = agents;
        recount();
        return { .all = true, .boards = {} };
    }
    // Lined up agent by agent: whether an agent is live and asks follows from its state and
    // whether it waits, so only the agents whose board or those differ are looked at twice.
    QList<qsizetype> moved;
    const qsizetype limit = std::max<qsizetype>(16, agents.size() / kBoardCountsManyChanged);
    for (qsizetype index = 0; index < agents.size(); ++index) {
        const PlatformAgent &agent = agents.at(index);
        const Share &was = m_shares.at(index);
        const bool same = agent.state.value() == was.state && agent.waiting.has_value() == was.waiting
            && agent.board.has_value() == was.listedBoard.has_value()
            && (!agent.board || boardCountsSameText(*agent.board, *was.listedBoard));
        if (same)
            continue;
        moved.append(index);
        if (moved.size() > limit) {
            m_agents = agents;
            recount();
            return { .all = true, .boards = {} };
        }
    }
    m_agents = agents;
    Changed changed;
    for (const qsizetype index : std::as_const(moved)) {
        Share now = shareOf(agents.at(index));
        Share &was = m_shares[index];
        add(was, -1);
        add(now, 1);
        if (!was.board.isEmpty())
            changed.boards.insert(was.board);
        if (!now.board.isEmpty())
            changed.boards.insert(now.board);
        was = std::move(now);
    }
    return changed;
}

} // namespace quenby
