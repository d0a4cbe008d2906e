#pragma once

#include "Conversation/ChatMarkdown.h"
#include "Desktop/LinkOpener.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace quenby {

class ActionTimer;
class ChatMarkdownBlocks;
struct ChatMarkdownContext;

// A reply drawn from its markdown blocks: headings, paragraphs, lists, quotes, code with a
// copy button, tables and rules, in the workspace's faces and colours at the style's sizes
// (Lora for the page, Space Grotesk on cards). Text is selectable piece by piece. A clicked
// link goes through the link opener: web addresses open, mail addresses open rebuilt with
// only their recipients, subject, body and cc, anything else does nothing.
//
// Feeding it the blocks of a longer text (a reply still streaming) redraws only the blocks
// that changed, and a growing last block only appends.
class ChatMarkdownView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<ChatMarkdown::Block> blocks;
        ConversationStyle style;
        LinkOpener links = LinkOpener::system();
        // Makes the timer of a code block's "Copied"; none takes one on the event loop.
        std::function<std::unique_ptr<ActionTimer>()> timers;
    };

    explicit ChatMarkdownView(Props props, QWidget *parent = nullptr);
    ~ChatMarkdownView() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ChatMarkdownBlocks *blocks() const { return m_blocks; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Props m_props;
    std::shared_ptr<ChatMarkdownContext> m_context;
    ChatMarkdownBlocks *m_blocks = nullptr;
    int m_width = -1;
};

} // namespace quenby
