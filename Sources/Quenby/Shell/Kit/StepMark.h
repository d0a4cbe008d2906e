#pragma once

#include "Shell/Kit/StepList.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace quenby {

// The round 20-point mark of a step: a ticked green disc when done, a dashed coral ring on
// the accent tint while under way, an empty ring for later. Decoration only: owners paint it
// with paint(); the widget is for places that need a child widget.
class StepMark final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal side = 20;

    struct Props
    {
        StepList::Step::State state = StepList::Step::State::later;
    };

    explicit StepMark(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Draws the mark of `state` filling the square `box`.
    static void paint(QPainter &painter, StepList::Step::State state, const QRectF &box);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
