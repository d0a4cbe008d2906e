#pragma once

#include "Shell/Library/CardRow.h"

namespace quenby {

// The cards of a library page in rows of equal columns: four from 1040 points, three from
// 1000, two below (a row of cards offered no width counts as 1000 points wide, so three
// columns never show below 1000 however their own minimum reads). The rows are a card row's
// (16 points apart across and down, each as tall as its tallest card, a short last row
// starting at the leading side, cards kept by their item's identity), with the columns
// chosen by the width on offer.
class LibraryGrid final : public CardRow
{
    Q_OBJECT

public:
    // The width a row of cards counts when none is offered.
    static constexpr int unofferedWidth = EqualColumns::unproposedWidth;

    explicit LibraryGrid(Card card, QWidget *parent = nullptr);

    // The arrangement shown at `width`.
    [[nodiscard]] static int columnsFor(int width);
    // A card's width in `columns` across `width`.
    [[nodiscard]] static qreal cardWidth(int width, int columns);
    [[nodiscard]] int columns() const { return columnsFor(width()); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    [[nodiscard]] int columnsAt(int width) const override;
};

} // namespace quenby
