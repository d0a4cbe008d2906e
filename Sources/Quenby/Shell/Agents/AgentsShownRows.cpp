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
    // Every listed id is shown now; more shown than listed means some are gone. A row a
    // search or a filter hides keeps its widths aside: the keystroke that takes the search
    // back shows it again and should not measure its values anew.
    if (m_shown != rows.size()) {
        QSet<QString> listed;
        listed.reserve(rows.size());
        for (const AgentsTableRow &row : rows)
            listed.insert(row.id);
        for (auto it = this->rows().begin(); it != this->rows().end(); ++it) {
            if (!isShown(*it) || listed.contains(it.key()))
                continue;
            changed.insert(it.key());
            count(it->widths, -1);
            markAside(*it);
            --m_shown;
        }
    }
    trimAside();
    return changed;
}

void AgentsShownRows::hide(const QString &id)
{
    const auto found = rows().find(id);
    if (found == rows().end() || !isShown(*found))
        return;
    count(found->widths, -1);
    markAside(*found);
    --m_shown;
}

void AgentsShownRows::hideAllBut(const QStringList &kept)
{
    drop();
    QHash<QString, Shown> &all = rows();
    for (const QString &id : kept) {
        const auto found = all.find(id);
        if (found == all.end() || isShown(*found))
            continue;
        count(found->widths, 1);
        markShown(*found);
        ++m_shown;
    }
}

AgentsShownRows::Showing AgentsShownRows::show(
    const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended, quint64 made)
{
    if (ended != m_ended) {
        drop();
        m_ended = ended;
    }
    const auto found = rows().find(row.id);
    if (found != rows().end() && isShown(*found))
        return Showing::already;
    // Back as it was measured: its widths show again.
    if (found != rows().end() && found->measured && found->facts == facts
        && ((made != 0 && found->made == made) || *found->row == row)) {
        count(found->widths, 1);
        markShown(*found);
        found->made = made;
        ++m_shown;
        return Showing::again;
    }
    keep(row, facts);
    rows()[row.id].made = made;
    return Showing::anew;
}

void AgentsShownRows::trimAside()
{
    // A width aside is read only for the very row and facts it was measured for, so one left
    // there while its row shows again is never wrong; agents gone for good are not held for
    // ever: past a few times the rows shown, the widths aside start over.
    QHash<QString, Shown> &kept = rows();
    if (kept.size() - m_shown <= std::max<qsizetype>(kShownRowsAside, 4 * m_shown))
        return;
    for (auto it = kept.begin(); it != kept.end();) {
        if (isShown(*it))
            ++it;
        else
            it = kept.erase(it);
    }
}

bool AgentsShownRows::retake(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool ended)
{
    if (ended != m_ended) {
        drop();
        m_ended = ended;
    }
    return keep(row, facts);
}

bool AgentsShownRows::keep(const AgentsTableRow &row, const AgentsCells::RecordFacts &facts, bool *again)
{
    QHash<QString, Shown> &kept = rows();
    auto found = kept.find(row.id);
    if (found == kept.end())
        found = kept.emplace(row.id, Shown { std::make_shared<const AgentsTableRow>(row), facts, {}, 0, false });
    else if (isShown(*found) && *found->row == row && found->facts == facts)
        return false;
    Shown &entry = *found;
    const bool same = *entry.row == row && entry.facts == facts;
    if (!same || !entry.measured) {
        // Measured anew: a row never shown, or one that reads otherwise than when it did.
        std::array<int, columns> widths {};
        for (int column = 0; column < columns; ++column)
            widths[column] = AgentsCells::valueWidth(row, column, m_ended, facts);
        if (isShown(entry))
            count(entry.widths, -1);
        else
            ++m_shown;
        if (*entry.row != row)
            entry.row = std::make_shared<const AgentsTableRow>(row);
        entry.facts = facts;
        entry.widths = widths;
        markShown(entry);
        entry.measured = true;
        entry.made = 0;
        count(entry.widths, 1);
        return true;
    }
    // Aside and as it was: its widths show again.
    count(entry.widths, 1);
    markShown(entry);
    ++m_shown;
    if (again)
        *again = true;
    else
        m_returned.insert(row.id);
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
    QHash<QString, Shown> &kept = rows();
    if (const auto found = kept.find(id); found != kept.end()) {
        if (isShown(*found)) {
            count(found->widths, -1);
            --m_shown;
        }
        kept.erase(found);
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
    ++m_showing[m_ended ? 1 : 0];
    m_shown = 0;
    for (QList<std::pair<int, int>> &counts : m_widths)
        counts.clear();
}

void AgentsShownRows::clear()
{
    drop();
}

} // namespace quenby
