#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quenby {

// A thin bar for work under way, 5 points high across the width it is offered. With a
// fraction it fills that share of the track from the leading edge; without one a bar a little
// over a third of the width sweeps from end to end, 1.1 s each way, for as long as it is on
// screen (still at the trailing end while motion is off). To assistive technology it is one
// progress bar whose value reads "42 %", or "Working" without a known fraction.
class KitMeter final : public QWidget
{
    Q_OBJECT

public:
    enum class Fill { glow, warn, bad };

    struct Props
    {
        // The part done, meant to lie in 0 to 1; absent while the share is unknown. A value
        // outside is drawn clamped and read as it is: 1.5 fills the bar and reads "150 %".
        std::optional<double> fraction;
        Fill fill = Fill::glow;
        // A surface track with an outline border, rather than a pressed track.
        bool outlined = false;
    };

    static constexpr int barHeight = 5;
    // One way of the sweep.
    static constexpr int sweepMs = 1100;

    explicit KitMeter(Props props, QWidget *parent = nullptr);
    ~KitMeter() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The value read out for `fraction`: round(f × 100), halves away from zero, as plain
    // digits, a space and "%"; "Working" without a fraction, and also for one that is not a
    // finite number or whose hundredfold does not fit a 64-bit whole number.
    [[nodiscard]] static QString accessibleValue(std::optional<double> fraction);
    // The share of the width the fraction bar covers: 0 at or below 0 (and for NaN), 1 above 1.
    [[nodiscard]] static double barFraction(double fraction);
    // Where the sweeping bar is `ms` after the sweep began: 0 at the leading end, 1 moved on by
    // 0.65 of the width; easing in and out each way.
    [[nodiscard]] static qreal sweepAt(int ms);

    // Set once the sweeping bar was first shown; a fraction leaves it as it is.
    [[nodiscard]] bool sweep() const { return m_sweep; }
    // The sweep's present place (0 to 1, as sweepAt).
    [[nodiscard]] qreal sweepPosition() const;
    // The bar in the meter's coordinates; empty when there is none to draw.
    [[nodiscard]] QRectF bar() const;
    // The running sweep, for tests that step its time; null before the sweep starts.
    [[nodiscard]] QVariantAnimation *sweepAnimation() const { return m_animation; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startSweep();

    Props m_props;
    bool m_sweep = false;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace quenby
