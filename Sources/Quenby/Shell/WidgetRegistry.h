#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

namespace quenby {

// Places in the interface published under keys, for whatever needs to find them again (the
// tour's spotlight, the interface checks): a widget, and optionally a rectangle inside it
// (a glyph it paints, say). A later widget published under the same key replaces the
// earlier one; a destroyed widget is forgotten.
template<typename Key> class WidgetRegistry final
{
public:
    // Publishes `widget`, or `area` of it (in its own coordinates; all of it when none).
    void publish(const Key &key, QWidget *widget, std::optional<QRect> area = std::nullopt)
    {
        if (widget == nullptr)
            return;
        m_entries.insert(key, Entry { widget, area });
    }

    void forget(const Key &key) { m_entries.remove(key); }
    void clear() { m_entries.clear(); }

    // The widget published under `key`, while it is alive.
    [[nodiscard]] QWidget *widget(const Key &key) const { return m_entries.value(key).widget.data(); }

    // The published area in the widget's own coordinates, while the widget is alive.
    [[nodiscard]] std::optional<QRect> area(const Key &key) const
    {
        const Entry entry = m_entries.value(key);
        if (entry.widget.isNull())
            return std::nullopt;
        return entry.area.value_or(entry.widget->rect());
    }

    // The published area in global screen coordinates, when the widget is on show.
    [[nodiscard]] std::optional<QRect> bounds(const Key &key) const
    {
        const Entry entry = m_entries.value(key);
        if (entry.widget.isNull() || !entry.widget->isVisible())
            return std::nullopt;
        const QRect local = entry.area.value_or(entry.widget->rect());
        return QRect(entry.widget->mapToGlobal(local.topLeft()), local.size());
    }

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        std::optional<QRect> area;
    };

    QHash<Key, Entry> m_entries;
};

} // namespace quenby
