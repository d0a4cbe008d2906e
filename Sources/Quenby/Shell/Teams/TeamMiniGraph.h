#pragma once

#include "Board/BoardEdge.h"
#include "Board/CanvasRect.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace quenby {

// The small picture of a team in the team sheets: its members on a circle as name pills over
// the lines between them (MiniLines). Decoration only: hidden from accessibility, and clicks
// pass through it.
class TeamMiniGraph final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Member ids in order; a repeated id keeps the place of its first entry.
        QStringList nodes;
        // Id to the name its pill shows.
        QHash<QString, QString> names;
        std::optional<QString> lead;
        // Lines between member ids.
        QList<BoardEdge> edges;
    };

    static constexpr QSizeF cardSize { 92, 20 };
    static constexpr double lineWidth = 1.25;
    static constexpr double arrowLength = 6;

    explicit TeamMiniGraph(Props props, QWidget *parent = nullptr);
    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // The circle's radius in a drawing of that size: min(h/2 − 16, w/2 − 52).
    [[nodiscard]] static double radius(QSizeF size);
    // Each member's centre: one alone in the middle, else the first straight above it and
    // the others after it clockwise.
    [[nodiscard]] static QHash<QString, QPointF> places(const QStringList &nodes, QSizeF size);
    // The card rectangle (92 by 20) round each member's centre, which the lines join.
    [[nodiscard]] static QHash<QString, CanvasRect> cards(const QHash<QString, QPointF> &places);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
