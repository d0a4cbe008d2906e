/*
 * Keeps a sorted list of host command rows and updates it in place when few records change.
 * m_accesses and m_entries run in parallel by record index, m_order holds those indices in display
 * order, and m_byId maps an id to its record indices in ascending order. reset builds them all;
 * setAccesses and rename work out fresh entries for the changed records and hand them to move.
 * Between calls the three lists have the same length, as a new number of records goes through
 * reset.
 */
#include "Platform/HostCommandRows.h"

#include "Support/TextRules.h"

#include <algorithm>
#include <numeric>

namespace quenby {
namespace {

// Past this many changed records at once, sorting everything again is as quick.
constexpr qsizetype hostRowsMovedAtMost = 256;

} // namespace

HostCommandRows::Entry HostCommandRows::entryOf(const HostAccess &access) const
{
    HostCommands::Row row;
    if (!m_names) {
        row = HostCommands::row(access, false, std::nullopt);
    } else {
        const auto found = m_names->constFind(access.id());
        row = HostCommands::row(access, true, found != m_names->cend() ? std::optional(*found) : std::nullopt);
    }
    // Braced initialisers run from left to right, so the name is read before the row is moved
    // from. Storing it lowered spares doing so at every comparison.
    return Entry { row.name.toLower(), std::move(row) };
}

bool HostCommandRows::before(qsizetype a, qsizetype b) const
{
    // The allowed ones first, each group by lowered name, then id; records alike keep the
    // access list's order, as a stable sort would.
    const Entry &x = m_entries.at(a);
    const Entry &y = m_entries.at(b);
    const bool xOff = x.row.tone != HostCommands::Tone::allowed;
    const bool yOff = y.row.tone != HostCommands::Tone::allowed;
    // When just one of the two is not allowed, a goes first exactly if that one is b.
    if (xOff != yOff)
        return yOff;
    if (x.lowered != y.lowered)
        return TextRules::codePointLess(x.lowered, y.lowered);
    if (x.row.id != y.row.id)
        return TextRules::codePointLess(x.row.id, y.row.id);
    // With the index as last key, two different records never compare equal. move relies on this
    // to find the exact index by binary search, and reset can use an unstable sort.
    return a < b;
}

// The names come by value, so setAccesses can pass m_names itself: the copy exists before the
// member is overwritten.
void HostCommandRows::reset(const QList<HostAccess> &accesses, Names names)
{
    m_accesses = accesses;
    m_names = std::move(names);
    m_entries.clear();
    m_entries.reserve(accesses.size());
    m_byId.clear();
    m_byId.reserve(accesses.size());
    // Going through the records in index order leaves each list in m_byId ascending.
    for (qsizetype index = 0; index < accesses.size(); ++index) {
        m_entries.append(entryOf(accesses.at(index)));
        m_byId[accesses.at(index).id()].append(index);
    }
    m_order.resize(accesses.size());
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    std::sort(m_order.begin(), m_order.end(), [this](qsizetype a, qsizetype b) { return before(a, b); });
}

// indices and fresh belong together pair by pair, and no index may occur twice. m_entries must
// still hold the old entries on entry, because the search for each index to take out compares by
// them.
void HostCommandRows::move(const QList<qsizetype> &indices, QList<Entry> fresh)
{
    const auto less = [this](qsizetype a, qsizetype b) { return before(a, b); };
    // All out first, while every place left still sorts by the entries it was sorted by.
    for (const qsizetype index : indices) {
        const auto at = std::lower_bound(m_order.begin(), m_order.end(), index, less);
        if (at != m_order.end() && *at == index)
            m_order.erase(at);
    }
    // Entries change only now, when none of their indices is left in m_order; changing them
    // earlier would leave the order unsorted and mislead the searches.
    for (qsizetype i = 0; i < indices.size(); ++i)
        m_entries[indices.at(i)] = std::move(fresh[i]);
    // Each insertion leaves m_order sorted, so the next search is valid among the moved records
    // too.
    for (const qsizetype index : indices)
        m_order.insert(std::lower_bound(m_order.begin(), m_order.end(), index, less), index);
}

HostCommandRows::Change HostCommandRows::setAccesses(const QList<HostAccess> &accesses)
{
    // Records are compared position by position, which works only for lists of equal length.
    if (accesses.size() != m_accesses.size()) {
        reset(accesses, m_names);
        return { .whole = true, .ids = {} };
    }
    Change change;
    QList<qsizetype> changed;
    QList<Entry> fresh;
    for (qsizetype index = 0; index < accesses.size(); ++index) {
        const HostAccess &was = m_accesses.at(index);
        const HostAccess &now = accesses.at(index);
        // A row shows the agent and whether it is allowed, nothing else of the record.
        if (was.id() == now.id() && was.isAllowed() == now.isAllowed())
            continue;
        // 256 changed records still go through move; finding the 257th rebuilds everything. No
        // member has been altered by then, so the work so far can simply be dropped.
        if (changed.size() == hostRowsMovedAtMost) {
            reset(accesses, m_names);
            return { .whole = true, .ids = {} };
        }
        changed.append(index);
        fresh.append(entryOf(now));
        // Both ids are reported, as this position may have passed from one agent to another.
        change.ids.insert(was.id());
        change.ids.insert(now.id());
    }
    // This must run before m_accesses is replaced, since the old ids are read from it.
    for (const qsizetype index : std::as_const(changed)) {
        const QString &was = m_accesses.at(index).id();
        const QString &now = accesses.at(index).id();
        if (was == now)
            continue;
        QList<qsizetype> &old = m_byId[was];
        old.removeOne(index);
        if (old.isEmpty())
            m_byId.remove(was);
        // Looked up only once the first reference is done with, because inserting into the hash
        // can invalidate it.
        QList<qsizetype> &records = m_byId[now];
        records.insert(std::lower_bound(records.begin(), records.end(), index), index);
    }
    // Taken over even when no row changed, as other fields of the records may differ.
    m_accesses = accesses;
    move(changed, std::move(fresh));
    return change;
}

HostCommandRows::Change HostCommandRows::rename(const QHash<QString, std::optional<QString>> &names)
{
    if (!m_names)
        return { .whole = true, .ids = {} };
    Change change;
    QList<qsizetype> changed;
    QList<Entry> fresh;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // A name that is present is set, an absent one is removed, and entryOf below then sees the
        // new table.
        if (*it)
            m_names->insert(it.key(), **it);
        else
            m_names->remove(it.key());
        change.ids.insert(it.key());
        // An id without records yields an empty list, so only its name changes. Each key occurs
        // once and each record has one id, so no index is collected twice, as move requires.
        for (const qsizetype index : m_byId.value(it.key())) {
            changed.append(index);
            fresh.append(entryOf(m_accesses.at(index)));
        }
    }
    move(changed, std::move(fresh));
    return change;
}

QList<HostCommands::Row> HostCommandRows::rows() const
{
    QList<HostCommands::Row> rows;
    rows.reserve(m_order.size());
    for (const qsizetype index : m_order)
        rows.append(m_entries.at(index).row);
    return rows;
}

} // namespace quenby
