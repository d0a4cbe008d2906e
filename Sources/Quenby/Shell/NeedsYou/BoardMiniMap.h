#pragma once

#include "Board/MiniMapPlan.h"
#include "Board/PlatformBoard.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace quenby {

// A small read-only picture of one board: each agent card as a fixed-size name card where
// it sits, the lines between agents as level curves beneath them, the highlighted agent's
// cards marked, and the board's name in a pill in the lower left corner. It fills the space
// it is given and lays itself out against that size; it keeps no state and takes no clicks
// (its owner decides what a click on it does).
class BoardMiniMap final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformBoard board;
        QList<PlatformAgent> agents;
        std::optional<QString> highlight;
    };

    static constexpr qreal radius = 16;
    static constexpr qreal pillHeight = 26;
    static constexpr qreal pillInset = 10;

    explicit BoardMiniMap(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The board's name as the pill draws it.
    [[nodiscard]] const QString &shownName() const { return m_shownName; }
    void setProps(Props props);

    // What is drawn at the present size.
    [[nodiscard]] const MiniMapPlan &plan() const;
    // The name pill's frame in the map.
    [[nodiscard]] QRectF pill() const;

    [[nodiscard]] QSize sizeHint() const override;

    // Draws one name card: the agent's name ("Agent" without one) and, on a card taller than
    // 30 points with an agent, its state dot and word; marked when hot.
    static void paintCard(QPainter &painter, const QRectF &frame, const PlatformAgent *agent, bool hot);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QString m_shownName;
    // Worked out again whenever the props or the size changed since.
    mutable MiniMapPlan m_plan;
    mutable std::optional<QSize> m_planned;
};

} // namespace quenby
