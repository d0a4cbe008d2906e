#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

namespace quenby {

class ChatText;
class ThreadPlainButton;

// The agent's thinking in the thread: folded at first behind "Thinking"; unfolded it shows
// the thought in a smaller, quieter face, selectable. Whether it is open is the row's own
// state, kept while the row lives and forceable from outside.
class ThoughtRow final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit ThoughtRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);

    [[nodiscard]] ThreadPlainButton *toggle() const { return m_toggle; }
    [[nodiscard]] ChatText *words() const { return m_words; }

private:
    void applyToggle();

    Props m_props;
    bool m_open = false;
    ThreadPlainButton *m_toggle = nullptr;
    ChatText *m_words = nullptr;
};

} // namespace quenby
