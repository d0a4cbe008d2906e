#pragma once

#include "Shell/PodField.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

namespace quenby {

// The pod field behind the signed-out welcome page, filling the view. Animated, the field
// follows the pointer (or its wandering focus) frame by frame; still (or under reduced
// motion), it draws one settled picture, along `trail` when one is given. It takes no clicks.
class SignedOutPods final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<QPointF> pointer; // in the view's coordinates; none when elsewhere
        bool still = false;
        std::optional<QList<QPointF>> trail;
        bool reduceMotion = false; // the desktop asks for less motion
    };

    // `now` gives the frame time in milliseconds (by default the wall clock, counted from the
    // first day of 2001).
    explicit SignedOutPods(Props props, QWidget *parent = nullptr, std::function<double()> now = {});
    ~SignedOutPods() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool animates() const { return !m_props.still && !m_props.reduceMotion; }
    [[nodiscard]] const PodField &field() const { return m_field; }

    [[nodiscard]] static double wallClock();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    Props m_props;
    PodField m_field;
    std::function<double()> m_now;
    QTimer *m_frames = nullptr;
};

} // namespace quenby
