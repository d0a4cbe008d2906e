#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

#include <optional>

namespace quenby {

// The columns of a table row: one slot per column, side by side with no spacing. A column is
// fixed (a nominal width in points) or flexible (it shares what the fixed ones leave). As
// the width shrinks, flexible columns give way first, evenly, down to `flexibleFloor`; then
// the fixed ones shrink together, down to `smallestScale` of their widths. The header and
// every row of a table use the same widths, so cells line up under their labels.
//
// A column may also have a floor of its own, the narrowest its label and values stay whole
// at: it then shrinks with the others but stops there, and the others give up what it keeps.
// A column can be left out: its slot is empty and the others share the row.
//
// Each item is a cell: it fills its slot inside `padding`, at its ideal width (all of the
// slot when it expands) aligned by its column's alignment, and is centred vertically. Items
// beyond the last width are left where they are. Nothing is cached: every pass resolves the
// widths again.
class KitColumnsLayout final : public QLayout
{
public:
    using Widths = QList<std::optional<qreal>>;

    static constexpr qreal smallestScale = 0.65;
    static constexpr qreal flexibleFloor = 180;

    explicit KitColumnsLayout(Widths widths, QWidget *parent = nullptr);
    ~KitColumnsLayout() override;

    // The narrowest width the columns are laid out at: ceil(0.65 × fixed sum + 180 × flexible count).
    [[nodiscard]] static int minimum(const Widths &widths);
    // One whole width per entry of `widths` for the `available` width.
    [[nodiscard]] static QList<int> resolved(const Widths &widths, qreal available);

    // The columns' own floors and which are shown. A floor under 65 % of the column's width,
    // or a column without one, keeps the 65 % rule; a column that is not shown gets no width
    // and counts for nothing. Missing entries mean no floor and shown.
    //
    // A flexible column may want a width (its widest value's): the fixed columns then give
    // up what they have above their floors until it has it, so a column that cuts its values
    // does not stand beside fixed ones with room to spare. It never counts towards the
    // narrowest width; without room it gets what is left, as before.
    struct Fit
    {
        QList<qreal> floors;
        QList<bool> shown;
        QList<qreal> wants;

        friend bool operator==(const Fit &, const Fit &) = default;
    };
    [[nodiscard]] static int minimum(const Widths &widths, const Fit &fit);
    [[nodiscard]] static QList<int> resolved(const Widths &widths, const Fit &fit, qreal available);

    [[nodiscard]] const Widths &widths() const { return m_widths; }
    [[nodiscard]] QList<int> resolved(qreal available) const { return resolved(m_widths, m_fit, available); }
    [[nodiscard]] const Fit &fit() const { return m_fit; }
    void setFit(Fit fit);

    // Where each column's cells sit in their slot, by column (leading when absent).
    void setAlignments(QList<Qt::Alignment> alignments);
    // The space kept around every cell inside its slot.
    void setPadding(QMargins padding);

    // The height the cells need at `width`: the tallest cell with its padding.
    [[nodiscard]] int rowHeight(int width) const;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;

private:
    [[nodiscard]] int cellHeight(const QLayoutItem &item, int slot) const;

    Widths m_widths;
    Fit m_fit;
    QList<Qt::Alignment> m_alignments;
    QMargins m_padding;
    QList<QLayoutItem *> m_items;
};

} // namespace quenby
