#pragma once

#include "Conversation/DeliveredTurn.h"
#include "Desktop/LinkOpener.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quenby {

class ActionTimer;
class ChatMarkdownView;

// A message, task or result that another agent of the team delivered into this
// conversation, drawn as a card: who sent it and what kind it is, the task it belongs to,
// its title, its state (green when completed, red otherwise) and its body as Markdown. One
// accessible element, "chat-delivered", holding its parts.
class DeliveredBlock final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        DeliveredTurn turn;
        ConversationStyle style;
        // How links in the body open, and where its code blocks' timers come from.
        LinkOpener links = LinkOpener::system();
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    explicit DeliveredBlock(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The turn's label in sentence case: "Task from ada".
    [[nodiscard]] static QString header(const DeliveredTurn &turn);
    // Each word of a state with its first letter in capitals and the rest in lower case:
    // "in progress" reads "In Progress".
    [[nodiscard]] static QString stateWords(const QString &state);

    [[nodiscard]] QLabel *headerLabel() const { return m_header; }
    [[nodiscard]] QLabel *taskLabel() const { return m_task; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *stateLabel() const { return m_state; }
    // The body's view; hidden while the body is empty.
    [[nodiscard]] ChatMarkdownView *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_header = nullptr;
    QLabel *m_task = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_state = nullptr;
    ChatMarkdownView *m_body = nullptr;
};

} // namespace quenby
