#pragma once

#include "Shell/Board/Canvas/CanvasSurfaceModel.h"

#include <QPointer>

namespace quenby {

class BoardModel;

// The board model as a canvas sees it: every member hands straight over to the board's own
// model, and its change signals are passed on. Owned by whoever shows the canvas; a board
// model that goes first leaves an empty, still board.
class BoardSurfaceModel final : public CanvasSurfaceModel
{
    Q_OBJECT

public:
    explicit BoardSurfaceModel(BoardModel &board, QObject *parent = nullptr);
    ~BoardSurfaceModel() override;

    [[nodiscard]] BoardModel *board() const { return m_board; }

    [[nodiscard]] const QList<BoardCard> &surfaceCards() const override;
    [[nodiscard]] CanvasView view() const override;
    void setView(const CanvasView &view) override;
    [[nodiscard]] CanvasSize size() const override;
    void setSize(CanvasSize size) override;
    [[nodiscard]] QSet<QUuid> selection() const override;
    void setSelection(QSet<QUuid> selection) override;
    [[nodiscard]] bool covered() const override;
    void zoom(double factor, std::optional<CanvasPoint> around) override;
    void fit() override;
    void fitSelection() override;
    void setFitTop(double top) override;
    void arrange(CanvasArrangement arrangement) override;
    void nudge(double dx, double dy) override;
    void step(bool backwards) override;
    void selectAll() override;
    void clearSelection() override;
    [[nodiscard]] bool drawnScaled(const BoardCard &card) const override;
    void showCard(int index) override;
    bool zoomContent(int step) override;

private:
    QPointer<BoardModel> m_board;
};

} // namespace quenby
