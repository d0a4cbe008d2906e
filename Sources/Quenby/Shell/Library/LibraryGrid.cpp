#include "Shell/Library/LibraryGrid.h"

#include <iterator>

namespace quenby {

namespace {

struct GridArrangement
{
    int columns;
    int minimumWidth;
};

// Tried in order; the first whose natural width fits is shown, the last when none does.
constexpr GridArrangement gridArrangements[] = { { 4, 1040 }, { 3, 760 }, { 2, 0 } };

} // namespace

LibraryGrid::LibraryGrid(Card card, QWidget *parent)
    : CardRow(std::move(card), columnsFor(0), parent)
{ }

int LibraryGrid::columnsFor(int width)
{
    for (const GridArrangement &arrangement : gridArrangements) {
        if (std::max(arrangement.minimumWidth, unofferedWidth) <= width)
            return arrangement.columns;
    }
    return gridArrangements[std::size(gridArrangements) - 1].columns;
}

qreal LibraryGrid::cardWidth(int width, int columns)
{
    return EqualColumns::columnWidth(width, columns, spacing);
}

int LibraryGrid::columnsAt(int width) const
{
    return columnsFor(width);
}

QSize LibraryGrid::sizeHint() const
{
    return QSize(unofferedWidth, heightForWidth(unofferedWidth));
}

} // namespace quenby
