#pragma once

#include "Shell/Kit/KitColumnsLayout.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>

namespace quenby {

// One record row of a KitTable: its cells in the table's columns over the selected fill,
// the attention bar at its leading edge and a rule along its bottom; the trailing view,
// when there is one, lies over its trailing end. The whole row takes clicks, except where
// the trailing view lies.
class KitTableRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool selected = false;
        bool dim = false;
        bool attention = false;
        std::function<void()> onSelect;
        std::function<void()> onOpen;
        // Shows the row's context menu at a global position.
        std::function<void(const QPoint &)> onMenu;
    };

    static constexpr int trailingInset = 6;
    static constexpr int attentionWidth = 3;

    KitTableRow(const KitColumnsLayout::Widths &widths, const QList<Qt::Alignment> &alignments, Props props,
        QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setSelected(bool selected);
    void addCell(QWidget *cell);
    void setTrailing(QWidget *trailing);
    [[nodiscard]] QWidget *trailing() const { return m_trailing; }
    [[nodiscard]] KitColumnsLayout &columns() const { return *m_columns; }
    // The table's floors and shown columns: the cells of a column left out are hidden.
    void setFit(const KitColumnsLayout::Fit &fit);

    // The row's height at `width`: its tallest cell with its padding.
    [[nodiscard]] int heightAt(int width) const;

    // Where the table's rounded outline lies in the row's coordinates, so the selected fill
    // keeps inside the table's corners.
    void setOutline(const QPainterPath &outline);
    // How far down from its top the row draws the table's border along both its sides, over
    // its own fill: the table's corners draw the rest.
    void setBorderSides(int length);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    [[nodiscard]] bool onTrailing(const QPoint &position) const;
    void placeTrailing();

    Props m_props;
    KitColumnsLayout *m_columns = nullptr;
    QWidget *m_trailing = nullptr;
    QPainterPath m_outline;
    int m_borderSides = 0;
    bool m_pressed = false;
};

} // namespace quenby
