#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quenby {

class ChatLevel;
class ReplyListening;

// The listening row fed by the live microphone level: it alone observes the meter, so the
// level's many changes a second redraw this row and never rebuild the reply box.
class ReplyListeningLive final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ChatLevel *meter = nullptr;
        bool finishing = false;
        qreal size = 36;
        std::function<void()> cancel;
        std::function<void()> stop;
        std::function<void()> send;
    };

    explicit ReplyListeningLive(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] ReplyListening *row() const { return m_row; }

private:
    void apply();

    Props m_props;
    QPointer<ChatLevel> m_meter;
    QMetaObject::Connection m_watch;
    ReplyListening *m_row = nullptr;
};

} // namespace quenby
