#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace quenby {

class ActionTimer;
class Clock;

// The listening row's level bars: 22 capsules in `ink`, each as high as ChatMic::barHeight
// gives for the level and the time, so they sway while the person speaks. It redraws every
// 16 ms while it is on show and not frozen; a `still` time freezes the bars at that moment and
// stops the timer. A change of level eases over 0.08 s. For assistive technology it is one
// element, "Listening".
class ChatWaveform final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The loudness, 0 ... 1.
        double level = 0;
        // A fixed time in seconds; the bars hold still at it.
        std::optional<double> still;
        // Applied to every length; 1 draws the standard 30-point-high waveform.
        double scale = 1;
    };

    static constexpr int barCount = 22;
    static constexpr int frameMs = 16;
    static constexpr int levelMs = 80;

    // Without a clock or timer, the system clock and the event loop's timer.
    explicit ChatWaveform(Props props, QWidget *parent = nullptr, std::shared_ptr<Clock> clock = {},
        std::unique_ptr<ActionTimer> frames = {});
    ~ChatWaveform() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The time the bars are drawn at now, in seconds.
    [[nodiscard]] double seconds() const;
    // The heights in points of the bars as drawn now.
    [[nodiscard]] std::array<double, barCount> heights() const;
    // The next frame is scheduled.
    [[nodiscard]] bool ticking() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void schedule();
    void tick();

    Props m_props;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ActionTimer> m_frames;
    // The level as drawn, easing towards the one given.
    double m_shownLevel = 0;
    QVariantAnimation *m_levelFade = nullptr;
};

} // namespace quenby
