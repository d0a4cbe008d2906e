#pragma once

#include "Shell/Library/WrapLayout.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace quenby {

// Children side by side, a new line whenever the next one would not fit the width: the row
// of approval buttons on a board card. Unlike the library's wrap layout it keeps a gap
// between lines of its own and centres the children of one line on each other, since buttons
// of one line may differ in height. Every child keeps its ideal size; one wider than the row
// sits alone on its line at full width and reaches past the edge. Nothing is kept between
// passes; the children's bookkeeping is the wrap layout's.
class WrappingRow final : public WrapLayout
{
public:
    // One line: the children's positions, their widths plus the gaps, the tallest height.
    using Line = WrapLayout::Row;

    WrappingRow(int spacing, int lineSpacing, QWidget *parent = nullptr);

    // The lines children of `sizes` make in `width` (none: unlimited, so one line).
    [[nodiscard]] static QList<Line> lines(const QList<QSize> &sizes, std::optional<int> width, int spacing);
    // The size they take: the proposed width when there is one, else the widest line; the
    // lines' heights and the gaps between them.
    [[nodiscard]] static QSize size(const QList<QSize> &sizes, std::optional<int> width, int spacing, int lineSpacing);
    // Each child's frame in `bounds`: lines from the top, left-aligned, a child centred
    // vertically in its line at its ideal size.
    [[nodiscard]] static QList<QRect> frames(
        const QList<QSize> &sizes, const QRect &bounds, int spacing, int lineSpacing);

    [[nodiscard]] int rowSpacing() const { return wrapSpacing(); }
    [[nodiscard]] int lineSpacing() const { return m_lineSpacing; }

    // Adds `widget` through an outset item, so a kit button is spaced by its capsule and not
    // by the focus ring around it.
    void add(QWidget *widget);

protected:
    [[nodiscard]] QSize laidSize(const QList<QSize> &sizes, std::optional<int> width) const override;
    [[nodiscard]] QList<QRect> laidFrames(const QList<QSize> &sizes, const QRect &bounds) const override;

private:
    int m_lineSpacing = 0;
};

} // namespace quenby
