#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class KitRule;

// Two views side by side (`horizontal`) or one above the other, the first given `fraction`
// of the length left after the divider. The split keeps no fraction of its own: it shows the
// one it is given and reports each new value of a divider drag through `resize`, unclamped;
// its owner limits and stores it, and gives it back with setProps(). A transparent band
// `grab` points thick over the divider takes the pointer and shows the split cursor.
class KitSplit final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool horizontal = true;
        double fraction = 0.5;
        std::function<void(double)> resize;
        // The divider's thickness, the whole space between the children.
        int gap = 1;
        // The thickness of the band over the divider that takes the pointer.
        int grab = 9;
    };

    // The length of the first child along the axis for a split `total` points long: its
    // share of what the divider leaves, never below 0 (a negative fraction gives 0).
    [[nodiscard]] static int firstLength(int total, int gap, double fraction);
    // The fraction a divider drag reports after moving `movement` points along the axis from
    // where it began at `origin`; a span of a point or less divides by 1.
    [[nodiscard]] static double dragFraction(double origin, double movement, int total, int gap);

    KitSplit(Props props, QWidget *first, QWidget *second, QWidget *parent = nullptr);
    ~KitSplit() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // Puts `first` and `second` in the children's places and becomes their parent. A child
    // it no longer shows is hidden and left to its owner, who places or deletes it.
    void setChildren(QWidget *first, QWidget *second);
    [[nodiscard]] QWidget *first() const { return m_first; }
    [[nodiscard]] QWidget *second() const { return m_second; }

    // The fraction the current divider drag began from; none while no drag moves.
    [[nodiscard]] std::optional<double> start() const { return m_start; }
    // The band over the divider, in the split's coordinates (it is a child widget).
    [[nodiscard]] QWidget *grabBand() const { return m_band; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    [[nodiscard]] int total() const;
    void press(const QPointF &windowPosition);
    void moveTo(const QPointF &windowPosition);
    void release();

    Props m_props;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    KitRule *m_rule = nullptr;
    QWidget *m_band = nullptr;
    std::optional<QPointF> m_pressedAt;
    bool m_moving = false;
    std::optional<double> m_start;
};

} // namespace quenby
