#pragma once

#include "Onboarding/TourSidebarItem.h"

#include <QList>

#include <optional>

namespace quenby {

// The picture that goes with a tour card: a sidebar preview with the listed entries
// highlighted and described in that order, or nothing.
class TourVisual
{
public:
    [[nodiscard]] static TourVisual sidebar(QList<TourSidebarItem> highlight)
    {
        return TourVisual(std::move(highlight));
    }
    [[nodiscard]] static TourVisual none() { return TourVisual(std::nullopt); }

    [[nodiscard]] bool isNone() const { return !m_highlight.has_value(); }
    // The highlighted entries in the order they are described; empty for `none`.
    [[nodiscard]] QList<TourSidebarItem> highlight() const { return m_highlight.value_or(QList<TourSidebarItem> {}); }

    // Two sidebars are the same only with the same entries in the same order.
    friend bool operator==(const TourVisual &, const TourVisual &) = default;

private:
    explicit TourVisual(std::optional<QList<TourSidebarItem>> highlight)
        : m_highlight(std::move(highlight))
    { }

    std::optional<QList<TourSidebarItem>> m_highlight;
};

} // namespace quenby
