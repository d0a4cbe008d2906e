#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class ChatWaveform;
class ReplyDiscButton;
class ReplyRoundButton;

// The row that stands in for the text while a dictation into the reply box runs: cancel, the
// level bars, stop and send. It shows state and reports presses; what a press does is the
// box's decision. While `finishing` (the person asked the dictation to end) the bars fall
// flat and stop and send are disabled; cancel still works. Sizes scale from a 36-point
// button. For assistive technology it is one element, "reply-listening", holding its buttons.
class ReplyListening final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        double level = 0;
        // A fixed time for the bars (renders).
        std::optional<double> still;
        bool finishing = false;
        // The diameter of the round buttons.
        qreal size = 36;
        std::function<void()> cancel;
        std::function<void()> stop;
        std::function<void()> send;
    };

    explicit ReplyListening(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ChatWaveform *waveform() const { return m_waveform; }

    // `size` × `part` / 36, to the nearest whole point.
    [[nodiscard]] static qreal scaled(qreal size, qreal part);

private:
    Props m_props;
    ReplyRoundButton *m_cancel = nullptr;
    ChatWaveform *m_waveform = nullptr;
    ReplyRoundButton *m_stop = nullptr;
    ReplyDiscButton *m_send = nullptr;
};

} // namespace quenby
