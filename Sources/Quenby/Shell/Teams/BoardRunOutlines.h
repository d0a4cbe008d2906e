#pragma once

#include "Board/CanvasRect.h"
#include "Board/CanvasView.h"
#include "Board/TeamRun.h"

#include <QColor>
#include <QGraphicsObject>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace quenby {

class BoardLinesModel;
class CanvasSurface;
class CanvasSurfaceModel;
class TeamAuras;

// The soft halos round the agent cards of a board's team runs, in each run's colour and
// stronger for the chosen run: one scene item just under the cards. It draws in board units,
// so a live pan or pinch moves it with the cards at no cost; it looks again only when the
// cards, the committed view, the runs, the chosen run or the colours change, and repaints
// only when what it draws changed. Main thread only.
class BoardRunOutlines final : public QGraphicsObject
{
    Q_OBJECT

public:
    // A halo as the person sees it, in viewport points.
    struct Halo
    {
        QRectF rect;
        qreal radius = 0;
        qreal width = 0;

        friend bool operator==(const Halo &, const Halo &) = default;
    };

    // One card's halo as drawn.
    struct Drawn
    {
        QUuid card;
        CanvasRect frame;
        // A colour of WorkspaceTheme::teamAuras(), read as it paints.
        int colour = 0;
        bool chosen = false;

        friend bool operator==(const Drawn &, const Drawn &) = default;
    };

    static constexpr double grow = 7;
    static constexpr double cornerRadius = 29;
    static constexpr double boxGrow = 18;

    // The runs on the lines model's own board, in list order, and their ids: the ids every
    // colour of a run is asked among, so its pill, halos and lead tab agree.
    [[nodiscard]] static QList<TeamRun> runs(const BoardLinesModel &lines);
    [[nodiscard]] static QStringList ids(const QList<TeamRun> &runs);
    // The union of the run's card rectangles grown by 18 on every side; none when none of its
    // agents has one.
    [[nodiscard]] static std::optional<QRectF> box(const TeamRun &run, const QHash<QString, QRectF> &frames);
    // The halo of a card of canvas frame `frame` under `view`.
    [[nodiscard]] static Halo halo(const CanvasRect &frame, const CanvasView &view);
    [[nodiscard]] static double fillOpacity(bool chosen) { return chosen ? 0.26 : 0.16; }
    [[nodiscard]] static double borderOpacity(bool chosen) { return chosen ? 0.75 : 0.42; }

    BoardRunOutlines(CanvasSurface &surface, BoardLinesModel &lines, TeamAuras &auras);
    ~BoardRunOutlines() override;

    [[nodiscard]] QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void evaluate();
    [[nodiscard]] const QList<Drawn> &drawn() const { return m_drawn; }
    // Times what it draws changed.
    [[nodiscard]] int redraws() const { return m_redraws; }

private:
    // One picture per look at one device scale: the cards of a run share their size, so a
    // board's halos are a handful of pictures placed again and again.
    [[nodiscard]] const QPixmap &picture(const Drawn &drawn, double scale, double ratio);

    QPointer<CanvasSurfaceModel> m_model;
    QPointer<BoardLinesModel> m_lines;
    QPointer<TeamAuras> m_auras;
    QList<Drawn> m_drawn;
    double m_zoom = 1;
    QRectF m_bounds;
    QHash<QString, QPixmap> m_pictures;
    int m_redraws = 0;
};

} // namespace quenby
