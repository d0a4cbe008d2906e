#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <optional>

namespace quenby {

// Recent marketplace answers kept in memory, bounded in number and judged by age, so a page
// can show a kept answer at once and decide whether to ask again. The owner stamps each
// answer with its own clock when it puts it and passes the current time when it asks, so the
// cache never reads a clock itself. No locking: its owner serialises access.
template<typename Value> class MarketCache
{
public:
    // How a kept answer stands, in this order.
    enum class Answer { fresh, stale, missing };

    struct Entry
    {
        Value value;
        QDateTime at;
    };

    // A capacity below 1 becomes 1, so the key just put always stays.
    MarketCache(qsizetype capacity, std::chrono::milliseconds maxAge)
        : m_capacity(std::max<qsizetype>(capacity, 1))
        , m_maxAge(maxAge)
    { }

    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    [[nodiscard]] std::chrono::milliseconds maxAge() const { return m_maxAge; }

    // Fresh while the age is strictly below maxAge (an answer stamped after `now` is fresh),
    // stale from maxAge on. Leaves the recency order alone.
    [[nodiscard]] Answer answer(const QString &key, const QDateTime &now) const
    {
        const auto found = m_items.constFind(key);
        if (found == m_items.constEnd())
            return Answer::missing;
        const qint64 age = found->at.msecsTo(now);
        return age < m_maxAge.count() ? Answer::fresh : Answer::stale;
    }

    // A hit makes the key the most recently used, whatever its age.
    [[nodiscard]] std::optional<Value> value(const QString &key)
    {
        const auto found = m_items.constFind(key);
        if (found == m_items.constEnd())
            return std::nullopt;
        std::optional<Value> kept = found->value;
        touch(key);
        return kept;
    }

    // The kept value without touching the recency order.
    [[nodiscard]] std::optional<Value> peek(const QString &key) const
    {
        const auto found = m_items.constFind(key);
        if (found == m_items.constEnd())
            return std::nullopt;
        return found->value;
    }

    // Stores or replaces the answer, makes it the most recently used, then drops the least
    // recently used keys beyond the capacity.
    void put(const QString &key, Value value, QDateTime at)
    {
        m_items.insert(key, Entry { std::move(value), std::move(at) });
        touch(key);
        while (m_order.size() > m_capacity)
            m_items.remove(m_order.takeFirst());
    }

    void remove(const QString &key)
    {
        m_items.remove(key);
        m_order.removeAll(key);
    }

    void removeAll()
    {
        m_items.clear();
        m_order.clear();
    }

    [[nodiscard]] qsizetype count() const { return m_items.size(); }
    // Least recently used first.
    [[nodiscard]] const QStringList &keys() const { return m_order; }

private:
    void touch(const QString &key)
    {
        m_order.removeAll(key);
        m_order.append(key);
    }

    qsizetype m_capacity;
    std::chrono::milliseconds m_maxAge;
    QHash<QString, Entry> m_items;
    QStringList m_order;
};

} // namespace quenby
