#include "AgentsShownRows.h"

#include <algorithm>

namespace quenby {

QSet<QString> AgentsShownRows::take(
    const QList<AgentsTableRow> &rows, const QList<AgentsCells::RecordFacts> &facts, bool ended)
{
    // The other table's cells are other cells altogether.
    if (ended != m_ended) {
        m_shown.clear();
        m_ended = ended;
    }
    QSet<QString> changed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (keep(rows.at(i), facts.value(i)))
            changed.insert(rows.at(i).id);
    }
    // Every listed id is kept now; more kept than listed means some are gone.
    if (m_shown.size() != rows.size()) {
        QSet<QString> listed;
        listed.reserve(rows.size());
        for (const AgentsTableRow &row : rows)
            listed.insert(row.id);
        for (auto it = m_shown.begin(); it != m_shown.end();) {
            if (listed.contains(it.key())) {
                ++it;
                continue;
            }
            changed.insert(it.key());
            it = m_shown.erase(it);
        }
    }
    return changed;
}

bool AgentsShownRows::retake(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended)
{
    if (ended != m_ended) {
        m_shown.clear();
        m_ended = ended;
    }
    return keep(row, facts);
}

bool AgentsShownRows::keep(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts)
{
    auto found = m_shown.find(row.id);
    if (found != m_shown.end() && found->row == row && found->facts == facts)
        return false;
    Shown shown { row, facts, {} };
    for (int column = 1; column < columns; ++column)
        shown.widths[column] = AgentsCells::valueWidth(row, column, m_ended, facts);
    if (found != m_shown.end())
        *found = std::move(shown);
    else
        m_shown.insert(row.id, std::move(shown));
    return true;
}

std::array<int, AgentsShownRows::columns> AgentsShownRows::widest() const
{
    std::array<int, columns> widest {};
    for (const Shown &shown : m_shown) {
        for (int column = 0; column < columns; ++column)
            widest[column] = std::max(widest[column], shown.widths[column]);
    }
    return widest;
}

void AgentsShownRows::clear()
{
    m_shown.clear();
}

} // namespace quenby
