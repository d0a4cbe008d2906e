#pragma once

#include <QHash>

#include <optional>
#include <utility>

namespace quenby {

// A bounded cache that forgets in halves instead of tracking use order: once the current
// generation holds half the capacity it becomes the previous one and the previous one is
// dropped whole. An entry read at least once per generation survives. A hit in the current
// generation costs one lookup, which is what a redraw of a long chat needs.
template<typename Key, typename Value>
class HalvingCache
{
public:
    // A capacity below 3 becomes 2, so a generation holds at least one entry.
    explicit HalvingCache(qsizetype capacity)
        : m_capacity(capacity < 3 ? 2 : capacity)
    { }

    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    // A key in both generations counts twice.
    [[nodiscard]] qsizetype count() const { return m_newer.size() + m_older.size(); }
    [[nodiscard]] const QHash<Key, Value> &newer() const { return m_newer; }
    [[nodiscard]] const QHash<Key, Value> &older() const { return m_older; }

    // Looks a key up; a hit in the previous generation moves it to the current one.
    [[nodiscard]] std::optional<Value> value(const Key &key)
    {
        if (const auto found = m_newer.constFind(key); found != m_newer.constEnd())
            return *found;
        const auto found = m_older.find(key);
        if (found == m_older.end())
            return std::nullopt;
        Value promoted = std::move(*found);
        m_older.erase(found);
        insert(key, promoted);
        return promoted;
    }

    void insert(const Key &key, Value value)
    {
        if (m_newer.size() >= m_capacity / 2) {
            m_older = std::move(m_newer);
            m_newer = QHash<Key, Value>();
        }
        m_newer.insert(key, std::move(value));
    }

private:
    qsizetype m_capacity;
    QHash<Key, Value> m_newer;
    QHash<Key, Value> m_older;
};

} // namespace quenby
