#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

namespace quenby {

// The person's own prompt in the thread: the words on a raised bubble at the trailing edge,
// with at least 120 points (page) or 72 points (card) left free before it. On the page the
// bubble is a rounded rectangle and the row reads "You: " and the prompt; on a card its
// bottom right corner is nearly square, pointing at the speaker.
class PromptBubble final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit PromptBubble(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *words() const { return m_words; }
    // The bubble's frame in this widget.
    [[nodiscard]] QRect bubble() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QBoxLayout *m_row = nullptr;
    QBoxLayout *m_padding = nullptr;
    QLabel *m_words = nullptr;
};

} // namespace quenby
