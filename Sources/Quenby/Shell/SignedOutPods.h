#pragma once

#include "Shell/PodField.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace quenby {

class Clock;

// The pod field behind the signed-out welcome page, filling the view. Animated, the field
// follows the pointer (or its wandering focus) frame by frame: while it is on screen it redraws
// every 16 ms and steps the field to the clock's time. Still, or with motion off, it draws one
// settled picture, along `trail` when one is given, and the pointer plays no part. It takes
// no clicks and is hidden from assistive technology.
class SignedOutPods final : public QWidget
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

    // `clock` times the frames; none takes the system's.
    explicit SignedOutPods(Props props, std::shared_ptr<const Clock> clock = {}, QWidget *parent = nullptr);
    ~SignedOutPods() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Moves the focus alone, as the pointer does many times a second.
    void setPointer(std::optional<QPointF> pointer);

    // Whether frames follow the clock: not still and motion allowed.
    [[nodiscard]] bool animates() const;
    // Whether the frame timer runs (animated and on screen).
    [[nodiscard]] bool running() const;
    [[nodiscard]] const PodField &field() const { return m_field; }

    // The frame time of `clock`: milliseconds since 2001-01-01T00:00:00Z.
    [[nodiscard]] static double frameTime(const Clock &clock);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshTimer();

    Props m_props;
    PodField m_field;
    std::shared_ptr<const Clock> m_clock;
    QTimer *m_frames = nullptr;
};

} // namespace quenby
