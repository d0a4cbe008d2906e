#pragma once

#include "Agentd/ThisMacTone.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace quenby {

// A plain coloured dot in one of the This Computer tones: nothing for `none`, coral, the
// success green, the warning amber or the failure red. It is a mark, hidden from assistive
// technology: owners paint it with paint() and say in their own words what it means; the
// widget form is for layouts that need a child widget.
class ToneDot final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacTone tone = ThisMacTone::none;
        // Diameter in points.
        qreal size = 7;
    };

    explicit ToneDot(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The dot's colour; clear for `none`.
    [[nodiscard]] static QColor color(ThisMacTone tone);
    // Draws a dot `size` across centred on `centre`.
    static void paint(QPainter &painter, ThisMacTone tone, const QPointF &centre, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
