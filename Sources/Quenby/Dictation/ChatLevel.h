#pragma once

#include <QObject>

namespace quenby {

// The smoothed microphone level of a dictation into a reply box, 0 ... 1: it rises at once
// and falls softly, so the listening row's bars neither flicker nor drop flat between words.
// Only the live listening row observes it, so its many changes a second redraw that row
// alone. Main thread only; `valueChanged` fires only on a real change.
class ChatLevel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] double value() const { return m_value; }
    // A raw level from the microphone: scaled by 55 / 45 into 0.12 ... 1, taken at once when
    // it is above the current value, else eased towards (a quarter of the way).
    void push(float raw);
    // Back to 0 when a dictation begins or ends.
    void reset();

Q_SIGNALS:
    void valueChanged(double value);

private:
    void set(double value);

    double m_value = 0;
};

} // namespace quenby
