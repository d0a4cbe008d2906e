#pragma once

#include "Board/CanvasView.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class BoardLinesModel;
class CanvasSurface;
class LinesLayer;

// While a board is connecting agents, the invisible surface over the whole view that takes
// every press on the board. A press that moves 3 points or more is a drag: from an agent card
// it draws a line (the lines model's `drag`, added through the model when it ends on another
// card); from anywhere else it pans the board one to one for its whole length. A press that
// moves less is a click, which selects the line within 6 points or clears the selection.
//
// It decides alone: the canvas's own background drag starts at 2 points, so a press that
// wobbled 2 points on a line would pan it instead of selecting the line.
class ConnectCatcher final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double dragStart = 3;

    ConnectCatcher(CanvasSurface &surface, LinesLayer &layer, BoardLinesModel &lines, QWidget *parent = nullptr);
    ~ConnectCatcher() override;

    // The agent whose card (in the layer's frames) holds a point of the view as shown now: left
    // and top edges in, right and bottom out.
    [[nodiscard]] std::optional<QString> cardAt(QPointF at) const;
    // Whether the press under way pans the board.
    [[nodiscard]] bool panning() const { return m_press && m_press->panStart.has_value(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Press
    {
        QPointF at;
        bool dragging = false;
        // The view when a pan from empty board began.
        std::optional<CanvasView> panStart;
    };

    void moved(QPointF at);
    void ended(QPointF at);
    // Drops the press under way, committing a pan it made.
    void abandon();

    QPointer<CanvasSurface> m_surface;
    QPointer<LinesLayer> m_layer;
    QPointer<BoardLinesModel> m_lines;
    std::optional<Press> m_press;
};

} // namespace quenby
