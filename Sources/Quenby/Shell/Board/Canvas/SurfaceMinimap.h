#pragma once

#include "Board/CanvasMinimap.h"
#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace quenby {

class BlurredShadow;
class CanvasSurfaceModel;

// The board drawn small in the bottom-right corner: every card a small block (coral while its
// agent asks), the visible part an outlined rectangle. Dragging in it pans the board; a press
// outside the rectangle first centres the board on the pressed point. The world it shows stands
// still during small moves and for the whole of a drag, so the map never slides under the
// pointer.
class SurfaceMinimap final : public QWidget
{
    Q_OBJECT

public:
    static constexpr CanvasSize mapSize { 176, 112 };
    static constexpr int padding = 8;

    SurfaceMinimap(CanvasSurfaceModel &model, QSet<QUuid> asking, QWidget *parent = nullptr);
    ~SurfaceMinimap() override;

    void setAsking(QSet<QUuid> asking);
    // The map as drawn last (a drag's start map during a drag).
    [[nodiscard]] CanvasMinimap map() const;
    [[nodiscard]] const std::optional<CanvasRect> &world() const { return m_world; }
    // Times the float and the cards were drawn (for tests and figures).
    [[nodiscard]] int cardDrawings() const { return m_cardDrawings; }
    // The map area within the widget.
    [[nodiscard]] QRect mapArea() const;

    // A drag in map points: its first step from `start`, then each step's translation.
    void dragBegan(CanvasPoint start);
    void dragMoved(CanvasPoint translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] CanvasMinimap compute();
    // The float and the cards, then the view's frame over them.
    void drawCards(QPainter &painter);
    void drawView(QPainter &painter);
    // Clips to the map area and takes its top-left corner as the origin.
    void enterMap(QPainter &painter) const;

    QPointer<CanvasSurfaceModel> m_model;
    QSet<QUuid> m_asking;
    std::optional<CanvasRect> m_world;
    std::optional<std::pair<CanvasMinimap, CanvasView>> m_drag;
    QPointF m_pressAt;
    QPixmap m_picture;
    QColor m_pictureLook;
    // The float and the cards alone, and what they were drawn from.
    QPixmap m_cardsPicture;
    QHash<QUuid, CanvasRect> m_cardsDrawn;
    QSet<QUuid> m_cardsAsking;
    int m_cardDrawings = 0;
    CanvasMinimap m_computed;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
