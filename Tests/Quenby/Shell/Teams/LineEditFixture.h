#pragma once

#include "Board/BoardEdge.h"
#include "Board/BoardLines.h"
#include "Design/WorkspaceTheme.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Board/Canvas/CanvasSurface.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Teams/Lines/BoardLinesModel.h"
#include "Shell/Teams/Lines/LineEditPieces.h"
#include "Board/LinesGeometry.h"
#include "Shell/Teams/Lines/LinesLayer.h"

#include "../Board/CanvasSurfaceFixture.h"
#include "Support/RenderSheet.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quenby::test {

inline const QSet<LinePermission> kEditBoth { LinePermission::delegateTask, LinePermission::sendMessage };
inline const QSet<LinePermission> kEditMessages { LinePermission::sendMessage };

inline QString editAgent(uint n)
{
    return canvasCard(n, {}).agent;
}

inline BoardEdge editEdge(uint from, uint to, QSet<LinePermission> may = kEditBoth)
{
    return BoardEdge { editAgent(from), editAgent(to), std::move(may), {} };
}

// Four agent cards in a row 300 wide, 120 apart, and a terminal card below the first.
inline QList<BoardCard> editCards()
{
    QList<BoardCard> cards;
    for (uint n = 1; n <= 4; ++n)
        cards.append(canvasCard(n, { 40.0 + (n - 1) * 420, 80, 300, 160 }));
    cards.append(canvasCard(9, { 40, 420, 300, 160 }, u"terminal"_s));
    return cards;
}

// A board canvas with its lines layer and the line-editing pieces wired as the board page wires
// them, over named agents; the lines are seeded (no saves), and input is synthetic.
class LineEditWorld
{
public:
    explicit LineEditWorld(
        QList<BoardCard> cards = editCards(), QSize size = { 1800, 760 }, CanvasSurface::Props surfaceProps = {})
        : f(std::move(cards), size, std::move(surfaceProps))
        , lines(CanvasSurfaceFixture::boardId, &f.platform)
    {
        QList<PlatformAgent> agents;
        const QStringList names { u"Planner"_s, u"Builder"_s, u"Tester"_s, u"Writer"_s };
        for (uint n = 1; n <= 4; ++n) {
            PlatformAgent agent;
            agent.id = editAgent(n);
            agent.name = names.at(qsizetype(n - 1));
            agent.state = PlatformAgentState::running;
            agents.append(agent);
        }
        PlatformModel::Context(f.platform).publishAgents(agents);
        layer = new LinesLayer(*f.surface, lines, &f.platform,
            { .timer = [this] { return f.time.timer(); },
                .clock = std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &f.time.clock()),
                .motion = [] { return false; },
                .openTasks = [this](const QSet<QString> &) { return open; } });
        CanvasSurface::Props props = f.surface->props();
        const QPointer<LinesLayer> guarded(layer);
        props.escape = [guarded] { return guarded && guarded->escape(); };
        props.escapes = [guarded] { return guarded && guarded->escapes(); };
        props.boardTap = [guarded](CanvasPoint at) { return guarded && guarded->tap(at); };
        f.surface->setProps(std::move(props));
        pieces = new LineEditPieces(*f.surface, *layer, lines, &f.platform);
        QApplication::processEvents();
    }

    void setEdges(QList<BoardEdge> edges)
    {
        PlatformBoard board(CanvasSurfaceFixture::boardId, u"Canvas"_s);
        board.edges = std::move(edges);
        board.edgesVersion = 1;
        lines.received(board);
    }

    void setOpen(QList<BoardTasks::Open> tasks)
    {
        open = std::move(tasks);
        layer->evaluate();
    }

    [[nodiscard]] QWidget *viewport() const { return f.surface->viewport(); }

    // The centre of an agent's card in viewport points.
    [[nodiscard]] QPointF cardCentre(uint n) const { return layer->frames().value(editAgent(n)).center(); }

    // A point on a drawn line, `at` of the way along, in viewport points.
    [[nodiscard]] QPointF along(const LineKey &key, double at) const
    {
        const LineRoute route = layer->routes().value(key);
        const QList<CanvasPoint> samples = route.samples(2);
        const CanvasPoint p = samples.at(qsizetype(std::round(at * double(samples.size() - 1))));
        return LinesGeometry::map(layer->pictured(), p);
    }

    // A left-button gesture on `target`: pressed at `from`, moved through `path`, released at
    // the last point (or at `from` without a path).
    static void gesture(QWidget *target, QPointF from, const QList<QPointF> &path)
    {
        QMouseEvent press(
            QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &press);
        QPointF last = from;
        for (const QPointF &at : path) {
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            last = at;
        }
        QMouseEvent release(
            QEvent::MouseButtonRelease, last, target->mapToGlobal(last), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(target, &release);
    }

    // `steps` even steps from `from` to `to`, `to` included.
    static QList<QPointF> steps(QPointF from, QPointF to, int count = 8)
    {
        QList<QPointF> path;
        for (int i = 1; i <= count; ++i)
            path.append(from + (to - from) * (double(i) / count));
        return path;
    }

    [[nodiscard]] QImage render(qreal ratio = 1)
    {
        return RenderSheet::grab(f.window, ratio);
    }

    CanvasSurfaceFixture f;
    BoardLinesModel lines;
    // Owned by the canvas's scene and the canvas.
    LinesLayer *layer = nullptr;
    LineEditPieces *pieces = nullptr;
    QList<BoardTasks::Open> open;
};

} // namespace quenby::test
