#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace quenby {

// The switch graphic: a capsule track, coral when on, and a white knob that sits 3 points
// inside the track's end (its diameter is the height minus 6). A change of the value eases
// the knob to the other end over 0.12 s, the colours following it. It is a mark, hidden from
// assistive technology: the control around it carries the meaning. Owners (KitToggle) paint
// it with paint() and move it with a Travel; the widget is for layouts that need one alone.
class KitSwitch final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool isOn = false;
        qreal width = 30;
        qreal height = 18;
    };

    static constexpr qreal knobInset = 3;
    static constexpr int travelMs = 120;

    // Where the knob is, 0 at the off end and 1 at the on end, eased between the two when the
    // value changes while motion is allowed. It repaints `owner` at every step.
    class Travel
    {
    public:
        explicit Travel(QWidget &owner, bool isOn = false);
        // Sets the value: the knob eases there (or jumps, with motion off). The same value
        // again changes nothing.
        void moveTo(bool isOn);
        [[nodiscard]] qreal position() const { return m_position; }

    private:
        QWidget &m_owner;
        QVariantAnimation *m_animation = nullptr;
        bool m_isOn = false;
        qreal m_position = 0;
    };

    explicit KitSwitch(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] qreal position() const { return m_travel.position(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // Draws the switch filling `box` with its knob at `position` (0 off, 1 on) and the
    // colours blended by the same share.
    static void paint(QPainter &painter, const QRectF &box, qreal position);
    // The knob's square for `position` inside `box`.
    [[nodiscard]] static QRectF knob(const QRectF &box, qreal position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    Travel m_travel;
};

} // namespace quenby
