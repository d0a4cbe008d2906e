#pragma once

#include "Shell/Kit/KitMotionClient.h"
#include "Shell/SignedOut/PodField.h"

#include <QList>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace quenby {

class Clock;
class KitMotionClock;

// The pod field behind the signed-out welcome page, filling the view. Animated, the field
// follows the pointer (or its wandering focus) frame by frame: while it can be seen it steps the
// field to the clock's time on the window's motion clock, every 16 ms after the pointer and
// every 33 ms along the slow wandering path, and repaints only the pods whose picture changed.
// Once the field has come to rest under a still pointer it waits for the pointer to move; unseen
// (hidden, its window minimised) or with the person away it parks. Still, or with motion off,
// it draws one settled picture, along `trail` when one is given, and the pointer plays no part.
// It takes no clicks and is hidden from assistive technology.
class SignedOutPods final : public QWidget, private KitMotionClient
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QPointF> pointer; // in the view's coordinates; none when elsewhere
        bool still = false;
        std::optional<QList<QPointF>> trail;
    };

    static constexpr std::chrono::milliseconds frameInterval { 16 };
    static constexpr std::chrono::milliseconds wanderInterval { 33 };

    // `clock` gives the frames their time; none takes the system's. `frames` wakes them; none:
    // the window's motion clock.
    explicit SignedOutPods(Props props, std::shared_ptr<const Clock> clock = {}, QWidget *parent = nullptr,
        KitMotionClock *frames = nullptr);
    ~SignedOutPods() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Moves the focus alone, as the pointer does many times a second.
    void setPointer(std::optional<QPointF> pointer);

    // Whether frames follow the clock: not still and motion allowed.
    [[nodiscard]] bool animates() const;
    // Whether frames come (animated, on screen and not at rest).
    [[nodiscard]] bool running() const;
    // The area the last frame asked to repaint.
    [[nodiscard]] const QRegion &lastRepaint() const { return m_lastRepaint; }
    [[nodiscard]] const PodField &field() const { return m_field; }

    // The frame time of `clock`: milliseconds since 2001-01-01T00:00:00Z.
    [[nodiscard]] static double frameTime(const Clock &clock);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTimer();
    void motionDue(double now) override;
    // Steps the field to the clock's time and answers the area of pods drawn otherwise now.
    [[nodiscard]] QRegion stepped();

    Props m_props;
    PodField m_field;
    std::shared_ptr<const Clock> m_clock;
    KitMotionClock *m_frames = nullptr;
    // Each pod's look as last painted, by index in the field.
    QList<quint64> m_painted;
    QRegion m_lastRepaint;
    bool m_resting = false;
    int m_quietFrames = 0;
};

} // namespace quenby
