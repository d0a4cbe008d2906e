#include "AgentsShownRows.h"

#include <algorithm>

namespace quenby {

namespace {

// The widths of rows not shown held at least this many, whatever the number shown.
constexpr qsizetype kShownRowsAside = 4096;

} // namespace

QSet<QString> AgentsShownRows::take(
    const QList<AgentsTableRow> &rows, const QList<AgentsCells::RecordFacts> &facts, bool ended)
{
    // The other table's cells are other cells altogether.
    if (ended != m_ended) {
        drop();
        m_ended = ended;
    }
    QSet<QString> changed;
    m_returned.clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (keep(rows.at(i), facts.value(i)))
            changed.insert(rows.at(i).id);
    }
    QHash<QString, Shown> &measured = m_measured[m_ended ? 1 : 0];
    // Every listed id is kept now; more kept than listed means some are gone. A row a search
    // or a filter hides keeps its widths aside: the keystroke that takes the search back
    // shows it again and should not measure its values anew.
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
            count(it->widths, -1);
            measured.emplace(it.key(), std::move(it.value()));
            it = m_shown.erase(it);
        }
    }
    trimAside();
    return changed;
}

void AgentsShownRows::hide(const QString &id)
{
    const auto found = m_shown.find(id);
    if (found == m_shown.end())
        return;
    count(found->widths, -1);
    m_measured[m_ended ? 1 : 0].emplace(id, std::move(found.value()));
    m_shown.erase(found);
}

AgentsShownRows::Showing AgentsShownRows::show(
    const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended)
{
    if (ended != m_ended) {
        drop();
        m_ended = ended;
    }
    if (m_shown.contains(row.id))
        return Showing::already;
    // Back as it was measured: its widths, row and all, move back from aside.
    QHash<QString, Shown> &measured = m_measured[m_ended ? 1 : 0];
    if (const auto earlier = measured.find(row.id);
        earlier != measured.end() && earlier->row == row && earlier->facts == facts) {
        count(earlier->widths, 1);
        m_shown.emplace(row.id, std::move(earlier.value()));
        measured.erase(earlier);
        return Showing::again;
    }
    keep(row, facts);
    return Showing::anew;
}

void AgentsShownRows::trimAside()
{
    // A width aside is read only for the very row and facts it was measured for, so one left
    // there while its row shows again is never wrong; agents gone for good are not held for
    // ever: past a few times the rows shown, the widths aside start over.
    QHash<QString, Shown> &measured = m_measured[m_ended ? 1 : 0];
    if (measured.size() > std::max<qsizetype>(kShownRowsAside, 4 * m_shown.size()))
        measured.clear();
}

bool AgentsShownRows::retake(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended)
{
    if (ended != m_ended) {
        drop();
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
    const QHash<QString, Shown> &measured = m_measured[m_ended ? 1 : 0];
    if (const auto earlier = measured.constFind(row.id);
        earlier != measured.cend() && earlier->row == row && earlier->facts == facts) {
        shown.widths = earlier->widths;
        if (found == m_shown.end())
            m_returned.insert(row.id);
    } else {
        for (int column = 0; column < columns; ++column)
            shown.widths[column] = AgentsCells::valueWidth(row, column, m_ended, facts);
    }
    count(shown.widths, 1);
    if (found != m_shown.end()) {
        count(found->widths, -1);
        *found = std::move(shown);
    } else {
        m_shown.emplace(row.id, std::move(shown));
    }
    return true;
}

std::array<int, AgentsShownRows::columns> AgentsShownRows::widest() const
{
    std::array<int, columns> widest {};
    for (int column = 0; column < columns; ++column) {
        if (!m_widths[column].isEmpty())
            widest[column] = std::max(0, m_widths[column].constLast().first);
    }
    return widest;
}

void AgentsShownRows::forget(const QString &id)
{
    if (const auto found = m_shown.constFind(id); found != m_shown.cend()) {
        count(found->widths, -1);
        m_shown.erase(found);
    }
}

void AgentsShownRows::count(const std::array<int, columns> &widths, int by)
{
    for (int column = 0; column < columns; ++column) {
        QList<std::pair<int, int>> &counts = m_widths[column];
        const int width = widths[column];
        const auto at = std::lower_bound(counts.begin(), counts.end(), width,
            [](const std::pair<int, int> &counted, int value) { return counted.first < value; });
        if (at != counts.end() && at->first == width) {
            at->second += by;
            if (at->second <= 0)
                counts.erase(at);
        } else if (by > 0) {
            counts.insert(at, { width, by });
        }
    }
}

void AgentsShownRows::drop()
{
    QHash<QString, Shown> &measured = m_measured[m_ended ? 1 : 0];
    if (measured.isEmpty())
        measured = std::move(m_shown);
    else
        measured.insert(m_shown);
    m_shown.clear();
    for (QList<std::pair<int, int>> &counts : m_widths)
        counts.clear();
}

void AgentsShownRows::clear()
{
    drop();
}

} // namespace quenby
