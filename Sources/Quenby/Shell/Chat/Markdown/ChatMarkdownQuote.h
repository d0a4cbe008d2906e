#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace quenby {

class ChatMarkdownBlocks;
struct ChatMarkdownContext;

// A quote block: a 2-point bar in the strong line colour down its whole height, 10 points,
// then the quoted blocks in the secondary colour at the same list depth.
class ChatMarkdownQuote final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 2;
    static constexpr int gap = 10;

    struct Props
    {
        QList<ChatMarkdown::Block> blocks;
        ConversationStyle style;
        int depth = 0;
        std::shared_ptr<const ChatMarkdownContext> context;
    };

    explicit ChatMarkdownQuote(Props props, QWidget *parent = nullptr);
    ~ChatMarkdownQuote() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ChatMarkdownBlocks *blocks() const { return m_blocks; }
    [[nodiscard]] qreal firstBaseline() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Props m_props;
    int m_width = -1;
    ChatMarkdownBlocks *m_blocks = nullptr;
};

} // namespace quenby
