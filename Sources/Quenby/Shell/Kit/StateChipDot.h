#pragma once

#include "Board/BoardCardChip.h"

#include <QPointF>
#include <QWidget>

class QPainter;

namespace quenby {

// The dot of a board card's state: a 7-point mark (a disc, a ring, a dashed or dotted ring,
// a half-filled ring) in a 12-point frame, with a pale accent disc behind it for `running`
// and `user`. It is a mark, hidden from assistive technology: its owner says the state in
// words. Owners paint it with paint(); the widget is for layouts that need one alone.
class StateChipDot final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        BoardCardChip chip = BoardCardChip::idle;
    };

    static constexpr qreal frameSize = 12;
    static constexpr qreal markSize = 7;
    static constexpr qreal ringWidth = 1.25;

    explicit StateChipDot(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // Draws the dot of `chip` with its 12-point frame centred on `centre`.
    static void paint(QPainter &painter, BoardCardChip chip, const QPointF &centre);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
