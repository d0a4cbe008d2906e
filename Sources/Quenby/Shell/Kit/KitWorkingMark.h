#pragma once

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace quenby {

class Clock;

// The small animated brand mark that says work is under way: three resting pods of which one
// glows at a time, in turn, under a fourth that bobs above them. Every frame is a function of
// the time alone, so two marks on screen glow and bob in step. While it is on screen and
// motion is allowed it redraws every 16 ms at the clock's time; with motion off it is drawn
// still at time 0; a still time draws it frozen at that moment whatever motion says. It is
// decoration: the line that shows it says what is going on.
//
// Its frame is `size` wide and the drawing's aspect high. The top pod bobs a little above
// that frame, so the widget keeps a KitOutsetItem band around it: add it to layouts through
// KitOutsetItem (KitLayout does) and the layout sees the frame alone.
class KitWorkingMark final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The mark's width in points; its height follows the drawing's aspect.
        qreal size = 20;
        // When set, the animation time (seconds) at which the mark is drawn frozen.
        std::optional<double> still;
    };

    static constexpr std::chrono::milliseconds frameInterval { 16 };

    explicit KitWorkingMark(Props props, std::shared_ptr<const Clock> clock, QWidget *parent = nullptr);
    ~KitWorkingMark() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The frame of a mark `size` points wide: size by size × 146 / 133.4. The widget's own
    // size is that, rounded up to whole points, plus its band on every side.
    [[nodiscard]] static QSizeF frameSize(qreal size);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The animation time drawn now: the still time, 0 with motion off, else the clock's
    // seconds since 2001-01-01T00:00:00Z.
    [[nodiscard]] double time() const;
    // Whether the frame timer runs (on screen, no still time, motion allowed).
    [[nodiscard]] bool animating() const;

    // Draws the mark at animation time `t` (seconds) fitted and centred in `canvas`.
    static void mark(QPainter &painter, const QRectF &canvas, double t);
    // Which resting pod glows at `t`: 0 right, 1 left, 2 bottom; each for 0.4 s, left first.
    [[nodiscard]] static int glowingPod(double t);
    // How far the top pod is lifted at `t`, in drawing units (up is negative): 0 at rest,
    // 8 up at the top of each 1.2 s bob.
    [[nodiscard]] static double lift(double t);
    // Seconds since 2001-01-01T00:00:00Z of `clock`'s wall time.
    [[nodiscard]] static double secondsSinceReferenceDate(const Clock &clock);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTimer();

    Props m_props;
    std::shared_ptr<const Clock> m_clock;
    QTimer *m_timer = nullptr;
};

} // namespace quenby
