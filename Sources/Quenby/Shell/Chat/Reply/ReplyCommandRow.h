#pragma once

#include "Conversation/ConversationCommand.h"

#include <QAbstractButton>

#include <functional>

namespace quenby {

class ReplyLineText;

// One row of the reply box's slash-command list: "/" and the command's name in the mono face,
// then its description on one line. The whole row takes clicks. The list paints the
// highlight behind it, so the highlight keeps the list's rounded corners.
class ReplyCommandRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        ConversationCommand command;
        // The box's body size.
        double body = 13;
        std::function<void()> action;
    };

    explicit ReplyCommandRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    ReplyLineText *m_name = nullptr;
    ReplyLineText *m_description = nullptr;
};

} // namespace quenby
