#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace quenby {

// Places in the interface published under keys, for whatever needs to find them again (the
// interface checks): a widget, and optionally a rectangle inside it (a glyph it paints, say).
// Several widgets may stand under one key (a page of a kind made twice, the view of a card
// that was rebuilt), oldest first; publishing a widget again moves it to the end. The registry
// never keeps a widget alive: a destroyed one is skipped, and its record is swept the next
// time its key is published.
template<typename Key> class WidgetRegistry final
{
public:
    struct Entry
    {
        QPointer<QWidget> widget;
        std::optional<QRect> area;

        // The published rectangle in the widget's own coordinates: all of it when none was given.
        [[nodiscard]] QRect rect() const
        {
            if (area)
                return *area;
            return widget ? widget->rect() : QRect();
        }
    };

    // Publishes `widget`, or `area` of it (in its own coordinates; all of it when none), as the
    // newest under `key`.
    void publish(const Key &key, QWidget *widget, std::optional<QRect> area = std::nullopt)
    {
        if (widget == nullptr)
            return;
        QList<Entry> &entries = m_entries[key];
        entries.removeIf([widget](const Entry &held) { return held.widget.isNull() || held.widget == widget; });
        entries.append(Entry { widget, area });
    }

    void forget(const Key &key) { m_entries.remove(key); }
    void clear() { m_entries.clear(); }

    // Every key published so far, living widgets or not, in no particular order.
    [[nodiscard]] QList<Key> keys() const { return m_entries.keys(); }

    // The records under `key` whose widgets are alive, oldest first.
    [[nodiscard]] QList<Entry> living(const Key &key) const
    {
        QList<Entry> alive = m_entries.value(key);
        alive.removeIf([](const Entry &held) { return held.widget.isNull(); });
        return alive;
    }

    // The records kept under `key`, those of destroyed widgets not yet swept among them.
    [[nodiscard]] qsizetype held(const Key &key) const { return m_entries.value(key).size(); }

    // The newest living record under `key`.
    [[nodiscard]] std::optional<Entry> newest(const Key &key) const
    {
        const QList<Entry> entries = m_entries.value(key);
        const auto found
            = std::find_if(entries.crbegin(), entries.crend(), [](const Entry &held) { return !held.widget.isNull(); });
        if (found == entries.crend())
            return std::nullopt;
        return *found;
    }

    // The widget published last under `key` that is still alive.
    [[nodiscard]] QWidget *widget(const Key &key) const
    {
        const std::optional<Entry> entry = newest(key);
        return entry ? entry->widget.data() : nullptr;
    }

    // The newest living record's area in its widget's own coordinates.
    [[nodiscard]] std::optional<QRect> area(const Key &key) const
    {
        const std::optional<Entry> entry = newest(key);
        if (!entry)
            return std::nullopt;
        return entry->rect();
    }

    // The newest living record's area in global screen coordinates, when its widget is on show.
    [[nodiscard]] std::optional<QRect> bounds(const Key &key) const
    {
        const std::optional<Entry> entry = newest(key);
        if (!entry || !entry->widget->isVisible())
            return std::nullopt;
        const QRect local = entry->rect();
        return QRect(entry->widget->mapToGlobal(local.topLeft()), local.size());
    }

private:
    QHash<Key, QList<Entry>> m_entries;
};

} // namespace quenby
