#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QMargins>
#include <QString>
#include <QWidget>

namespace quenby {

class ChatText;

// The person's own prompt in the thread: the words, selectable, on a raised bubble at the
// trailing edge, as wide as they need up to the row's width less 120 points (page) or 72
// points (card). On the page the bubble is a rounded rectangle and the row reads "You: "
// and the prompt; on a card its bottom right corner is nearly square, pointing at the
// speaker.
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

    [[nodiscard]] ChatText *words() const { return m_words; }
    // The bubble's frame in this widget at its present width.
    [[nodiscard]] QRect bubble() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QMargins padding() const;
    [[nodiscard]] int lead() const;
    // The words' width in a row `width` wide.
    [[nodiscard]] int wordsWidth(int width) const;
    void place();

    Props m_props;
    ChatText *m_words = nullptr;
    // The widest line of the prompt unwrapped.
    int m_natural = 0;
};

} // namespace quenby
