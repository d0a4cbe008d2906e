#pragma once

#include "Shell/Library/LibraryColumns.h"
#include "Shell/Library/LibraryItem.h"

#include <QPainterPath>
#include <QWidget>

namespace quenby {

class LibraryChips;
class LibraryLine;
class RowMenuButton;

// One library item as a 56-point row of the list view: name (tile, title, tag and meta),
// chips, state, action and the ••• button in the columns of LibraryColumns, over the
// selection or hover fill, with the attention bar at its leading edge and a hairline along
// its bottom. A click runs `open`; a secondary click offers the menu actions.
class LibraryRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 56;

    LibraryRow(LibraryItem item, LibraryItemViews views, QWidget *parent = nullptr);
    ~LibraryRow() override;

    [[nodiscard]] const LibraryItem &item() const { return m_item; }
    // Takes a new description of the item; the caller's views stay.
    void setItem(LibraryItem item);
    // The caller's views it holds, for a page that shows the row again as another item's.
    [[nodiscard]] const LibraryItemViews &views() const { return m_views; }

    [[nodiscard]] bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);

    // Where the table's rounded outline lies in the row's coordinates, so the fills keep
    // inside the table's corners.
    void setOutline(const QPainterPath &outline);

    [[nodiscard]] LibraryLine *titleView() const { return m_title; }
    [[nodiscard]] LibraryChips *chipsView() const { return m_chips; }
    [[nodiscard]] RowMenuButton *menuButton() const { return m_menu; }
    // The widths its state and action would take whole; the table fits the cells of all its
    // rows to them.

    // The cell holding each part, in the row's coordinates.
    [[nodiscard]] QWidget *nameCell() const { return m_name; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyItem();
    void placeCells();

    LibraryItem m_item;
    LibraryItemViews m_views;
    QWidget *m_name = nullptr;
    QWidget *m_titleLine = nullptr;
    LibraryLine *m_title = nullptr;
    LibraryChips *m_chips = nullptr;
    QWidget *m_actionCell = nullptr;
    RowMenuButton *m_menu = nullptr;
    QPainterPath m_outline;
    bool m_hovering = false;
    bool m_pressed = false;
};

} // namespace quenby
