#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

// The column-title row over a table of the This Computer page: one line of titles in label
// case, 12 apart, padded 18 at both ends, 32 tall on the head fill with a rule along its
// bottom. The cells' widths are those of the rows below, so titles stand over their values.
class ThisMacHeadRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;
    static constexpr int padding = 18;
    static constexpr int gap = 12;

    struct Cell
    {
        // Empty for a cell that only keeps a place (a row's icon or menu button).
        QString title;
        // None: the cell takes the width left over.
        std::optional<int> width;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit ThisMacHeadRow(const QList<Cell> &cells, QWidget *parent = nullptr);

    // The cells' widgets, left to right.
    [[nodiscard]] const QList<QWidget *> &cellViews() const { return m_cells; }
    // The title drawn in cell `index` (empty for a place keeper).
    [[nodiscard]] QString shownTitle(int index) const;

    // Always the row's own height: a table that stacks its rows by their hints (LibraryTable)
    // would otherwise give the head only its titles' height.
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_cells;
};

} // namespace quenby
