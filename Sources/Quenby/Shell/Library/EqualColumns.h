#pragma once

#include <QHash>
#include <QLayout>
#include <QList>

#include <memory>
#include <optional>

namespace quenby {

// One row of cards in equal columns: (width − gaps) ÷ columns each, side by side from the
// leading edge, every card given the row's full height, so the tallest card sets the row and
// cards that can grow end up equally tall. Its height follows its width; the cards' heights
// are measured once per column width until the items change. It never wraps: the owner
// gives it at most `columns` items.
//
// Without a width (the size hint) the row counts as 1000 points wide, and answers the height
// it last had at a real width when its memory holds one, so a page asking for its natural
// size measures no card at a width it will not be shown at.
class EqualColumns final : public QLayout
{
    Q_OBJECT

public:
    // The row height from the last real width; shared between the row and its owner, and
    // never observed, so writing it redraws nothing.
    struct Memory
    {
        std::optional<int> height;
    };

    // The memories of a run of rows, by the index of each row's first item.
    class Memories
    {
    public:
        // The memory of the row starting at `start`, made empty on first use.
        [[nodiscard]] std::shared_ptr<Memory> row(int start);
        [[nodiscard]] const QHash<int, std::shared_ptr<Memory>> &rows() const { return m_rows; }

    private:
        QHash<int, std::shared_ptr<Memory>> m_rows;
    };

    // The width a row counts when none is offered.
    static constexpr int unproposedWidth = 1000;

    explicit EqualColumns(int columns, int spacing, std::shared_ptr<Memory> memory = {}, QWidget *parent = nullptr);
    ~EqualColumns() override;

    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int columns);
    [[nodiscard]] const std::shared_ptr<Memory> &memory() const { return m_memory; }
    void setMemory(std::shared_ptr<Memory> memory);

    // The rule, for anyone who lays cards in equal columns.
    // A column's width in `columns` across `width`, never negative.
    [[nodiscard]] static qreal columnWidth(int width, int columns, int spacing);
    // The whole width a column is measured at.
    [[nodiscard]] static int measuringWidth(qreal column);
    // An item's height at `width`: its height for the width (or its hint), at least its minimum.
    [[nodiscard]] static int naturalHeight(const QLayoutItem &item, int width);
    // The tallest of `items` at `width`; 0 for none.
    [[nodiscard]] static int tallest(const QList<QLayoutItem *> &items, int width);
    // The frame of card `index` in a row at `bounds` with columns `column` wide.
    [[nodiscard]] static QRect frame(const QRect &bounds, int index, qreal column, int spacing);

    // The row's height at a column width of `width`, from the cache while the items and the
    // width stay the same.
    [[nodiscard]] int rowHeight(int width) const;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] int count() const override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    // The row's height at `width`; written to the memory, as a real width was offered.
    [[nodiscard]] int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    [[nodiscard]] int gaps() const;

    QList<QLayoutItem *> m_items;
    int m_columns;
    std::shared_ptr<Memory> m_memory;
    // The heights measured at one column width, in item order.
    struct Cache
    {
        std::optional<int> column;
        QList<int> heights;
    };
    mutable Cache m_cache;
};

} // namespace quenby
