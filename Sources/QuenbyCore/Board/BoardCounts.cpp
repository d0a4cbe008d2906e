#include "BoardCounts.h"

#include "Board/BoardCardState.h"

#include <algorithm>
#include <cstring>

namespace quenby {

namespace {

// Past this share of the list changed, a fresh count costs less than the moves.
constexpr qsizetype kBoardCountsManyChanged = 8;

bool boardCountsSameText(const QString &a, const QString &b)
{
    // Records published again usually hold the very same strings: no need to read them; and
    // a fresh copy of the same id is read with no call to the general comparison per string.
    if (a.size() != b.size())
        return false;
    return a.constData() == b.constData()
        || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

} // namespace

bool BoardCounts::Share::sameBoard(const std::optional<QString> &listed) const
{
    if (!listed)
        return listedLength < 0;
    if (listed->size() != listedLength)
        return false;
    if (listedLength > shortBoard)
        return boardCountsSameText(*listed, listedLong);
    const auto *text = reinterpret_cast<const char16_t *>(listed->constData());
    return std::equal(text, text + listedLength, listedText.cbegin());
}

BoardCounts::Share BoardCounts::shareOf(const PlatformAgent &agent)
{
    Share share { .board = {},
        .asks = false,
        .state = agent.state.value(),
        .waiting = agent.waiting.has_value() };
    if (agent.board) {
        share.listedLength = agent.board->size();
        if (share.listedLength > shortBoard)
            share.listedLong = *agent.board;
        else
            std::copy_n(reinterpret_cast<const char16_t *>(agent.board->constData()), share.listedLength,
                share.listedText.begin());
    }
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

void BoardCounts::recount(const QList<PlatformAgent> &agents)
{
    m_counts.clear();
    m_shares.clear();
    m_shares.reserve(agents.size());
    for (const PlatformAgent &agent : agents) {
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

BoardCounts::Changed BoardCounts::follow(const QList<PlatformAgent> &agents, const AgentListChange &change)
{
    if (m_counted && m_serial == change.serial)
        return {};
    if (m_counted && m_serial && change.follows(*m_serial) && agents.size() == m_shares.size()) {
        m_serial = change.serial;
        return moveAt(agents, change.positions);
    }
    Changed changed = follow(agents);
    m_serial = change.serial;
    // Not held: the next publication says what changed, and the model lets this list go.
    m_agents = {};
    return changed;
}

BoardCounts::Changed BoardCounts::follow(const QList<PlatformAgent> &agents)
{
    if (m_counted && !m_serial && agents.constData() == m_agents.constData() && agents.size() == m_agents.size())
        return {};
    m_serial.reset();
    m_agents = agents;
    if (!m_counted || agents.size() != m_shares.size()) {
        m_counted = true;
        recount(agents);
        return { .all = true, .boards = {} };
    }
    // Lined up agent by agent: whether an agent is live and asks follows from its state and
    // whether it waits, so only the agents whose board or those differ are looked at twice.
    QList<qsizetype> moved;
    const qsizetype limit = std::max<qsizetype>(16, agents.size() / kBoardCountsManyChanged);
    for (qsizetype index = 0; index < agents.size(); ++index) {
        const PlatformAgent &agent = agents.at(index);
        const Share &was = m_shares.at(index);
        const bool same
            = agent.state.value() == was.state && agent.waiting.has_value() == was.waiting && was.sameBoard(agent.board);
        if (same)
            continue;
        moved.append(index);
        if (moved.size() > limit) {
            recount(agents);
            return { .all = true, .boards = {} };
        }
    }
    return moveAt(agents, moved);
}

BoardCounts::Changed BoardCounts::moveAt(const QList<PlatformAgent> &agents, const QList<qsizetype> &positions)
{
    Changed changed;
    for (const qsizetype index : positions) {
        if (index < 0 || index >= agents.size() || index >= m_shares.size())
            continue;
        Share now = shareOf(agents.at(index));
        Share &was = m_shares[index];
        if (now.board != was.board || now.asks != was.asks) {
            add(was, -1);
            add(now, 1);
            if (!was.board.isEmpty())
                changed.boards.insert(was.board);
            if (!now.board.isEmpty())
                changed.boards.insert(now.board);
        }
        was = std::move(now);
    }
    return changed;
}

} // namespace quenby
