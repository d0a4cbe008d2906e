#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QWidget>

#include <functional>

namespace quenby {

class ThreadDivider;
class ThreadPlainButton;

// The line between a cleared conversation and the one after it: while the earlier part is
// folded, the cleared divider and "Show the earlier conversation"; while it is shown, only
// "Hide the earlier conversation" (the earlier part's own clear marker draws the divider).
class ThreadEarlierBar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        bool showingEarlier = false;
        ConversationStyle style;
        std::function<void()> toggle;
    };

    explicit ThreadEarlierBar(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ThreadDivider *divider() const { return m_divider; }
    [[nodiscard]] ThreadPlainButton *button() const { return m_button; }

private:
    Props m_props;
    ThreadDivider *m_divider = nullptr;
    ThreadPlainButton *m_button = nullptr;
};

} // namespace quenby
