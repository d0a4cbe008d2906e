#pragma once

#include "Board/BoardCard.h"
#include "Board/CanvasArrangement.h"
#include "Board/CanvasPoint.h"
#include "Board/CanvasSize.h"
#include "Board/CanvasView.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

namespace quenby {

// What a board canvas works against: the cards in drawing order, the committed view, the
// canvas size, the selection, whether something covers the board, and the operations the
// canvas's gestures, keys and overlays start. The canvas knows nothing of boards or agents;
// each change is announced by its signal, and only when the value really changed.
class CanvasSurfaceModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~CanvasSurfaceModel() override;

    // Every card, in drawing order: later cards draw above earlier ones.
    [[nodiscard]] virtual const QList<BoardCard> &surfaceCards() const = 0;
    // The committed view; the canvas writes it only when a live pan or pinch is committed.
    [[nodiscard]] virtual CanvasView view() const = 0;
    virtual void setView(const CanvasView &view) = 0;
    [[nodiscard]] virtual CanvasSize size() const = 0;
    virtual void setSize(CanvasSize size) = 0;
    [[nodiscard]] virtual QSet<QUuid> selection() const = 0;
    virtual void setSelection(QSet<QUuid> selection) = 0;
    // A sheet or dialog covers the board: scrolls, pinches and keys are left alone.
    [[nodiscard]] virtual bool covered() const = 0;

    // Multiplies the zoom, keeping the board point under `around` (the centre when none).
    virtual void zoom(double factor, std::optional<CanvasPoint> around) = 0;
    virtual void fit() = 0;
    virtual void fitSelection() = 0;
    // Keeps `top` view points at the top of the view free of cards in every fit (0: the usual
    // margin), for a piece laid over the board there.
    virtual void setFitTop(double top) = 0;
    virtual void arrange(CanvasArrangement arrangement) = 0;
    virtual void nudge(double dx, double dy) = 0;
    virtual void step(bool backwards) = 0;
    virtual void selectAll() = 0;
    virtual void clearSelection() = 0;
    // True: laid out at its own size and scaled; false: laid out at its zoomed size.
    [[nodiscard]] virtual bool drawnScaled(const BoardCard &card) const = 0;
    virtual void showCard(int index) = 0;
    // Zooms the selected card's content one step (+1 in, -1 out, 0 back to 1); false when
    // the canvas should zoom instead.
    virtual bool zoomContent(int step) = 0;

Q_SIGNALS:
    void layoutChanged();
    void viewChanged();
    void sizeChanged();
    void selectionChanged();
    void coveredChanged();
};

} // namespace quenby
