#pragma once

#include "Design/Appearance.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class QVariantAnimation;

namespace quenby {

// The capsule the overlay shows while a dictation is under way: the waveform in a 72 by 28
// pill, and a button with no chrome of its own whose hit area is the capsule. Clicking it
// finishes a recording, or cancels a dictation that is preparing or finishing.
class RecordingIndicator final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        float level = 0;
        // True while recording: the bars follow the level; otherwise they rest as dots.
        bool active = false;
        Appearance appearance = Appearance::light;
        std::function<void()> press;
    };

    static constexpr QSize frame { 72, 28 };

    explicit RecordingIndicator(Props props, QWidget *parent = nullptr);
    ~RecordingIndicator() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }
    // The level the bars stand at now, on its way to the level given.
    [[nodiscard]] float shownLevel() const { return m_shownLevel; }

    [[nodiscard]] QSize sizeHint() const override { return frame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
    void describe();
    void moveTo(float level);

    Props m_props;
    float m_shownLevel = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace quenby
